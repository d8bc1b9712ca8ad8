#!/usr/bin/env bash
# scripts/release.sh in a copy of the tree without .git, as from a downloaded archive, with a stand-in for
# CMake's builds: the zip is made, its entries take the time of SOURCE_DATE_EPOCH, else of the commit,
# else the release date that CMakeLists.txt holds, the script says which, and `--time` gives the same.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/scripts/script_test.sh"

copy=$work/repo
mkdir -p "$copy/scripts"
cp "$root/scripts/release.sh" "$copy/scripts/"
cp "$root/CMakeLists.txt" "$root/README.md" "$copy/"
printf '#!/usr/bin/env bash\n' >"$copy/scripts/install-deps.sh"
chmod +x "$copy"/scripts/*.sh
# `cmake --preset release-ARCH -B TREE` writes the version file, `cmake --build TREE` the exe.
cat >"$fake/cmake" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = --preset ]; then mkdir -p "$4/bin" && echo 9.99 >"$4/zarvik-version.txt"; fi
if [ "$1" = --build ]; then echo "exe of $2" >"$2/bin/zarvik.exe"; fi
FAKE
chmod +x "$fake/cmake"
date=$(sed -n 's/^set(ZARVIK_RELEASE_DATE \([0-9-]*\))$/\1/p' "$root/CMakeLists.txt")
check "CMakeLists.txt holds the release date" test -n "$date"

release() { (cd "$copy" && PATH=$fake:$PATH scripts/release.sh "$work/out" 2>"$work/stderr"); }
# The time of every entry of the zip, in UTC, as yyyymmdd.hhmmss.
entry_times() { TZ=UTC unzip -Z -T "$work/out/zarvik-9.99.zip" | awk '$8 ~ /zarvik-/ { print $7 }' | sort -u; }
stamp() { TZ=UTC date -d "@$1" +%Y%m%d.%H%M%S; }

# No .git and no SOURCE_DATE_EPOCH: the release date.
zip=$(release); rc=$?
check "without git the release is made" test "$rc" -eq 0 -a "$zip" = "$work/out/zarvik-9.99.zip"
check "with the four entries" test "$(unzip -Z -1 "$zip" 2>/dev/null | wc -l)" = 4
check "every entry with the release date's time" test "$(entry_times)" = "$(TZ=UTC date -d "$date 00:00:00" +%Y%m%d.%H%M%S)"
check "and it says so" grep -q "the zip's time is the release date in CMakeLists.txt, $date" "$work/stderr"
check "--time gives that time" test "$(cd "$copy" && PATH=$fake:$PATH scripts/release.sh --time 2>/dev/null)" = "$(TZ=UTC date -d "$date 00:00:00" +%s)"

# Git not installed at all: the same.
printf '#!/usr/bin/env bash\necho "git: command not found" >&2\nexit 127\n' >"$fake/git"
chmod +x "$fake/git"
release >/dev/null
check "without git installed the release date's time too" \
  test "$(entry_times)" = "$(TZ=UTC date -d "$date 00:00:00" +%Y%m%d.%H%M%S)"
rm "$fake/git"

# SOURCE_DATE_EPOCH first.
SOURCE_DATE_EPOCH=1700000000 release >/dev/null
check "SOURCE_DATE_EPOCH gives the time" test "$(entry_times)" = "$(stamp 1700000000)"
check "and it says so" grep -q "the zip's time is SOURCE_DATE_EPOCH's" "$work/stderr"

# A commit, when there is one, before the release date.
(cd "$copy" && git init -q && git add -A && GIT_COMMITTER_DATE=@1750000000 git -c user.name=t -c user.email=t@t commit -qm x)
release >/dev/null
check "a commit gives its time" test "$(entry_times)" = "$(stamp 1750000000)"
check "and it says so" grep -q "the zip's time is the commit's" "$work/stderr"
check "--time gives the commit's" test "$(cd "$copy" && PATH=$fake:$PATH scripts/release.sh --time 2>/dev/null)" = 1750000000

# No date anywhere: it stops, saying why.
rm -rf "$copy/.git"
sed -i '/^set(ZARVIK_RELEASE_DATE/d' "$copy/CMakeLists.txt"
release >/dev/null; rc=$?
check "with no time to take it stops" test "$rc" -ne 0
check "saying why" grep -q "no ZARVIK_RELEASE_DATE in CMakeLists.txt" "$work/stderr"

report_checks
