#!/usr/bin/env bash
# Runs one case of the Win32 tests on a small file system mounted for it in a folder of the Wine
# prefix's drive C:, whose Windows path the case finds in an environment variable. Skipped
# (exit 77) where the machine does not let the test mount a file system.
#
#   on-small-volume.sh TESTS SIZE VARIABLE FILTER
#     SIZE as mount's tmpfs takes it (64k); VARIABLE names the folder for the case; FILTER is the
#     case's gtest filter.
set -u
tests=$1
size=$2
variable=$3
filter=$4
: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
source "$(dirname "$0")/../wine/session.sh"
wine_session_join "$TALVO_WINE_ROOT" || { echo "no Wine session in $TALVO_WINE_ROOT" >&2; exit 1; }

volume=$(mktemp -d "$WINEPREFIX/drive_c/talvo-volume.XXXXXX")
if ! mount -t tmpfs -o "size=$size" tmpfs "$volume" 2>/dev/null; then
    rmdir "$volume"
    echo "SKIP: cannot mount a small file system here"
    exit 77
fi
log=$(mktemp "${TMPDIR:-/tmp}/talvo-volume.XXXXXX.log")
cleanup() {
    umount "$volume" 2>/dev/null || true
    rmdir "$volume"
    rm -f "$log"
}
trap cleanup EXIT

export "$variable=C:\\${volume##*/}"
wine_run_filtered "$tests" "$filter" "$log"
