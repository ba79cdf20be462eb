#!/usr/bin/env bash
# Installs everything, builds every configuration and runs every test:
#  1. x86-64 build: unit tests, GL tests and end-to-end tests of the real
#     game under Xvfb, plus a smoke run of the benchmarks;
#  2. the same sources with AddressSanitizer and UndefinedBehaviorSanitizer:
#     unit and GL tests, and the hostile-server end-to-end test;
#  3. the i386 build (talvok32): unit tests under qemu-i386;
#  4. the libFuzzer targets for a bounded time each.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)
# The test programs compile in batches (see tests/CMakeLists.txt).
UNITY=-DTALVOK_UNITY_TESTS=ON
FUZZ_SECONDS=${FUZZ_SECONDS:-30}

# Each step is announced with the time the previous one took.
RUN_START=$SECONDS
STEP_START=$SECONDS
STEP_NAME=
step() {
	[ -n "$STEP_NAME" ] && printf '=== %s: %d s ===\n' "$STEP_NAME" $((SECONDS - STEP_START))
	STEP_NAME=$*
	STEP_START=$SECONDS
	printf '\n=== %s ===\n' "$*"
}

step "install dependencies"
scripts/install-deps.sh --i386

step "x86-64 build"
cmake -S . -B build -G Ninja "$UNITY" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVOK_BENCH=ON
cmake --build build -j"$JOBS"
step "x86-64 tests"
(cd build && ctest --output-on-failure -j"$JOBS" --timeout 600)

step "benchmarks (smoke run)"
# The scene benchmark draws with GL, so every benchmark gets a display.
# The server load program is no Google Benchmark: a short run of its own.
# TALVOK_BENCH_SMOKE cuts the cases' own minimum times and repeat counts.
export TALVOK_BENCH_SMOKE=1
for b in build/bench/bench_*; do
	[ -x "$b" ] || continue
	case $b in
	*/bench_server_load) "$b" --seconds 2 >/dev/null ;;
	*) tests/with-display.sh "$b" --benchmark_min_time=0.01 >/dev/null ;;
	esac
done
unset TALVOK_BENCH_SMOKE

step "sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja "$UNITY" -DCMAKE_BUILD_TYPE=Debug -DTALVOK_SANITIZE=ON
cmake --build build-asan -j"$JOBS"
step "sanitizer tests"
# The toolkit and the GL driver keep process-lifetime allocations that the
# leak checker would report; leaks of our own code are caught in the unit
# tests, which run with leak detection on.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$JOBS" -L unit --timeout 600)
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -L gl --timeout 900)
# The client and the test server with the sanitizers against the hostile
# server (20,000 malformed frames, about a minute and a half); the other
# end-to-end tests run in the x86-64 build only.
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R '^e2e_test_hostile_server$' --timeout 900)

step "i386 build (talvok32)"
cmake -S . -B build-i386 -G Ninja "$UNITY" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake
cmake --build build-i386 -j"$JOBS"
step "i386 unit tests and the i386 game under qemu-i386"
# The campaign-flow tests step whole missions, minutes each under the
# emulator; their logic is the same in both builds and runs above.
(cd build-i386 && ctest --output-on-failure -j"$JOBS" -L 'unit|e2e' -E '^Campaign\.' --timeout 600)

step "fuzz targets (${FUZZ_SECONDS} s each)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	-DCMAKE_CXX_COMPILER=clang++ -DTALVOK_FUZZ=ON -DTALVOK_TESTS=OFF -DTALVOK_FUZZ_SECONDS="$FUZZ_SECONDS"
cmake --build build-fuzz -j"$JOBS"
(cd build-fuzz/fuzz && ctest --output-on-failure -L fuzz -j"$JOBS")

step "done"
printf 'all tests passed in %d s\n' $((SECONDS - RUN_START))
