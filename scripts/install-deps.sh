#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and nothing when it is all there: the native and
# MinGW-w64 toolchains, 64- and 32-bit Wine (the i386 architecture is added for wine32), a virtual display,
# the fonts and the Japanese, Central European and Cyrillic locales that the tests run the program under,
# and debootstrap, which makes the Debian 13 root of the tests under Wine 10 (scripts/wine10-root.sh).
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 wine32:i386 fonts-wine fonts-ipafont-gothic xvfb xauth xdotool imagemagick locales zip unzip
  util-linux debootstrap)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes the system's code pages from the Unix locale: ja_JP.UTF-8 gives the Japanese system (932),
# pl_PL.UTF-8 the Central European one (1250 and 852), ru_RU.UTF-8 the Cyrillic one (1251 and 866).
for name in ja_JP pl_PL ru_RU; do
  if ! locale -a 2>/dev/null | grep -qix "$name\.utf-\?8"; then
    "${sudo[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
