# Sourced by run-case: a Wine prefix and an X display of the case's own, the installer started
# from a CD folder inside that prefix, and the driver that works its window from outside.
# Each case has its own display so that cases can run side by side and screenshots show one window.

: "${TALVO_WINE_ROOT:?TALVO_WINE_ROOT must name the folder of the Wine session}"
: "${DRIVER:?}" "${INSTALLER:?}" "${WORK_ROOT:?}" "${SCREENSHOTS:?}"

work=$WORK_ROOT/$case_name
rm -rf "$work"
mkdir -p "$work" "$SCREENSHOTS"
source "$(dirname "${BASH_SOURCE[0]}")/../wine/session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/drive.sh"

app_pid=
stop_case() {
    if [ -n "$app_pid" ]; then
        WINEPREFIX=$TALVO_WINE_OWN_PREFIX wineserver -k >/dev/null 2>&1 </dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    wine_session_stop
}
trap stop_case EXIT

wine_environment
wine_template_make "$TALVO_WINE_ROOT" >/dev/null || exit 1
wine_xvfb_start "$work" "${screen_size:-1024x768}" || exit 1
wine_prefix_start "$work/prefix" || exit 1
drive_c=$WINEPREFIX/drive_c
cd_folder=$drive_c/CD
talvo_folder=$drive_c/Talvo
mkdir -p "$cd_folder" "$talvo_folder"

fail() {
    echo "FAILED ($case_name): $*"
    shot failure
    exit 1
}

drive() {
    drive_call "$work/driver" "$@" || fail "driver $* -> $(cat "$work/driver.err")"
}

# Asks the driver for a check that is expected to fail (a bounded wait that must run out, say).
drive_fails() {
    if drive_call "$work/driver" "$@"; then
        fail "driver $* succeeded"
    fi
}

expect_eq() {
    local what=$1 actual=$2 expected=$3
    if [ "$actual" != "$expected" ]; then
        echo "--- expected $what"
        printf '%s\n' "$expected" | cat -A
        echo "--- actual $what"
        printf '%s\n' "$actual" | cat -A
        fail "$what differs"
    fi
}

# The whole log as the edit control holds it: every line followed by CR LF.
expect_log() {
    local expected= line
    for line in "$@"; do
        expected+=$line$'\r\n'
    done
    drive log Installer
    expect_eq "log" "$exact" "$expected"
}

shot() {
    import -display "$DISPLAY" -window root "$SCREENSHOTS/$case_name-$1.png" 2>/dev/null || true
}

registry_add() {
    wine reg add "$@" /f /reg:32 >"$work/reg.log" 2>&1 </dev/null || fail "reg add $* -> $(cat "$work/reg.log")"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvo - Der Zugsimulator_is1'

# The default value of a key below HKEY_CLASSES_ROOT, as the 32-bit program sees it.
classes_default() {
    wine reg query "HKCR\\$1" /ve /reg:32 >"$work/query.log" 2>&1 </dev/null || true
    sed -n 's/^ *(Default) *REG_SZ *//p' "$work/query.log" | tr -d '\r'
}

# With installer_lang set (de_DE.UTF-8), Wine shows the system's own texts (the buttons of a
# message box) in that language, as Windows of that language does; the host needs no such locale.
installer_lang=
# The CD folder as the installer's working directory, on the host and as Windows names it.
cd_windows='C:\CD'
# With installer_file_limit set (in KiB), the installer dies of SIGXFSZ as soon as it writes past
# that size into any file, halfway through that write, as a crash or a power cut ends it.
installer_file_limit=
start_installer() {
    cp "$INSTALLER" "$cd_folder/TalvoInstall.exe"
    (
        [ -z "$installer_file_limit" ] || ulimit -f "$installer_file_limit"
        cd "$cd_folder" && exec env ${installer_lang:+LANG=$installer_lang LC_ALL=$installer_lang} wine "$cd_windows\TalvoInstall.exe" \
            >"$work/installer.log" 2>&1 </dev/null
    ) &
    app_pid=$!
}

wait_for_window() {
    drive window Installer
    local _
    for _ in $(seq 1 100); do
        drive visible Installer
        [ "$out" = visible ] && return
        sleep 0.1
    done
    fail "the window never became visible"
}

notes=(
    "--------------------------------"
    "Hinweis: Unter Windows 98/ME kann es zu einem E/A-Fehler kommen"
    "In diesem Fall bitte:"
    "- Ein temporäres Verzeichnis (z.B. C:\\TalvoInst) auf der Festplatte anlegen"
    "- Die CD komplett in das Verzeichnis kopieren"
    "- TalvoInstall.exe von der Festplatte aus starten"
    "- Nach der Installation kann das temporäre Verzeichnis gelöscht werden"
    "--------------------------------"
    ""
)
