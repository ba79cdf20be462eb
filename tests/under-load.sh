#!/usr/bin/env bash
# Runs tests repeatedly on two cores shared with a CPU hog, the way a busy
# CI machine would run them, and counts the failures.
# Usage: tests/under-load.sh BUILD_DIR RUNS [ctest arguments...]
#        tests/under-load.sh --ci RUNS          (the whole .ci/run, in a row)
#   tests/under-load.sh build 10 -R e2e_test_startup
#   tests/under-load.sh build-i386 5 -R e2e_i386_startup
#   tests/under-load.sh --ci 3
# CORES (default 0,1) picks the two cores. The hog, stress-ng, is a test
# tool only: it is installed here on first use, not by the CI's install.
set -u
cores=${CORES:-0,1}
if ! command -v stress-ng >/dev/null; then
	SUDO=""
	[ "$(id -u)" -ne 0 ] && SUDO="sudo"
	$SUDO apt-get install -y -q --no-install-recommends stress-ng >/dev/null ||
		{ echo "could not install stress-ng" >&2; exit 2; }
fi
if [ "$1" = --ci ]; then
	dir=$(realpath "$(dirname "$0")/..")
	run() { (cd "$dir" && taskset -c "$cores" .ci/run); }
	runs=$2
else
	build=$(realpath "$1"); runs=$2; shift 2
	run() { (cd "$build" && taskset -c "$cores" ctest --output-on-failure "$@"); }
fi
taskset -c "$cores" stress-ng --cpu 2 --quiet &
hog=$!
trap 'kill $hog 2>/dev/null; wait $hog 2>/dev/null' EXIT
passed=0 failed=0
for i in $(seq 1 "$runs"); do
	log=/tmp/under-load-$$-$i.log
	start=$SECONDS
	if run "$@" > "$log" 2>&1; then
		passed=$((passed + 1))
		echo "run $i passed in $((SECONDS - start)) s: $log"
	else
		failed=$((failed + 1))
		echo "run $i failed after $((SECONDS - start)) s: $log"
	fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
