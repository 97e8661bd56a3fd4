#!/usr/bin/env bash
# The file types on a real registry and a real shell, under Wine, in a prefix of this test's own:
# registers them twice for a folder with blanks, reads every value back with Wine's reg.exe, then
# opens a .lok file through the shell and checks that the program at the registered path received
# exactly that file.
set -u
register=$1
recorder=$2
: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
source "$(dirname "$0")/../wine/session.sh"
wine_session_join "$TALVO_WINE_ROOT" || { echo "no Wine session in $TALVO_WINE_ROOT" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/talvo-filetypes.XXXXXX")
cleanup() {
    wine_session_stop
    rm -rf "$work"
}
trap cleanup EXIT
wine_prefix_start "$work/prefix" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Wine's output goes to a file, never into a pipe: its helper processes would hold a pipe open.
run_wine() {
    local out=$1
    shift
    wine "$@" >"$out" 2>&1 </dev/null
}

folder='C:\Program Files\Talvo'
for attempt in 1 2; do
    run_wine "$work/register.txt" "$register" "$folder" ||
        fail "registration $attempt: $(cat "$work/register.txt")"
done

# The default value of a key below HKEY_CLASSES_ROOT, in the 32-bit view that the installer sees.
default_value() {
    if ! run_wine "$work/query.txt" reg query "HKCR\\$1" /ve /reg:32; then
        echo "<no key>"
        return
    fi
    tr -d '\r' <"$work/query.txt" | sed -n 's/^    (Default)    REG_SZ    //p'
}

expect_value() {
    local actual
    actual=$(default_value "$1")
    [ "$actual" = "$2" ] || fail "HKCR\\$1: expected [$2], got [$actual]"
}

while read -r extension type program; do
    expect_value "$extension" "$type"
    expect_value "$type\\DefaultIcon" "$folder\\$program,0"
    expect_value "$type\\Shell\\Open\\command" "\"$folder\\$program\" \"%1\""
done <<'EOF'
.fst TalvoFuehrerstandEditor TalvoFuehrerstandEditor.exe
.lok TalvoFahrzeugEditor TalvoFahrzeugEditor.exe
.wag TalvoFahrzeugEditor TalvoFahrzeugEditor.exe
.ls TalvoGebaeudeEditor TalvoGebaeudeEditor.exe
.str TalvoStreckenEditor TalvoStreckenEditor.exe
.upd TalvoUpdate TalvoUpdate.exe
.tsc TalvoVerwaltung TalvoVerwaltung.exe
.tad TalvoVerwaltung TalvoVerwaltung.exe
EOF

# The shell opens a document with the registered program. A recorder also waits at C:\Program.exe,
# which an unquoted program path in a folder with blanks would start instead.
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$drive_c/Program Files/Talvo" "$drive_c/Talvo Daten"
cp "$recorder" "$drive_c/Program Files/Talvo/TalvoFahrzeugEditor.exe"
cp "$recorder" "$drive_c/Program.exe"
printf 'Lok\r\n' >"$drive_c/Talvo Daten/Meine Lok.lok"
run_wine "$work/start.txt" start 'C:\Talvo Daten\Meine Lok.lok' ||
    fail "start: $(cat "$work/start.txt")"

record="$drive_c/Program Files/Talvo/TalvoFahrzeugEditor.exe.cmdline"
for _ in $(seq 1 300); do
    [ -f "$record" ] && break
    sleep 0.1
done
expected="\"$folder\\TalvoFahrzeugEditor.exe\" \"C:\\Talvo Daten\\Meine Lok.lok\""
if [ ! -f "$record" ]; then
    fail "the registered program was not started"
elif [ "$(cat "$record")" != "$expected" ]; then
    fail "command line: expected [$expected], got [$(cat "$record")]"
fi
[ ! -f "$drive_c/Program.exe.cmdline" ] || fail "C:\\Program.exe was started: $(cat "$drive_c/Program.exe.cmdline")"

[ "$failures" -eq 0 ] && echo "file types registered and opened through the shell"
exit $((failures > 0))
