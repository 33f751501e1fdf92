#!/usr/bin/env bash
# Builds the programs (release), seeds the default simulated machine when there is none,
# and starts what the system has so far.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
wd_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWD_TESTS=OFF -DWD_BENCH=OFF
cmake --build build -j"$(nproc)"
export SIMHOST_ROOT="${SIMHOST_ROOT:-$HOME/.local/state/simhost}"
bin=build/bin
if [ -x "$bin/simhost" ]; then
  "$bin/simhost" init 2>/dev/null || true
  echo "machine root: $SIMHOST_ROOT"
  "$bin/simhost" reg query "HKLM\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D" || true
fi
