#!/usr/bin/env bash
# Fails when a folder includes a header of a folder at or above its own layer. The table
# below is the stack, lowest first; folders of one layer sit side by side and neither
# includes the other. A file belongs to the deepest folder of the table that holds it, so a
# folder's tests/ and tools/ count as the folder unless the table lists them itself; an
# entry ending in "/" ([service/]) holds only the files right in that folder. A file of
# platform/, wlanlib/, utility/ or service/ that no entry holds fails too, so a new folder
# is placed here first.
#
#   check_include_layers.sh [ROOT]   (ROOT: the source tree, default the current folder)
set -uo pipefail
root=${1:-.}
tops=(platform wlanlib utility service tests)
# The numbers only order the layers; each part of the tree starts at its own ten.
declare -A level=(
  # what every test may share: includes nothing of the tree but itself
  [tests/support]=-1
  # the simulated Windows: knows nothing of the system above it
  [platform/base]=0 [platform/machine]=0
  [platform/bus]=1 [platform/registry]=1
  [platform/os]=2
  [platform/services]=3
  [platform/devices]=4
  [platform/net]=5 [platform/ui]=5
  [platform/drivers]=6 [platform/mfc]=6
  [platform/winsock]=7 [platform/wlan]=7
  [platform/simhost]=8
  # the adapter library
  [wlanlib/base]=10         # result codes, build flags
  [wlanlib/adapter]=11      # CAdapter, its transport, codecs and tables
  [wlanlib/vendors]=12 [wlanlib/packetdriver]=12
  [wlanlib/core]=13         # the library object, enumeration, events, profile store
  [wlanlib/api]=14          # the flat interface and the adapter manager
  # the programs, side by side (the rule below keeps each out of the other)
  [utility/common]=20       # the process-wide values, the string loader, shared ids
  [utility/controls]=21     # the skinned controls
  [utility/pages]=22 [utility/wizards]=22
  [utility/res]=23          # the compiled resource texts
  [utility/app]=24          # the application, the main dialog; app/test starts the program
  [utility/pages/tests]=25 [utility/wizards/tests]=25
  [service/]=20             # the frame, the request table's shape, the dispatcher, the server
  [service/handlers]=21     # each build's request table and its handlers
  [service/host]=22         # the service process and its two programs
  [service/testing]=23      # what the service's tests share: only test folders include it
  # the service's tests, and the fuzz targets (the utility's scan-buffer parser among them)
  [service/tests]=24 [service/handlers/tests]=24 [service/host/tests]=24 [service/fuzz]=24
  # the tests across processes, over everything
  [tests]=30
)
# The two programs' folders never include each other's, whatever their numbers; the folders
# named here sit over both.
programs=(utility service)
declare -A over_both=([service/fuzz]=1)

# The layer a path (a file of the tree or an include's path) belongs to, in $layer; empty
# when no entry holds it.
layer_of() {
  local folder=${1%/*}
  layer=""
  if [ "$folder" = "$1" ]; then return; fi
  if [ -n "${level[$folder/]+x}" ]; then
    layer=$folder/
    return
  fi
  while [ -z "${level[$folder]+x}" ]; do
    if [ "$folder" = "${folder%/*}" ]; then return; fi
    folder=${folder%/*}
  done
  layer=$folder
}

# Whether an include from layer $1 to layer $2 goes from one program into the other.
crosses_programs() {
  local from_top=${1%%/*} to_top=${2%%/*} program from_in="" to_in=""
  for program in "${programs[@]}"; do
    [ "$from_top" = "$program" ] && from_in=1
    [ "$to_top" = "$program" ] && to_in=1
  done
  [ -n "$from_in" ] && [ -n "$to_in" ] && [ "$from_top" != "$to_top" ] && [ -z "${over_both[$1]+x}" ]
}

# Whether the path lies in a part of the tree the table covers.
in_tops() {
  local top
  for top in "${tops[@]}"; do
    case $1 in "$top"/*) return 0 ;; esac
  done
  return 1
}

# The files of the covered parts, in a steady order.
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  for top in "${tops[@]}"; do
    if [ -d "$root/$top" ]; then find "$root/$top" -type f \( -name '*.h' -o -name '*.cpp' \) -print0; fi
  done | LC_ALL=C sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "no .h or .cpp file in the folders ${tops[*]} of $root"
  exit 1
fi

failures=0
for file in "${files[@]}"; do
  rel=${file#"$root"/}
  layer_of "$rel"
  if [ -z "$layer" ]; then
    echo "$rel: folder ${rel%/*} has no layer (add it to ${0##*/})"
    failures=$((failures + 1))
  fi
done

# One grep over every file: its name, a NUL, then the include line.
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
while IFS= read -r -d '' file && IFS= read -r line; do
  rel=${file#"$root"/}
  layer_of "$rel"
  from=$layer
  if [ -z "$from" ] || ! [[ $line =~ $include_line ]]; then continue; fi
  included=${BASH_REMATCH[1]}
  layer_of "$included"
  to=$layer
  if [ "$to" = "$from" ]; then continue; fi
  if [ -z "$to" ]; then
    if in_tops "$included"; then
      echo "$rel includes $included: folder ${included%/*} has no layer"
      failures=$((failures + 1))
    fi
  elif [ "${level[$to]}" -ge "${level[$from]}" ] || crosses_programs "$from" "$to"; then
    echo "$rel includes $included: $to is not below $from"
    failures=$((failures + 1))
  fi
done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -H -Z -E "$include_line")

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the layers"
  exit 1
fi
echo "every include of ${tops[*]} goes to its own layer or one below"
