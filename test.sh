#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# then the thread tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
wd_install_deps
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DWD_SANITIZE=ON -DWD_BENCH=ON
cmake --build build-test -j"$jobs"
# Leaks fail a test: LeakSanitizer checks every test process and the programs it starts.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 600
# The utility's reachability and notice threads once more, under ThreadSanitizer.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DWD_TSAN=ON -DWD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target reachability_test
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/reachability_test
service/fuzz/run_fuzz.sh 60
