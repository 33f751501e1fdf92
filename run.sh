#!/usr/bin/env bash
# Builds the programs (release), seeds the default simulated machine when there is none,
# starts ZMT, and starts Wavedesk in the background.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
wd_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWD_BENCH=OFF >/dev/null
# Only the programs: the tests are ./test.sh's job.
cmake --build build -j"$(nproc)" --target simhost zmt kr740dzmt wavedesk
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
# Wavedesk: its English resource bundle, help texts and sound go beside the program in the machine's
# program folder (where the utility looks for them), then it starts in the background: in a
# real X window when there is a display, else headless with its windows written as PNG files.
if [ -x "$bin/simhost" ] && [ -x "$bin/wavedesk" ]; then
  program_dir="$SIMHOST_ROOT/c/Program Files/KORVANE/Wavedesk"
  scripts/install_wavedesk.sh "$bin" "$program_dir"
  log="$SIMHOST_ROOT/wavedesk.log"
  if [ -n "${DISPLAY:-}" ] && [ "${UI_HEADLESS:-}" != "1" ]; then
    nohup "$bin/wavedesk" >"$log" 2>&1 &
    echo "Wavedesk started on $DISPLAY (pid $!); end it with: $bin/wavedesk STOP"
  else
    snapshots="$SIMHOST_ROOT/wavedesk-snapshots"
    mkdir -p "$snapshots"
    UI_HEADLESS=1 UI_SNAPSHOT_DIR="$snapshots" nohup "$bin/wavedesk" >"$log" 2>&1 &
    echo "Wavedesk started headless (pid $!); its windows are written as PNG files to $snapshots"
    echo "End it with: SIMHOST_ROOT=$SIMHOST_ROOT $bin/wavedesk STOP"
  fi
fi
