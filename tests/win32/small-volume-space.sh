#!/usr/bin/env bash
# The free space and cluster size of a volume mounted in a folder, as Windows reports them: a small
# tmpfs is mounted in a folder of the prefix's drive C: for the test. Skipped (exit 77) where the
# machine does not let the test mount a file system.
set -u
tests=$1
: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
source "$(dirname "$0")/../wine/session.sh"
wine_session_join "$TALVO_WINE_ROOT" || { echo "no Wine session in $TALVO_WINE_ROOT" >&2; exit 1; }

volume=$(mktemp -d "$WINEPREFIX/drive_c/talvo-volume.XXXXXX")
if ! mount -t tmpfs -o size=256k tmpfs "$volume" 2>/dev/null; then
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

export TALVO_SMALL_VOLUME="C:\\${volume##*/}"
# Wine's output goes to a file, never into a pipe: its helper processes would hold a pipe open.
wine "$tests" --gtest_filter='Win32Space.AVolumeMountedInAFolderAnswersForItself' >"$log" 2>&1 </dev/null
status=$?
cat "$log"
if grep -q 'SKIPPED' "$log"; then
    echo "FAIL: the mounted-volume case did not run"
    exit 1
fi
exit $status
