#!/usr/bin/env bash
# A tiny disk for the tests of a full disk: full-disk.sh PREFIX mounts a 64 KiB tmpfs beside the Wine
# prefix, maps it to drive R: of the prefix and prints the drive's root ("R:\"); full-disk.sh PREFIX
# --remove takes both away. Mounting needs root: where the disk cannot be had, it prints why on stderr
# and exits 1, and the tests that need the disk skip themselves with that reason.
set -u
prefix=$1
mount_point=$prefix.full-disk
link=$prefix/dosdevices/r:
if [ "${2:-}" = --remove ]; then
  rm -f "$link"
  mountpoint -q "$mount_point" && umount "$mount_point"
  rmdir "$mount_point" 2>/dev/null
  exit 0
fi
cannot() { echo "full-disk.sh: no small disk: $*" >&2; exit 1; }
[ -d "$prefix/dosdevices" ] || cannot "the Wine prefix $prefix has no drives yet"
mkdir -p "$mount_point"
if ! mountpoint -q "$mount_point"; then
  [ "$(id -u)" -eq 0 ] || cannot "mounting a tmpfs needs root, and this runs as $(id -un)"
  error=$(mount -t tmpfs -o size=64k,mode=0777 zarvik-full-disk "$mount_point" 2>&1) || cannot "mount failed: $error"
fi
ln -sfn "$mount_point" "$link"
printf 'R:\\\n'
