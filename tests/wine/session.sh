# Sourced by everything that runs Windows programs under Wine: the tests (through the CTest
# fixture tests/wine/session-fixture and tests/wine/wine-run), the end-to-end cases, the demo and
# the benchmarks. One place starts a display for Wine (Xvfb), makes the prefix template and copies
# it into a prefix of a test's own.
#
#   wine_session_start ROOT   the session of a test run, left running for its tests: a display,
#                             the template ROOT/template and the shared prefix ROOT/run
#   wine_session_join ROOT    takes up a running session: exports DISPLAY, WINEPREFIX (the shared
#                             prefix) and TALVO_WINE_TEMPLATE; fails when none runs
#   wine_session_end ROOT     ends the session that wine_session_start left running
#   wine_environment          Wine's settings for every command below
#   wine_xvfb_start FOLDER [WIDTHxHEIGHT]
#                             a display of this shell's own (DISPLAY, TALVO_XVFB_PID), of
#                             1024 x 768 unless given
#   wine_template_make ROOT   the template ROOT/template, made once (TALVO_WINE_TEMPLATE), with
#                             Wine's own fonts
#   wine_prefix_start PREFIX  a prefix of this shell's own, copied from the template (WINEPREFIX)
#   wine_session_stop         stops what this shell started: the prefix's wineserver, the display,
#                             and removes its own prefix
#
# Wine's first process in a prefix starts helpers (wineserver, services, the desktop process)
# that inherit its standard output and keep it open, so no Wine command here writes to a pipe:
# everything goes to a log file in the session's folder.

talvo_wine_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_session_start() {
    local root=$1
    mkdir -p "$root"
    root=$(cd "$root" && pwd)
    wine_environment
    wine_session_end "$root"

    wine_xvfb_start "$root" || return 1
    echo "$TALVO_XVFB_PID" >"$root/xvfb.pid"
    wine_template_make "$root" || return 1
    wine_prefix_start "$root/run" || return 1
    # The shared prefix stays when this shell ends: the tests use it until wine_session_end.
    unset TALVO_WINE_OWN_PREFIX
    # The first program starts the prefix's services and desktop, so that the tests do not race
    # for that.
    if ! wine cmd /c exit >"$root/warmup.log" 2>&1 </dev/null; then
        echo "wine session: Wine does not start programs; see $root/warmup.log" >&2
        return 1
    fi
    touch "$root/run/.session"
}

wine_session_join() {
    local root=$1
    wine_environment
    [ -f "$root/run/.session" ] && [ -f "$root/xvfb.pid" ] || return 1
    kill -0 "$(cat "$root/xvfb.pid")" 2>/dev/null || return 1
    export DISPLAY=":$(head -n 1 "$root/xvfb.display")"
    export WINEPREFIX=$root/run
    export TALVO_WINE_TEMPLATE=$root/template
}

wine_session_end() {
    local root=$1 pid
    # Wine takes no relative prefix: a session ended with a relative folder would leave its
    # persistent wineserver and services running, with their prefix removed under them.
    root=$(cd "$root" 2>/dev/null && pwd) || return 0
    if [ -d "$root/run" ]; then
        WINEPREFIX=$root/run wineserver -k >/dev/null 2>&1 </dev/null || true
        WINEPREFIX=$root/run wineserver -w >/dev/null 2>&1 </dev/null || true
        rm -rf "$root/run"
    fi
    if [ -f "$root/xvfb.pid" ]; then
        pid=$(cat "$root/xvfb.pid")
        # Only the display this session started, not a process that took over its number since.
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
            kill -TERM "$pid" 2>/dev/null || true
            local _
            for _ in $(seq 1 200); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.05
            done
        fi
        rm -f "$root/xvfb.pid"
    fi
}

wine_session_stop() {
    if [ -n "${TALVO_WINE_OWN_PREFIX:-}" ]; then
        WINEPREFIX=$TALVO_WINE_OWN_PREFIX wineserver -k >/dev/null 2>&1 </dev/null || true
        WINEPREFIX=$TALVO_WINE_OWN_PREFIX wineserver -w >/dev/null 2>&1 </dev/null || true
    fi
    if [ -n "${TALVO_XVFB_PID:-}" ]; then
        # SIGTERM: a killed Xvfb leaves a lock file that blocks its display number.
        kill -TERM "$TALVO_XVFB_PID" 2>/dev/null || true
        wait "$TALVO_XVFB_PID" 2>/dev/null || true
        unset TALVO_XVFB_PID
    fi
    if [ -n "${TALVO_WINE_OWN_PREFIX:-}" ]; then
        # A prefix is over a gigabyte; the logs beside it stay.
        rm -rf "$TALVO_WINE_OWN_PREFIX"
        unset TALVO_WINE_OWN_PREFIX
    fi
}

