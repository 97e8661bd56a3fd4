# Sourced by scripts/test: a display for Wine (Xvfb) and a ready Wine prefix for this run.
# Exports DISPLAY, WINEPREFIX (shared by the unit tests) and TALVO_WINE_TEMPLATE (copied by the
# end-to-end tests, each of which gets a prefix of its own). scripts/demo uses the parts on their
# own: wine_environment, wine_xvfb_start, wine_template_make and wine_session_stop.
#
# Wine's first process in a prefix starts helpers (wineserver, services, the desktop process)
# that inherit its standard output and keep it open, so no Wine command here writes to a pipe:
# everything goes to a log file in the session's folder.

talvo_wine_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_session_start() {
    local root=$1
    mkdir -p "$root"
    root=$(cd "$root" && pwd)
    TALVO_WINE_ROOT=$root
    wine_environment

    wine_xvfb_start "$root" || return 1
    wine_template_make "$root" || return 1

    export WINEPREFIX="$root/run"
    # Processes left from an earlier, interrupted session would keep the old prefix in use.
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 </dev/null || true
        wineserver -w >/dev/null 2>&1 </dev/null || true
    fi
    rm -rf "$WINEPREFIX"
    "$talvo_wine_tools/copy-prefix" "$TALVO_WINE_TEMPLATE" "$WINEPREFIX"
    rm -f "$WINEPREFIX/.ready"

    # A wineserver that lives for the whole session makes every later start fast; the first
    # program starts the prefix's services and desktop, so that the tests do not race for that.
    wineserver -p >/dev/null 2>&1 </dev/null
    if ! wine cmd /c exit >"$root/warmup.log" 2>&1 </dev/null; then
        echo "wine session: Wine does not start programs; see $root/warmup.log" >&2
        return 1
    fi
}

wine_session_stop() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 </dev/null || true
        wineserver -w >/dev/null 2>&1 </dev/null || true
    fi
    if [ -n "${TALVO_XVFB_PID:-}" ]; then
        # SIGTERM: a killed Xvfb leaves a lock file that blocks its display number.
        kill -TERM "$TALVO_XVFB_PID" 2>/dev/null || true
        wait "$TALVO_XVFB_PID" 2>/dev/null || true
        unset TALVO_XVFB_PID
    fi
}

wine_environment() {
    export WINEDEBUG=-all
    # No Mono or Gecko installer dialogs when a prefix is created.
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_xvfb_start FOLDER: exports DISPLAY and sets TALVO_XVFB_PID, which wine_session_stop ends.
# Xvfb picks a free display itself and writes its number once it accepts connections, which
# avoids racing other sessions for a number found free a moment earlier.
wine_xvfb_start() {
    local root=$1
    local numberFile="$root/xvfb.display"
    rm -f "$numberFile"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" >"$root/xvfb.log" 2>&1 </dev/null &
    TALVO_XVFB_PID=$!
    local i
    for i in $(seq 1 200); do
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

# wine_template_make FOLDER: exports TALVO_WINE_TEMPLATE, FOLDER/template, and makes it if needed.
# The template is made once per build folder and Wine version, built under another name and
# renamed when complete, so an interrupted creation is never taken for a ready prefix. A lock keeps
# two sessions on the same folder from building it at once.
wine_template_make() {
    local root=$1
    mkdir -p "$root"
    export TALVO_WINE_TEMPLATE="$root/template"
    local version
    version=$(wine --version 2>/dev/null </dev/null) || version=unknown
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
        echo "$version" >"$building/.ready"
        mv "$building" "$TALVO_WINE_TEMPLATE"
    ) 9>"$root/template.lock"
}
