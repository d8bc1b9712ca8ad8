#!/usr/bin/env bash
# Runs a Windows exe under Wine on a desktop of another DPI: wine-run-dpi.sh DPI PREFIX EXE [ARG...]
# The exe runs in PREFIX-dpiDPI, a copy of PREFIX whose desktop has DPI pixels per inch (LogPixels), so that
# PREFIX, which the other tests share, keeps its 96. The libraries (1.3 GB, never written) are hard links;
# every other file is a copy of its own, since Wine writes its registry files in place. It is made again
# when PREFIX is.
set -u
dpi=$1 base=$2; shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$base-dpi$dpi
export WINEDEBUG=-all

# The base is made first, or made again for another Wine setup.
"$here/wine-run.sh" "$base" cmd /c exit >/dev/null || exit
wanted="$(cat "$base/.zarvik-setup") LogPixels $dpi"
(
  flock 9
  if [ "$(cat "$prefix/.zarvik-dpi" 2>/dev/null)" != "$wanted" ]; then
    WINEPREFIX=$prefix wineserver -k 9>&- 2>/dev/null
    rm -rf "$prefix"
    # The base's registry as its wineserver last saved it.
    cp -al "$base" "$prefix"
    find "$prefix" -type f -links +1 -not -path '*/system32/*' -not -path '*/syswow64/*' -not -path '*/winsxs/*' \
      -exec sh -c 'for file; do cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file"; done' sh {} +
    WINEPREFIX=$prefix wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      </dev/null >/dev/null 2>&1 9>&-
    # Saved when the wineserver ends: a new one reads the DPI at its start.
    WINEPREFIX=$prefix wineserver -w 9>&-
    printf '%s\n' "$wanted" >"$prefix/.zarvik-dpi"
  fi
) 9>"$prefix.lock"
exec "$here/wine-run.sh" "$prefix" "$@"
