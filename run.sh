#!/usr/bin/env bash
# Builds the programs (release), seeds the default simulated machine when there is none,
# and starts what the system has so far.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
wd_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWD_BENCH=OFF >/dev/null
# Only the programs: the tests are ./test.sh's job.
known=$(cmake --build build --target help)
targets=()
for t in simhost zmt kr740dzmt wavedesk; do
  grep -qx "\.\.\. $t" <<<"$known" && targets+=("$t")
done
cmake --build build -j"$(nproc)" --target "${targets[@]}"
export SIMHOST_ROOT="${SIMHOST_ROOT:-$HOME/.local/state/simhost}"
bin=build/bin
if [ -x "$bin/simhost" ]; then
  "$bin/simhost" init 2>/dev/null || true
  echo "machine root: $SIMHOST_ROOT"
  "$bin/simhost" reg query "HKLM\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D" || true
fi
# The service: started by the simulated service manager; its port is in the port file of
# the "UtilityPath" folder (C: is the folder "c" under the machine root).
if [ -x "$bin/simhost" ] && [ -x "$bin/zmt" ]; then
  "$bin/simhost" service start NdisUIO 2>/dev/null || true
  if "$bin/simhost" service status KR740DZMT | grep -q RUNNING || "$bin/simhost" service start KR740DZMT; then
    port_file="$SIMHOST_ROOT/c/Program Files/KORVANE/Wavedesk/ZMTPort.inf"
    if [ -r "$port_file" ]; then
      echo "ZMT port: $(od -An -tu4 -N4 "$port_file" | tr -d ' ')"
    else
      echo "ZMT is running, but its port file $port_file is missing" >&2
    fi
  fi
fi
