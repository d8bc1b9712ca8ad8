#!/usr/bin/env bash
# A Debian 13 root with Wine 10, for running a Windows tree's tests under a second Wine:
#   wine10-root.sh make              makes the root when it is missing or was made by another recipe
#   wine10-root.sh run TREE CMD...   runs CMD (from the repository's top) in the root, where the
#                                    repository lies at its own path and build/TREE is build/TREE-wine10
# The root is kept outside the clone ($ZARVIK_WINE10_ROOT, else $XDG_CACHE_HOME/zarvik/trixie-root, else
# /var/cache/zarvik/trixie-root for root and ~/.cache/zarvik/trixie-root for a user) and made with debootstrap from $ZARVIK_DEBIAN_MIRROR. build/TREE-wine10 is
# a copy of build/TREE's exes and test files, taken afresh at each run, with the Wine prefix, the test
# records and the scratch files of its own, so that TREE's own tests can run beside it. The mounts are
# made in a mount namespace of the command's own: they go away with it, however it ends. Needs root (or
# unprivileged user namespaces and sudo for debootstrap).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
if [ -n "${ZARVIK_WINE10_ROOT:-}" ]; then root=$ZARVIK_WINE10_ROOT
elif [ -n "${XDG_CACHE_HOME:-}" ]; then root=$XDG_CACHE_HOME/zarvik/trixie-root
elif [ "$(id -u)" -eq 0 ]; then root=/var/cache/zarvik/trixie-root
else root=$HOME/.cache/zarvik/trixie-root; fi
mirror=${ZARVIK_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debootstrap=${ZARVIK_DEBOOTSTRAP:-debootstrap}

# What the root holds: 64-bit Wine (the win64 tree has no 32-bit program), a virtual display and xdotool
# for the driver, ctest, the fonts and locales the tests run the program under, chattr and mount for the
# tests of an immutable folder and of a full disk. A root made by another recipe is made anew.
packages=(wine wine64 fonts-wine fonts-ipafont-gothic xvfb xdotool cmake locales e2fsprogs mount util-linux procps)
locales=(ja_JP pl_PL ru_RU)
recipe="trixie minbase; ${packages[*]}; locales ${locales[*]}; recipe 1"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

make_root() {
  local new=$root.new started=$SECONDS
  "${sudo[@]}" rm -rf "$new" "$root"
  echo "wine10-root.sh: making the Debian 13 root $root" >&2
  local include
  include=$(IFS=,; echo "${packages[*]}")
  if ! "${sudo[@]}" "$debootstrap" --variant=minbase --include="$include" trixie "$new" "$mirror" >"$new.log" 2>&1; then
    tail -20 "$new.log" >&2
    echo "wine10-root.sh: debootstrap failed; its log is $new.log" >&2
    return 1
  fi
  local name
  for name in "${locales[@]}"; do "${sudo[@]}" chroot "$new" localedef -i "$name" -f UTF-8 "$name.UTF-8"; done
  # Emptied of what only installing needs.
  "${sudo[@]}" rm -rf "$new"/var/cache/apt/archives/*.deb "$new"/var/lib/apt/lists/*
  printf '%s\n' "$recipe" | "${sudo[@]}" tee "$new/.zarvik-recipe" >/dev/null
  "${sudo[@]}" mv "$new" "$root"
  "${sudo[@]}" rm -f "$new.log"
  echo "wine10-root.sh: made $root in $((SECONDS - started)) s" >&2
}

# The root is made under an exclusive lock, and used under a shared one, so that it is never made anew
# under a run of another clone.
lock_root() {  # lock_root -s|-x
  mkdir -p "$(dirname "$root")"
  exec 8>>"$root.lock"
  flock "$1" 8
}
ensure_root() {
  [ "$(cat "$root/.zarvik-recipe" 2>/dev/null)" = "$recipe" ] && return
  lock_root -x
  [ "$(cat "$root/.zarvik-recipe" 2>/dev/null)" = "$recipe" ] || make_root
  flock -u 8
}

# The copy of build/TREE that the run uses as build/TREE: what the build made, without what TREE's own
# test runs write (its Wine prefixes, test records and scratch files), which the copy has of its own.
copy_tree() {  # copy_tree TREE
  local from=$repo/build/$1 to=$repo/build/$1-wine10 entry
  [ -d "$from" ] || { echo "wine10-root.sh: no build/$1; build it first" >&2; return 1; }
  own() { case ${1##*/} in wineprefix* | Testing | test-logs | e2e-scratch | screenshots | test-report.txt) return 0 ;; esac; return 1; }
  mkdir -p "$to"
  for entry in "$to"/* "$to"/.[!.]*; do
    [ -e "$entry" ] && ! own "$entry" && rm -rf "$entry"
  done
  for entry in "$from"/* "$from"/.[!.]*; do
    [ -e "$entry" ] && ! own "$entry" && cp -a "$entry" "$to/"
  done
  return 0
}

run_in_root() {  # run_in_root TREE CMD...
  local tree=$1; shift
  ensure_root
  lock_root -s
  copy_tree "$tree"
  # The build tree's test files include CMake's own scripts by their path on this machine.
  local cmake_root
  cmake_root=$(sed -n 's/^CMAKE_ROOT:INTERNAL=//p' "$repo/build/$tree/CMakeCache.txt")
  local unshare=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || unshare=(unshare --map-root-user --mount --propagation private)
  # The mounts, then the command in the root at the repository's path; every step execs the next, so
  # that a TERM sent to this script's process reaches the command itself.
  exec "${unshare[@]}" bash -c '
    set -e
    root=$1 repo=$2 tree=$3 cmake_root=$4; shift 4
    for dir in dev proc sys tmp; do mount --rbind "/$dir" "$root/$dir"; done
    mkdir -p "$root$repo"
    mount --bind "$repo" "$root$repo"
    mount --bind "$repo/build/$tree-wine10" "$root$repo/build/$tree"
    if [ -n "$cmake_root" ] && [ ! -d "$root$cmake_root/Modules" ]; then
      mkdir -p "$root$cmake_root"
      mount --bind -o ro "$cmake_root" "$root$cmake_root"
    fi
    exec chroot "$root" /usr/bin/env PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root ZARVIK_IN_WINE10_ROOT=1 \
      /bin/bash -c "cd \"\$0\" && exec \"\$@\"" "$repo" "$@"
  ' bash "$root" "$repo" "$tree" "$cmake_root" "$@"
}

case ${1:-} in
  make) ensure_root; echo "$root" ;;
  run) shift; run_in_root "$@" ;;
  *) echo "usage: wine10-root.sh make | run TREE COMMAND..." >&2; exit 2 ;;
esac
