#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it. The layers, lowest first:
#   platform/*                       the simulated Windows; includes nothing of the system
#   wlanlib/base                     result codes, build flags
#   wlanlib/adapter                  CAdapter, its transport, codecs and tables
#   wlanlib/vendors, packetdriver    side by side over adapter: neither includes the other
#   wlanlib/core                     the library object, enumeration, events, profile store
#   wlanlib/api                      the flat interface and the adapter manager
# A folder of wlanlib not in this table fails too, so a new one is placed here first.
#
#   check_include_layers.sh [ROOT]   (ROOT: the source tree, default the current folder)
set -uo pipefail
root=${1:-.}
declare -A level=(
  [platform]=0
  [wlanlib/base]=1
  [wlanlib/adapter]=2
  [wlanlib/vendors]=3 [wlanlib/packetdriver]=3
  [wlanlib/core]=4
  [wlanlib/api]=5
  [utility]=6 [service]=6
)

# The layer a path (a file of the tree or an include's path) belongs to, in $layer.
layer_of() {
  local rest
  case $1 in
    platform/*) layer=platform ;;
    wlanlib/*/*) rest=${1#wlanlib/} && layer=wlanlib/${rest%%/*} ;;
    utility/* | service/*) layer=${1%%/*} ;;
    *) layer="" ;;
  esac
}

failures=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  layer_of "$rel" && from=$layer
  if [ -z "${level[$from]+x}" ]; then
    echo "$rel: folder $from has no layer (add it to $0)"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r included; do
    layer_of "$included" && to=$layer
    if [ -z "$to" ] || [ "$to" = "$from" ]; then continue; fi
    if [ -z "${level[$to]+x}" ]; then
      echo "$rel includes $included: folder $to has no layer"
      failures=$((failures + 1))
    elif [ "${level[$to]}" -ge "${level[$from]}" ]; then
      echo "$rel includes $included: $to is not below $from"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$root/platform" "$root/wlanlib" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the layers"
  exit 1
fi
echo "every include of platform/ and wlanlib/ goes to its own layer or one below"
