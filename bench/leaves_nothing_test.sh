#!/bin/sh
# Each benchmark program that runs on a private machine, run briefly with a temp folder of
# its own: once it ends, that folder must be empty again.
# usage: leaves_nothing_test.sh BENCH_DIR PROGRAM...
set -u
dir=$1
shift
status=0
for program in "$@"; do
  temp=$(mktemp -d)
  # Only what the run leaves behind counts here, not the leaks a sanitizer build would report.
  if ! ASAN_OPTIONS=detect_leaks=0 TMPDIR=$temp "$dir/$program" --benchmark_min_time=0.001 --benchmark_repetitions=1 >/dev/null 2>"$temp.err"; then
    echo "$program failed:" >&2
    cat "$temp.err" >&2
    status=1
  fi
  left=$(ls -A "$temp")
  if [ -n "$left" ]; then
    echo "$program left in the temp folder: $left" >&2
    status=1
  fi
  rm -rf "$temp" "$temp.err"
done
exit $status
