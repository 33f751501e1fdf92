#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and
# runs each for a bounded time; fails on a crash or a sanitizer report.
#   service/fuzz/run_fuzz.sh [SECONDS] [WORK_DIR]     (SECONDS for each target)
# Targets (service/fuzz/CMakeLists.txt): request_fuzz_zmt and request_fuzz_kr740d (requests
# through each service's real table on a seeded private machine), command_fuzz (the command
# frame and the dispatcher over stub handlers), scan_buffer_fuzz (the Networks page's
# scan-buffer parser), reg_text_fuzz (the .reg text parser) and resource_fuzz (the resource
# compiler's parser).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build-test/fuzz}"
build="$root/build-fuzz"
targets=(request_fuzz_zmt request_fuzz_kr740d request_seeds_zmt request_seeds_kr740d command_fuzz scan_buffer_fuzz
  reg_text_fuzz resource_fuzz scan_buffer_seeds)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DWD_FUZZ=ON -DWD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
bin="$build/fuzz"
# The request targets' machines live in a private temporary folder, removed at exit even
# when a target crashed before it could remove its own.
private_tmp="$(mktemp -d)"
trap 'rm -rf "$private_tmp"' EXIT

# The targets run side by side, one per core: each still has its SECONDS. A target that
# fails leaves its mark in the private folder.
slots=$(nproc)
# start NAME DIR [OPTIONS...]: runs NAME in the background once a core is free.
start() {
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  (run "$@" || touch "$private_tmp/failed") &
}

# run NAME DIR [OPTIONS...]: runs NAME over DIR/corpus and DIR/seeds and reports the figures.
run() {
  local name="$1" dir="$2"
  shift 2
  local log="$dir/fuzz.log"
  mkdir -p "$dir/corpus" "$dir/seeds"
  TMPDIR="$private_tmp" "$bin/$name" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$dir/" -rss_limit_mb=2048 \
    -print_final_stats=1 "$@" "$dir/corpus" "$dir/seeds" >"$log" 2>&1 || { tail -40 "$log"; return 1; }
  local runs files bytes
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  files=$(find "$dir/corpus" -type f | wc -l)
  bytes=$(du -sb "$dir/corpus" | cut -f1)
  echo "$name: ${runs:-?} executions in ${seconds}s, corpus ${files} files (${bytes} bytes), no crash"
}

# The requests through each service's real table, up to the largest frame a client may send.
# Seeds and dictionary: one frame per served code and a few sequences, from request_seeds.
for flavour in zmt kr740d; do
  dir="$work/request_$flavour"
  mkdir -p "$dir/seeds"
  TMPDIR="$private_tmp" "$bin/request_seeds_$flavour" "$dir/seeds" "$dir/requests.dict" >/dev/null
  start "request_fuzz_$flavour" "$dir" -max_len=65556 -dict="$dir/requests.dict"
done

# The command frame over stub handlers, up to the largest frame a client may send: the
# frame reader fed in pieces and outputs of any size, which no real handler writes. Seeds: a code 0 echo, a
# code 3 request, and a push-shaped frame (all little-endian words).
dir="$work"
mkdir -p "$dir/seeds"
seed() { printf "$2" > "$dir/seeds/$1"; }
magic='\xe1\xa7\x20\x5c'
seed echo   "${magic}\x30\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x01\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00"
seed version "${magic}\x28\x00\x00\x00\x07\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x00\x00\x00\x00"
seed push   "${magic}\x36\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00$(printf '\\x00%.0s' {1..16})\x02\x00\x00\x00\x04\x00\x00\x00\x04\x80\x00\x00\x01\x00\x00\x00\x00"
start command_fuzz "$dir" -max_len=65556

# The scan buffer. Seeds come from the tests' fixture builder.
dir="$work/scan_buffer"
mkdir -p "$dir/seeds"
"$bin/scan_buffer_seeds" "$dir/seeds"
start scan_buffer_fuzz "$dir"

# The .reg text: the machine's own seeds.
dir="$work/reg_text"
mkdir -p "$dir/seeds"
cp "$root"/platform/simhost/seed/*.reg "$dir/seeds/"
start reg_text_fuzz "$dir" -max_len=16384

# Resource texts: the project's own.
dir="$work/resource"
mkdir -p "$dir/seeds"
find "$root/platform" "$root/utility" -name '*.res' -exec cp {} "$dir/seeds/" \; 2>/dev/null || true
start resource_fuzz "$dir" -max_len=16384

wait
[ ! -e "$private_tmp/failed" ]
