# Sourced by the run and test scripts: gives them a display, a virtual one when there is none.
start_display() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local n; read -r n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
  virtual_display=1
}

stop_display() {
  if [ -n "${xvfb_pid:-}" ]; then
    WINEPREFIX=${wine_prefix:-} wineserver -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# Builds one target of the Windows tree, then gives the caller a display and the tree's Wine prefix.
build_for_wine() {
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target "$1"
  wine_prefix=$PWD/build/win64/wineprefix
  trap stop_display EXIT
  start_display
}
