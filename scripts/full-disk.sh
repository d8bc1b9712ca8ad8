#!/usr/bin/env bash
# A tiny disk for the tests of a full disk: full-disk.sh PREFIX mounts a 64 KiB tmpfs beside the Wine
# prefix, maps it to drive R: of the prefix and prints the drive's root ("R:\"); full-disk.sh PREFIX
# --remove takes both away. Mounting needs root: without it, nothing is printed and the tests that need
# the disk skip themselves.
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
[ -d "$prefix/dosdevices" ] || exit 0
mkdir -p "$mount_point"
mountpoint -q "$mount_point" || mount -t tmpfs -o size=64k,mode=0777 zarvik-full-disk "$mount_point" 2>/dev/null || exit 0
ln -sfn "$mount_point" "$link"
printf 'R:\\\n'
