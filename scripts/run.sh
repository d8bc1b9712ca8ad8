#!/usr/bin/env bash
# Installs what is missing, builds zarvik.exe and starts it under Wine. Arguments go to the program.
# Without a display it runs on a virtual one, beside a few of Wine's own programs (a new Wine prefix runs
# nothing else that has a titled window), and leaves a screenshot of the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

build_for_wine zarvik
exe=$PWD/build/win64/bin/zarvik.exe
if [ -z "${virtual_display:-}" ]; then
  exec scripts/wine-run.sh "$wine_prefix" "$exe" "$@"
fi

# Waits until a window whose title matches the pattern exists on the display, shown or hidden.
wait_for_window() {
  for _ in $(seq 60); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  echo "run.sh: no window titled like '$1' came" >&2
}

# Notepad and Minesweeper shown, the clock hidden (started through the script host with window style 0,
# which the clock takes for its first show), so that the list has rows and Show has something to do.
hidden=$PWD/build/run-hidden-clock.vbs
printf 'CreateObject("WScript.Shell").Run "clock.exe", 0, False\r\n' >"$hidden"
scripts/wine-run.sh "$wine_prefix" wscript.exe "Z:${hidden//\//\\}"
scripts/wine-run.sh "$wine_prefix" winemine.exe >/dev/null &
scripts/wine-run.sh "$wine_prefix" notepad.exe >/dev/null &
for title in '^Clock$' '^WineMine$' 'Notepad$'; do wait_for_window "$title"; done

scripts/wine-run.sh "$wine_prefix" "$exe" "$@" &
app=$!
shot=$PWD/build/screenshot.png
wait_for_window '^Zarvik Ver' && sleep 1
import -window root "$shot"
# The main form alone, as the README shows it; the application window of the same title is 1x1.
form=$(xdotool search --onlyvisible --name '^Zarvik Ver' | tail -1)
import -window "$form" "$PWD/build/main-window.png"
echo "zarvik.exe runs on the virtual display $DISPLAY beside Notepad, WineMine and a hidden Clock;"
echo "screenshots: $shot, and of its window alone $PWD/build/main-window.png (Ctrl-C stops it)"
wait "$app"
