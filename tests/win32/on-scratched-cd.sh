#!/usr/bin/env bash
# Runs the Win32 tests' case of a scratched CD: a CD-ROM drive D: on which one file cannot be read
# past its first 64 KiB, as a drive answers at a damaged sector, beside one that reads whole. The
# drive is mapped in a prefix of the test's own, since mapping it restarts the Wine server. Skipped
# (exit 77) where the machine has no FUSE.
#
#   on-scratched-cd.sh TESTS FILTER
set -u
tests=$1
filter=$2
: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wine/session.sh"
source "$here/../wine/cd-drive.sh"
source "$here/../wine/scratched-cd.sh"
wine_session_join "$TALVO_WINE_ROOT" || { echo "no Wine session in $TALVO_WINE_ROOT" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvo-scratched.XXXXXX")
cleanup() {
    wine_session_stop
    scratched_cd_unmount
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/cd/Strecken"
head -c 300000 /dev/zero | tr '\0' k >"$scratch/cd/Strecken/kratzer.str"
head -c 300000 /dev/zero | tr '\0' g >"$scratch/cd/Strecken/gut.str"
scratched_cd_mount "$scratch/cd" "$scratch/mount" Strecken/kratzer.str=65536
status=$?
if [ "$status" != 0 ]; then
    [ "$status" = 77 ] && echo "SKIP: no FUSE here"
    exit "$status"
fi
wine_prefix_start "$scratch/prefix" || exit 1
cd_drive_map "$scratch/mount" || exit 1
export TALVO_SCRATCHED_CD='D:\'
wine_run_filtered "$tests" "$filter" "$scratch/log"
