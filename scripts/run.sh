#!/usr/bin/env bash
# Installs what is missing, builds zarvik.exe and starts it under Wine. Arguments go to the program.
# Without a display it runs on a virtual one and leaves a screenshot of the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

build_for_wine zarvik
exe=$PWD/build/win64/bin/zarvik.exe
if [ -z "${virtual_display:-}" ]; then
  exec scripts/wine-run.sh "$wine_prefix" "$exe" "$@"
fi
scripts/wine-run.sh "$wine_prefix" "$exe" "$@" &
app=$!
shot=$PWD/build/screenshot.png
for _ in $(seq 60); do
  sleep 0.5
  if xdotool search --name '^Zarvik' >/dev/null 2>&1; then sleep 1; break; fi
done
import -window root "$shot"
echo "zarvik.exe runs on the virtual display $DISPLAY; screenshot: $shot (Ctrl-C stops it)"
wait "$app"