wine_environment() {
    export WINEDEBUG=-all
    # No Mono or Gecko installer dialogs when a prefix is created.
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Xvfb picks a free display itself and writes its number once it accepts connections, which
# avoids racing other sessions for a number found free a moment earlier.
wine_xvfb_start() {
    local root=$1 size=${2:-1024x768}
    local numberFile="$root/xvfb.display"
    mkdir -p "$root"
    rm -f "$numberFile"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numberFile" >"$root/xvfb.log" 2>&1 </dev/null &
    TALVO_XVFB_PID=$!
    # Bounded generously: with many displays starting at once one can take seconds.
    local i
    for i in $(seq 1 600); do
        if grep -q '^[0-9][0-9]*$' "$numberFile" 2>/dev/null; then
            export DISPLAY=":$(head -n 1 "$numberFile")"
            return 0
        fi
        if ! kill -0 "$TALVO_XVFB_PID" 2>/dev/null; then
            break
        fi
        sleep 0.05
    done
    echo "wine session: Xvfb did not start; see $root/xvfb.log" >&2
    kill -TERM "$TALVO_XVFB_PID" 2>/dev/null || true
    unset TALVO_XVFB_PID
    return 1
}

# The template is made once per build folder and Wine version, built under another name and
# renamed when complete, so an interrupted creation is never taken for a ready prefix. A lock keeps
# two sessions on the same folder from building it at once.
wine_template_make() {
    local root=$1
    mkdir -p "$root"
    export TALVO_WINE_TEMPLATE="$root/template"
    local version
    version=$(wine --version 2>/dev/null </dev/null) || version=unknown
    # Templates made before the fonts were added are made again.
    version="$version, fonts"
    (
        flock 9
        if [ -f "$TALVO_WINE_TEMPLATE/.ready" ] && [ "$(cat "$TALVO_WINE_TEMPLATE/.ready")" = "$version" ]; then
            exit 0
        fi
        echo "Creating the Wine prefix (once per build folder, about 20 s)"
        local building="$root/template.building"
        rm -rf "$building" "$TALVO_WINE_TEMPLATE"
        if ! WINEPREFIX="$building" wineboot -i >"$root/wineboot.log" 2>&1 </dev/null; then
            echo "wine session: wineboot failed; see $root/wineboot.log" >&2
            exit 1
        fi
        WINEPREFIX="$building" wineserver -w >/dev/null 2>&1 </dev/null
        if [ ! -f "$building/system.reg" ]; then
            echo "wine session: no prefix was made; see $root/wineboot.log" >&2
            exit 1
        fi
        wine_fonts_install "$building" || exit 1
        echo "$version" >"$building/.ready"
        mv "$building" "$TALVO_WINE_TEMPLATE"
    ) 9>"$root/template.lock"
}

# Debian's Wine leaves its own fonts out of a new prefix: the title bars' buttons then show the
# letters of the fallback font ("0 1 r") and the controls a wider font than Windows uses. Wine
# loads every font in the prefix's Fonts folder when a program starts.
wine_fonts_install() {
    local prefix=$1 folder fonts=
    for folder in /usr/share/wine/fonts /usr/local/share/wine/fonts /opt/wine*/share/wine/fonts; do
        if [ -f "$folder/marlett.ttf" ]; then
            fonts=$folder
            break
        fi
    done
    if [ -z "$fonts" ]; then
        echo "wine session: Wine's fonts are not installed (Debian package fonts-wine)" >&2
        return 1
    fi
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp "$fonts"/marlett.ttf "$fonts"/tahoma*.ttf "$fonts"/ms_sans_serif.ttf "$prefix/drive_c/windows/Fonts/"
}

# A wineserver that lives as long as the prefix is used makes every later start fast.
wine_prefix_start() {
    local prefix=$1
    : "${TALVO_WINE_TEMPLATE:?wine_prefix_start needs the template of wine_template_make}"
    if [ -d "$prefix" ]; then
        # Processes left from an earlier, interrupted run would keep the old prefix in use.
        WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true
        WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 </dev/null || true
        rm -rf "$prefix"
    fi
    "$talvo_wine_tools/copy-prefix" "$TALVO_WINE_TEMPLATE" "$prefix" || return 1
    rm -f "$prefix/.ready"
    export WINEPREFIX=$prefix
    TALVO_WINE_OWN_PREFIX=$prefix
    wineserver -p >/dev/null 2>&1 </dev/null
}

# Runs the tests of a Windows test program that FILTER names, their output in LOG and then shown;
# a test that skipped itself there fails, since the caller set up what it needs. Wine's output goes
# to a file, never into a pipe: its helper processes would hold a pipe open.
#   wine_run_filtered TESTS FILTER LOG
wine_run_filtered() {
    local tests=$1 filter=$2 log=$3 status=0
    wine "$tests" --gtest_filter="$filter" >"$log" 2>&1 </dev/null || status=$?
    cat "$log"
    if grep -q 'SKIPPED' "$log"; then
        echo "FAIL: $filter did not run"
        return 1
    fi
    return "$status"
}
