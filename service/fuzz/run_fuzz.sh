#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a
# bounded time; fails on a crash or a sanitizer report.
#   service/fuzz/run_fuzz.sh [SECONDS] [WORK_DIR]     (SECONDS for each target)
# Targets: command_fuzz (the command frame and the dispatcher) and scan_buffer_fuzz (the
# Networks page's scan-buffer parser).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build-test/fuzz}"
flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")

# run NAME DIR: runs DIR/NAME over DIR/corpus and DIR/seeds and reports the figures.
run() {
  local name="$1" dir="$2"
  local log="$dir/fuzz.log"
  "$dir/$name" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$dir/" -rss_limit_mb=2048 \
    -print_final_stats=1 "$dir/corpus" "$dir/seeds" >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
  local runs files bytes
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  files=$(find "$dir/corpus" -type f | wc -l)
  bytes=$(du -sb "$dir/corpus" | cut -f1)
  echo "$name: ${runs:-?} executions in ${seconds}s, corpus ${files} files (${bytes} bytes), no crash"
}

# The command frame. Seeds: a code 0 echo, a code 3 request, and a push-shaped frame (all
# little-endian words).
dir="$work"
mkdir -p "$dir/corpus" "$dir/seeds"
clang++ "${flags[@]}" "$root/service/fuzz/command_fuzz.cpp" "$root/service/CommandFrame.cpp" \
  "$root/service/RequestTable.cpp" "$root/service/CommandDispatcher.cpp" -o "$dir/command_fuzz"
seed() { printf "$2" > "$dir/seeds/$1"; }
magic='\xe1\xa7\x20\x5c'
seed echo   "${magic}\x30\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x01\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00"
seed version "${magic}\x28\x00\x00\x00\x07\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x00\x00\x00\x00"
seed push   "${magic}\x36\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x02\x00\x00\x00\x04\x00\x00\x00\x04\x80\x00\x00\x01\x00\x00\x00\x00"
run command_fuzz "$dir"

# The scan buffer. Seeds come from the tests' fixture builder.
dir="$work/scan_buffer"
mkdir -p "$dir/corpus" "$dir/seeds"
parser=("$root/utility/pages/ScanBufferParser.cpp" "$root/platform/mfc/cstring.cpp" "$root/platform/base/text.cpp")
clang++ "${flags[@]}" "$root/service/fuzz/scan_buffer_fuzz.cpp" "${parser[@]}" -o "$dir/scan_buffer_fuzz"
clang++ -std=c++17 -g -I"$root" "$root/service/fuzz/scan_buffer_seeds.cpp" "${parser[@]}" -o "$dir/seed_writer"
"$dir/seed_writer" "$dir/seeds"
run scan_buffer_fuzz "$dir"
