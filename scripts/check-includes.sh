#!/usr/bin/env bash
# Fails on an include that the layers forbid, which the build alone lets through: a header of a layer
# above or beside (the per-layer link catches a call, not an include of header-only code), and a
# Windows-only header (_win.h) in a portable file (the native build leaves out only the _win.cpp files
# and would not see one in a portable file it does not build). The layers and what each may include are
# read from the zarvik_layer lines of CMakeLists.txt: a layer includes its own headers and those of the
# layers it is linked to; a folder of src/ that is no layer there (app/, which only the Windows tree
# builds) may include every header.
# Usage: scripts/check-includes.sh [ROOT]   (ROOT: the tree to check, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

declare -A allowed  # a layer -> " itself and the layers below it "
while read -r layer deps; do
  allowed[$layer]=" $layer ${deps//zarvik_/} "
done < <(sed -n 's/^[[:space:]]*zarvik_layer(\([a-z_]*\)\(.*\))[[:space:]]*$/\1\2/p' CMakeLists.txt)
((${#allowed[@]})) || { echo "check-includes: no zarvik_layer lines in $root/CMakeLists.txt" >&2; exit 2; }

faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}
while IFS= read -r -d '' file; do
  from=${file#src/}
  from=${from%%/*}
  portable=true
  [[ $file == *_win.cpp || $file == *_win.h || -z ${allowed[$from]+set} ]] && portable=false
  line=0
  while IFS= read -r text; do
    line=$((line + 1))
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    [[ $included == */* ]] || continue  # a generated header or the resource identifiers
    to=${included%%/*}
    [ -d "src/$to" ] || continue
    if $portable && [[ $included == *_win.h ]]; then
      fault "$file:$line: a portable file includes the Windows-only $included"
    fi
    if [ -n "${allowed[$from]+set}" ] && [[ ${allowed[$from]} != *" $to "* ]]; then
      fault "$file:$line: $from/ may not include $included (it may include:${allowed[$from]% })"
    fi
  done <"$file"
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((faults)); then
  echo "check-includes: $faults forbidden includes" >&2
  exit 1
fi
echo "check-includes: every include of src/ keeps to the layers"
