#!/usr/bin/env bash
# A DLL named as the Restart Manager in a CD folder, beside the program and in its working folder,
# made native for this test (Wine prefers its own DLLs unless told otherwise). First a program that
# asks for rstrtmgr.dll by its bare name shows that the DLL is then loaded; then the installer's
# check for the programs holding a file, in a program without the installer's limit of the DLL
# search, must not load it. The DLL records each program that loads it in planted-loaded.txt.
#   planted-restart-manager.sh DLL BARE-NAME-LOADER CHECK-PROGRAM
set -u
dll=$1 loader=$2 check=$3
: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
source "$(dirname "$0")/../wine/session.sh"
wine_session_join "$TALVO_WINE_ROOT" || { echo "no Wine session in $TALVO_WINE_ROOT" >&2; exit 1; }
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;rstrtmgr=n"

cd_folder=$(mktemp -d "${TMPDIR:-/tmp}/talvo-planted.XXXXXX")
trap 'rm -rf "$cd_folder"' EXIT
# Wine reaches the host's root as drive Z:.
cd_windows="Z:${cd_folder//\//\\}"
cp "$dll" "$cd_folder/rstrtmgr.dll"
cp "$loader" "$cd_folder/load_by_bare_name.exe"
cp "$check" "$cd_folder/ask_restart_manager.exe"
printf 'Daten\r\n' >"$cd_folder/a.dat"

# Wine's output goes to a file, never into a pipe: its helper processes would hold a pipe open.
run() {
    (cd "$cd_folder" && exec wine "$cd_windows\\$1" "${@:2}" >"$cd_folder/$1.log" 2>&1 </dev/null)
}
loaded_by() {
    [ ! -e "$cd_folder/planted-loaded.txt" ] || iconv -f UTF-16LE -t UTF-8 "$cd_folder/planted-loaded.txt" | tr -d '\r'
}
status=0
run load_by_bare_name.exe || { echo "FAIL: the bare name loaded no DLL: $(cat "$cd_folder/load_by_bare_name.exe.log")"; exit 1; }
if [ "$(loaded_by)" != "$cd_windows\\load_by_bare_name.exe" ]; then
    echo "FAIL: the bare name did not load the planted DLL: $(cat "$cd_folder/load_by_bare_name.exe.log")"
    exit 1
fi
echo "the bare name loads $(cat "$cd_folder/load_by_bare_name.exe.log")"
rm "$cd_folder/planted-loaded.txt"

run ask_restart_manager.exe "$cd_windows\\a.dat" || { echo "FAIL: the check did not run"; status=1; }
echo "the check: $(cat "$cd_folder/ask_restart_manager.exe.log")"
if [ -n "$(loaded_by)" ]; then
    echo "FAIL: the installer's check loaded the planted DLL"
    status=1
fi
exit $status
