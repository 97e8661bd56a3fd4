#!/usr/bin/env bash
# A copy onto a full file system, under Wine: a small tmpfs is mounted for the test, and the Win32
# tests' full-disk case runs against it. Skipped (exit 77) where the machine does not let the
# test mount a file system.
set -u
tests=$1
: "${WINEPREFIX:?run inside the Wine session of tests/wine/session.sh}"

volume=$(mktemp -d "${TMPDIR:-/tmp}/talvo-fulldisk.XXXXXX")
if ! mount -t tmpfs -o size=64k tmpfs "$volume" 2>/dev/null; then
    rmdir "$volume"
    echo "SKIP: cannot mount a small file system here"
    exit 77
fi
log=$(mktemp "${TMPDIR:-/tmp}/talvo-fulldisk.XXXXXX.log")
cleanup() {
    umount "$volume" 2>/dev/null || true
    rmdir "$volume"
    rm -f "$log"
}
trap cleanup EXIT

# Wine reaches the host's root as drive Z:.
export TALVO_FULL_VOLUME="Z:${volume//\//\\}"
# Wine's output goes to a file, never into a pipe: its helper processes would hold a pipe open.
wine "$tests" --gtest_filter='Win32Files.FullDiskCopyLeavesTheOldTarget' >"$log" 2>&1 </dev/null
status=$?
cat "$log"
if grep -q 'SKIPPED' "$log"; then
    echo "FAIL: the full-disk case did not run"
    exit 1
fi
exit $status
