#!/usr/bin/env bash
# scripts/check-includes.sh against this tree, and against copies of it with one include added each.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/script_test.sh"

check "this tree keeps to the layers" "$root/scripts/check-includes.sh" "$root"

# A copy of the tree with the include added after the first line of the file; the check's output in $out.
with_include() {  # with_include FILE INCLUDED
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$root/src" "$root/CMakeLists.txt" "$work/tree/"
  sed -i "1a #include \"$2\"" "$work/tree/$1"
  out=$("$root/scripts/check-includes.sh" "$work/tree" 2>&1)
}
fails_naming() {  # fails_naming FILE INCLUDED TEXT: the check fails, naming the file and the fault
  with_include "$1" "$2" && return 1
  grep -q "^$1:2: .*$3" <<<"$out" || { echo "$out" >&2; return 1; }
}
passes() {
  with_include "$1" "$2" || { echo "$out" >&2; return 1; }
}

# file, include, what the check says
bad=(
  "src/platform/errors.cpp|forms/menu_break.h|platform/ may not include forms/menu_break.h"       # upward, header-only
  "src/winlist/window_record.h|ui/sort_rules.h|winlist/ may not include ui/sort_rules.h"           # upward, a header
  "src/forms/timer_win.cpp|items/code_page.h|forms/ may not include items/code_page.h"             # beside
  "src/components/system_menu_rules.cpp|ui/window_columns.h|components/ may not include"          # upward from a portable file
  "src/winlist/listing.cpp|platform/handles_win.h|a portable file includes the Windows-only"       # _win.h, allowed layer
  "src/ui/sort_rules.h|forms/list_view_win.h|a portable file includes the Windows-only"            # _win.h in a portable header
)
for entry in "${bad[@]}"; do
  IFS='|' read -r file included says <<<"$entry"
  check "$file including $included fails" fails_naming "$file" "$included" "$says"
done
good=(
  "src/ui/main_window_win.cpp|items/batch_file.h"      # a layer below
  "src/components/new_ctrls_win.cpp|platform/handles_win.h"  # a Windows-only file, a Windows-only header
  "src/app/main.cpp|winlist/listing.h"                 # the program includes every layer
  "src/items/item_file.cpp|zarvik_version.h"           # no layer's header
)
for entry in "${good[@]}"; do
  IFS='|' read -r file included <<<"$entry"
  check "$file including $included passes" passes "$file" "$included"
done

report_checks
