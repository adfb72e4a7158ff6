#!/usr/bin/env bash
# A small drive for the disk-full case: a tmpfs of a few megabytes mounted at ZEV_SMALL_DRIVE and mapped
# as drive R: of the test prefix; or taken away again. Mounting needs root; without it there is no drive
# and the case skips itself.
#   small-drive.sh setup | cleanup
set -euo pipefail
source "$(dirname "$0")/lib/wine-env.sh"
mount_point=${ZEV_SMALL_DRIVE:?ZEV_SMALL_DRIVE names the mount point}
link=$WINEPREFIX/dosdevices/r:

take_away() {
    rm -f "$link"
    if mountpoint -q "$mount_point" 2>/dev/null; then
        umount "$mount_point"
    fi
}

case "${1:-}" in
setup)
    take_away
    mkdir -p "$mount_point"
    if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=4m,mode=0777 zev-small-drive "$mount_point"; then
        echo "small-drive: no tmpfs mounted (it needs root); the disk-full case will skip itself" >&2
        exit 0
    fi
    ln -s "$mount_point" "$link"
    ;;
cleanup)
    take_away
    ;;
*)
    echo "usage: $0 setup | cleanup" >&2
    exit 2
    ;;
esac
