# Sourced by scripts/test: a display for Wine (Xvfb) and a ready Wine prefix for this run.
# Exports DISPLAY, WINEPREFIX (shared by the unit tests) and TALVO_WINE_TEMPLATE (copied by the
# end-to-end tests, each of which gets a prefix of its own).

wine_session_start() {
    local root=$1
    mkdir -p "$root"
    export WINEDEBUG=-all
    # No Mono or Gecko installer dialogs when a prefix is created.
    export WINEDLLOVERRIDES="mscoree,mshtml="

    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            break
        fi
    done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$root/xvfb.log" 2>&1 &
    TALVO_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done

    export TALVO_WINE_TEMPLATE="$root/template"
    if [ ! -f "$TALVO_WINE_TEMPLATE/.ready" ]; then
        rm -rf "$TALVO_WINE_TEMPLATE"
        echo "Creating the Wine prefix (once per build folder, about 20 s)"
        WINEPREFIX="$TALVO_WINE_TEMPLATE" wineboot -i >"$root/wineboot.log" 2>&1 </dev/null
        WINEPREFIX="$TALVO_WINE_TEMPLATE" wineserver -w
        touch "$TALVO_WINE_TEMPLATE/.ready"
    fi

    export WINEPREFIX="$root/run"
    rm -rf "$WINEPREFIX"
    cp -a "$TALVO_WINE_TEMPLATE" "$WINEPREFIX"
    # A wineserver that lives for the whole run makes every later start fast.
    wineserver -p >/dev/null 2>&1 </dev/null
}

wine_session_stop() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "${TALVO_XVFB_PID:-}" ]; then
        kill -TERM "$TALVO_XVFB_PID" 2>/dev/null || true
        wait "$TALVO_XVFB_PID" 2>/dev/null || true
    fi
}
