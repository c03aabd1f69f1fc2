# Sourced by the scripts that run programs under Wine. Provides
# wine_session_start and wine_session_stop: an Xvfb display of our own (unless
# SETUP_USE_DISPLAY=1 keeps the user's), a 32-bit Wine prefix with Japanese
# fonts, and a persistent wineserver; both services are stopped by their pid.
#
# Inputs: WINE_SESSION_DIR (where the prefix and logs live).

wine_session_start() {
    local dir=${WINE_SESSION_DIR:?}
    mkdir -p "$dir"
    export WINEPREFIX="$dir/prefix"
    export WINEARCH=win32
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=ja_JP.UTF-8

    SESSION_XVFB_PID=""
    if [ "${SETUP_USE_DISPLAY:-0}" != 1 ] || [ -z "${DISPLAY:-}" ]; then
        local d=91
        while [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ]; do d=$((d + 1)); done
        Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 </dev/null &
        SESSION_XVFB_PID=$!
        export DISPLAY=":$d"
        local i
        for i in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
    fi

    if [ ! -f "$WINEPREFIX/.settings-done" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >"$dir/wineboot.log" 2>&1
        wineserver -w
        # Japanese dialog fonts map to the IPA font (a UTF-16 file keeps the names
        # intact); windows are unmanaged, since without a window manager Wine
        # waits two seconds for every window it unmaps.
        local reg="$dir/wine-settings.reg"
        { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$SETUP_SOURCE_DIR/scripts/wine-settings.reg.in"; } >"$reg"
        wine regedit "$reg" >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.settings-done"
    fi

    wineserver -k >/dev/null 2>&1 || true
    wineserver -f -p >"$dir/wineserver.log" 2>&1 </dev/null &
    SESSION_WINESERVER_PID=$!
    # Wine's own services start with the first program and keep its output
    # streams open; start them here so no test's output pipe is held.
    wine cmd.exe /c ver >"$dir/warmup.log" 2>&1 </dev/null
}

wine_session_stop() {
    if [ -n "${SESSION_WINESERVER_PID:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
        kill "$SESSION_WINESERVER_PID" 2>/dev/null || true
        wait "$SESSION_WINESERVER_PID" 2>/dev/null || true
        SESSION_WINESERVER_PID=""
    fi
    if [ -n "${SESSION_XVFB_PID:-}" ]; then
        kill "$SESSION_XVFB_PID" 2>/dev/null || true
        wait "$SESSION_XVFB_PID" 2>/dev/null || true
        SESSION_XVFB_PID=""
    fi
}
