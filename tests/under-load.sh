#!/usr/bin/env bash
# Runs tests of a build directory repeatedly on two cores shared with a CPU
# hog, the way a busy CI machine would run them, and counts the failures.
# Usage: tests/under-load.sh BUILD_DIR RUNS [ctest arguments...]
#   tests/under-load.sh build 10 -R e2e_test_startup
#   tests/under-load.sh build-i386 5 -R e2e_i386_startup
# Needs stress-ng (apt-get install stress-ng).
set -u
build=$(realpath "$1"); runs=$2; shift 2
command -v stress-ng >/dev/null || { echo "needs stress-ng" >&2; exit 2; }
taskset -c 0,1 stress-ng --cpu 2 --quiet &
hog=$!
trap 'kill $hog 2>/dev/null; wait $hog 2>/dev/null' EXIT
passed=0 failed=0
for i in $(seq 1 "$runs"); do
	if (cd "$build" && taskset -c 0,1 ctest --output-on-failure "$@" > "/tmp/under-load-$$-$i.log" 2>&1); then
		passed=$((passed + 1))
	else
		failed=$((failed + 1))
		echo "run $i failed: /tmp/under-load-$$-$i.log"
	fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
