#!/usr/bin/env bash
# Installs what Wavedesk reads beside itself (the English resource bundle, the help texts and
# the connected sound) from a build's bin folder into the machine's program folder:
#   scripts/install_wavedesk.sh BIN_DIR PROGRAM_DIR
# run.sh calls it; a test runs the same script, so both install one list of files.
set -euo pipefail
bin="$1"
program_dir="$2"
mkdir -p "$program_dir"
for f in UIResource.dll Settings.rtf Networks.rtf Statistics.rtf About.rtf ConnectToInternet.WAV; do
  if [ -r "$bin/$f" ]; then cp "$bin/$f" "$program_dir/$f"; fi
done
