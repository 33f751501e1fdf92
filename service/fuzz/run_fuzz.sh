#!/usr/bin/env bash
# Builds the command-frame fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs it for a bounded time; fails on a crash or a sanitizer report.
#   service/fuzz/run_fuzz.sh [SECONDS] [WORK_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build-test/fuzz}"
mkdir -p "$work/corpus" "$work/seeds"
bin="$work/command_fuzz"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/service/fuzz/command_fuzz.cpp" "$root/service/CommandFrame.cpp" \
  "$root/service/RequestTable.cpp" "$root/service/CommandDispatcher.cpp" -o "$bin"

# Seeds: a code 0 echo, a code 3 request, and a push-shaped frame (all little-endian words).
seed() { printf "$2" > "$work/seeds/$1"; }
magic='\xe1\xa7\x20\x5c'
seed echo   "${magic}\x30\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x01\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00"
seed version "${magic}\x28\x00\x00\x00\x07\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x00\x00\x00\x00"
seed push   "${magic}\x36\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x02\x00\x00\x00\x04\x00\x00\x00\x04\x80\x00\x00\x01\x00\x00\x00\x00"

log="$work/fuzz.log"
"$bin" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$work/" -rss_limit_mb=2048 -print_final_stats=1 \
  "$work/corpus" "$work/seeds" >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
files=$(find "$work/corpus" -type f | wc -l)
bytes=$(du -sb "$work/corpus" | cut -f1)
echo "command fuzz: ${runs:-?} executions in ${seconds}s, corpus ${files} files (${bytes} bytes), no crash"
