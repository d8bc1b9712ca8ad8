#!/usr/bin/env bash
# Formats the C++ sources to the house style (.clang-format) with Debian's clang-format
# (scripts/install-deps.sh installs it): every .cpp and .h file that git tracks under src/, tests/,
# bench/ and fuzz/, or the files given. With --check it changes nothing and fails, naming each file that
# formatting would change.
# Usage: scripts/format.sh [--check] [FILE...]
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
if (($# == 0)); then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h')
else
  files=("$@")
fi

if ! $check; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
rc=0
output=$(clang-format --dry-run --Werror --style=file "${files[@]}" 2>&1) || rc=$?
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$output" | sort -u)
if ((${#unformatted[@]})); then
  printf 'format: not formatted: %s\n' "${unformatted[@]}" >&2
  echo "format: scripts/format.sh formats them" >&2
  exit 1
fi
if ((rc)); then
  echo "$output" >&2
  exit 2
fi
echo "format: ${#files[@]} files formatted"
