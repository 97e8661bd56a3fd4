#!/usr/bin/env bash
# A copy that fails halfway, without a full disk: the Win32 tests' cut-short case runs under a
# file-size limit of 1 MiB, which Wine's file writes inherit, with a source of 3 MB made before the
# limit applies. A write beyond the limit then fails (SIGXFSZ is ignored, so the process lives on)
# and leaves a fragment of 1 MiB, as a copy onto a full disk or from a damaged CD would.
set -u
tests=$1
: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
source "$(dirname "$0")/../wine/session.sh"
wine_session_join "$TALVO_WINE_ROOT" || { echo "no Wine session in $TALVO_WINE_ROOT" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvo-sizelimit.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
head -c 3000000 /dev/zero | tr '\0' n >"$scratch/gross.dat"
# Wine reaches the host's root as drive Z:.
export TALVO_OVERSIZED_SOURCE="Z:${scratch//\//\\}\\gross.dat"
# Wine's output goes to a file, never into a pipe: its helper processes would hold a pipe open.
(
    trap '' XFSZ
    ulimit -f 1024
    exec wine "$tests" --gtest_filter='Win32Files.CopyCutShortLeavesTheOldTarget' >"$scratch/log" 2>&1 </dev/null
)
status=$?
cat "$scratch/log"
if ! grep -q '^\[  PASSED  \] 1 test' "$scratch/log"; then
    echo "FAIL: the cut-short case did not pass"
    exit 1
fi
exit $status
