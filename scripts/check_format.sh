#!/usr/bin/env bash
# Fails when a source file of the tree differs from the tree's style (.clang-format), and
# names each such file; `clang-format -i FILE` puts one right.
#   check_format.sh [ROOT]   (ROOT: the source tree, default the current folder)
set -uo pipefail
root=${1:-.}
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh installs it)"; exit 1; }
folders=()
for folder in platform wlanlib utility service bench tests; do [ -d "$folder" ] && folders+=("$folder"); done
count=$(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l)
# clang-format names each file that differs in a warning of its own; files go in batches,
# one batch a core.
differing=$(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 -P"$(nproc)" -n 32 clang-format --dry-run --Werror 2>&1 >/dev/null |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$differing" ]; then
  sed 's/$/ differs from .clang-format/' <<<"$differing"
  echo "$(wc -l <<<"$differing") of $count file(s) to format"
  exit 1
fi
echo "every one of $count source files is formatted"
