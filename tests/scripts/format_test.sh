#!/usr/bin/env bash
# scripts/format.sh and .clang-format: the check fails on an unformatted change and changes nothing,
# formatting makes it pass, and the includes keep the order <windows.h> needs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/script_test.sh"

tree=$work/tree
mkdir -p "$tree/src"
cp "$root/.clang-format" "$tree/"
format() { "$root/scripts/format.sh" "$@" 2>"$work/stderr"; }

# A file of the tree, formatted: the check passes on it.
file=$tree/src/handles_win.h
cp "$root/src/platform/handles_win.h" "$file"
format "$file"
check "a formatted file passes" format --check "$file"

# Unformatted changes, one at a time: each fails the check, which names the file and leaves it alone.
changes=(
  's/^  explicit operator bool() const/  explicit  operator bool()const/'  # blanks
  's/^  HANDLE Get() const/HANDLE Get() const/'  # indentation
  '/^struct KernelHandleRelease {$/{N;N;s/\n */ /g}'  # a short struct joined onto one line
)
formatted=$(cat "$file")
for change in "${changes[@]}"; do
  printf '%s\n' "$formatted" >"$file"
  sed -i "$change" "$file"
  if [ "$(cat "$file")" = "$formatted" ]; then
    check "the change '$change' changed the file" false
    continue
  fi
  cp "$file" "$work/before"
  check "'$change' fails the check" bash -c '! "$0" --check "$1" 2>"$2"' "$root/scripts/format.sh" "$file" "$work/stderr"
  check "'$change': the check names the file" grep -q "not formatted: $file" "$work/stderr"
  check "'$change': the check changes nothing" cmp -s "$file" "$work/before"
  format "$file"
  check "'$change': formatted, it passes" format --check "$file"
done

# Within a block the includes are sorted with <windows.h> first; the blocks stay as they are.
cat >"$tree/src/includes_win.cpp" <<'CPP'
#include "includes_win.h"

#include <mmsystem.h>
#include <windows.h>
#include <commctrl.h>

#include <vector>
#include <algorithm>

#include "platform/text_win.h"
#include "forms/dpi_win.h"
CPP
format "$tree/src/includes_win.cpp"
cat >"$work/expected" <<'CPP'
#include "includes_win.h"

#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <algorithm>
#include <vector>

#include "forms/dpi_win.h"
#include "platform/text_win.h"
CPP
check "<windows.h> first in its block, the blocks kept" diff "$work/expected" "$tree/src/includes_win.cpp"

report_checks
