#!/usr/bin/env bash
# scripts/wine10-root.sh against a stand-in for debootstrap that makes a tiny root of this machine's bash:
# the root is made when missing and anew when made by another recipe, a failed making leaves no root
# taken for made; a command runs in the root at the repository's path with build/TREE being the copy,
# which has the build's files and keeps its own Wine prefix; the mounts end with the command, also when
# it is ended by TERM, which reaches the command itself.
set -u
source_root=$(cd "$(dirname "$0")/../.." && pwd)
. "$source_root/tests/scripts/script_test.sh"
repo=$work/repo
root=$work/cache/trixie-root
mkdir -p "$repo/scripts" "$work/cache"
cp "$source_root/scripts/wine10-root.sh" "$repo/scripts/"

# The stand-in: bash, env and the tools below with the libraries they load, a localedef that notes its
# locale, and the folders the script mounts onto. FAKE_DEBOOTSTRAP=fail makes it fail half-way.
cat >"$fake/debootstrap" <<FAKE
#!/usr/bin/env bash
echo "debootstrap \$*" >>"$log"
target=\${@: -2:1}
mkdir -p "\$target"/{dev,proc,sys,tmp,usr/bin}
[ "\${FAKE_DEBOOTSTRAP:-}" = fail ] && { echo "E: Couldn't download packages"; exit 1; }
for program in bash env cat ls pwd sleep sed; do
  path=\$(command -v "\$program")
  cp -L --parents "\$path" "\$target"
  ldd "\$path" | grep -o '/[^ ]*' | xargs -I{} cp -L --parents {} "\$target"
done
mkdir -p "\$target/bin"
[ -e "\$target/bin/bash" ] || cp -L "\$(command -v bash)" "\$target/bin/bash"
[ -e "\$target/usr/bin/env" ] || cp -L "\$(command -v env)" "\$target/usr/bin/env"
printf '#!/bin/bash\necho "localedef \$*" >>/locales\n' >"\$target/usr/bin/localedef"
chmod +x "\$target/usr/bin/localedef"
FAKE
chmod +x "$fake/debootstrap"
export ZARVIK_DEBOOTSTRAP=$fake/debootstrap ZARVIK_WINE10_ROOT=$root
script=$repo/scripts/wine10-root.sh
made() { grep -c '^debootstrap' "$log"; }

# Made when missing, with Wine and the display among its packages and the locales the tests use.
: >"$log"
printed=$("$script" make 2>"$work/err"); rc=$?
check "a missing root is made" test "$rc" -eq 0 -a "$(made)" = 1
check "with Wine, the display and xdotool" grep -q -- "--include=wine,.*xvfb,xdotool" "$log"
check "from Debian 13" grep -q " trixie $root.new " "$log"
check "with the Japanese locale" grep -qx "localedef -i ja_JP -f UTF-8 ja_JP.UTF-8" "$root/locales"
check "its path printed" test "$printed" = "$root"
check "and its making timed" grep -qE "^wine10-root.sh: made $root in [0-9]+ s$" "$work/err"
"$script" make >/dev/null 2>&1
check "a root of this recipe is not made again" test "$(made)" = 1
echo left >"$root/left-from-before"
echo "an older recipe" >"$root/.zarvik-recipe"
"$script" make >/dev/null 2>&1
check "a root of another recipe is made anew" test "$(made)" = 2 -a ! -e "$root/left-from-before"
echo "an older recipe" >"$root/.zarvik-recipe"
FAKE_DEBOOTSTRAP=fail "$script" make >/dev/null 2>"$work/err"; rc=$?
check "a failed debootstrap fails the making" test "$rc" -ne 0
check "showing its output" grep -q "Couldn't download packages" "$work/err"
check "and leaves no root taken for made" test ! -e "$root/.zarvik-recipe"
"$script" make >/dev/null 2>&1
check "the next use makes it" test "$(made)" = 4 -a -e "$root/.zarvik-recipe"

# A build tree with an exe, CMake's scripts named by their path here, and a Wine prefix of its own tests.
tree=$repo/build/win64
mkdir -p "$tree/bin" "$tree/wineprefix" "$work/cmake/Modules"
echo "CMAKE_ROOT:INTERNAL=$work/cmake" >"$tree/CMakeCache.txt"
echo exe >"$tree/bin/zarvik.exe"
echo "Wine 8's" >"$tree/wineprefix/marker"
echo "an earlier build's" >"$tree/bin/gone.exe"
"$script" run win64 pwd >/dev/null
rm "$tree/bin/gone.exe"
mkdir -p "$repo/build/win64-wine10/wineprefix"
echo "Wine 10's" >"$repo/build/win64-wine10/wineprefix/marker"
inside=$("$script" run win64 bash -c 'pwd; cat build/win64/bin/zarvik.exe build/win64/wineprefix/marker; ls build/win64/bin;
  ls "$0/Modules" >/dev/null && echo modules; echo "$ZARVIK_IN_WINE10_ROOT"' "$work/cmake" 2>&1)
check "the command runs at the repository's path" test "$(sed -n 1p <<<"$inside")" = "$repo"
check "its build/TREE has the build's exes" test "$(sed -n 2p <<<"$inside")" = exe
check "and the copy's own Wine prefix, not the tree's" test "$(sed -n 3p <<<"$inside")" = "Wine 10's"
check "a file the build no longer has is gone from the copy" test "$(grep -c gone.exe <<<"$inside")" = 0
check "the tree's prefix is not copied" test "$(cat "$tree/wineprefix/marker")" = "Wine 8's"
check "CMake's scripts are there at their path" grep -qx modules <<<"$inside"
check "the command knows it is in the root" grep -qx 1 <<<"$inside"
check "no mount is left after the command" test -z "$(findmnt -rn -o TARGET | grep -F "$work")"

# A TERM to the script's process reaches the command; the mounts end with it.
"$script" run win64 bash -c 'sleep 100 & trap "kill $!; echo ended >build/win64/term; exit 143" TERM; wait' &
runner=$!
for _ in $(seq 50); do [ -n "$(pgrep -P "$runner" sleep)" ] && break; sleep 0.1; done
kill -TERM "$runner"
SECONDS=0
wait "$runner"; rc=$?
check "the command is ended by a TERM to the script" test "$rc" -eq 143 -a "$(cat "$repo/build/win64-wine10/term" 2>/dev/null)" = ended
check "within seconds" test "$SECONDS" -lt 5
check "leaving no mount" test -z "$(findmnt -rn -o TARGET | grep -F "$work")"
report_checks
