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
        # Xvfb picks a free display itself and writes its number once it
        # accepts connections, so two sessions starting at once cannot take
        # the same one.
        local display_file="$dir/xvfb.display"
        rm -f "$display_file"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
            3>"$display_file" >"$dir/xvfb.log" 2>&1 </dev/null &
        SESSION_XVFB_PID=$!
        if ! session_wait_for 30 "Xvfb to accept connections" \
            session_display_ready "$display_file" "$SESSION_XVFB_PID"; then
            tail -n 20 "$dir/xvfb.log" >&2
            wine_session_stop
            return 1
        fi
        export DISPLAY=":$(head -n 1 "$display_file")"
    fi

    # The marker holds the checksum of the settings the prefix has: a prefix
    # made before the settings changed takes them at its next start.
    local settings="$SETUP_SOURCE_DIR/scripts/wine-settings.reg.in" marker="$WINEPREFIX/.settings-done"
    local sum
    sum=$(sha256sum <"$settings")
    sum=${sum%% *}
    if [ ! -f "$marker" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >"$dir/wineboot.log" 2>&1
        wineserver -w
    fi
    if [ "$(cat "$marker" 2>/dev/null)" != "$sum" ]; then
        # Japanese dialog fonts map to the IPA font (a UTF-16 file keeps the
        # names intact); windows are unmanaged, since without a window
        # manager Wine waits two seconds for every window it unmaps; a
        # program that crashes ends at once instead of waiting in the
        # debugger.
        local reg="$dir/wine-settings.reg"
        { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$settings"; } >"$reg"
        wine regedit "$reg" >/dev/null 2>&1
        wineserver -w
        echo "$sum" >"$marker"
    fi

    wineserver -k >/dev/null 2>&1 || true
    wineserver -f -p >"$dir/wineserver.log" 2>&1 </dev/null &
    SESSION_WINESERVER_PID=$!
    # A program started before the server listens would start a server of
    # its own, and this one would give up.
    if ! session_wait_for 30 "the wineserver to listen" \
        session_wineserver_ready "$SESSION_WINESERVER_PID"; then
        cat "$dir/wineserver.log" >&2
        wine_session_stop
        return 1
    fi
    # Wine's own services start with the first program and keep its output
    # streams open; start them here so no test's output pipe is held.
    wine cmd.exe /c ver >"$dir/warmup.log" 2>&1 </dev/null
}

# session_wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a
# second until it succeeds; fails when COMMAND answers 2 (it never will) or,
# saying what did not happen, after SECONDS.
session_wait_for() {
    local seconds=$1 what=$2 status
    shift 2
    local deadline=$((SECONDS + seconds))
    while :; do
        status=0
        "$@" || status=$?
        [ "$status" = 0 ] && return 0
        [ "$status" = 2 ] && return 1
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "wine-session: gave up waiting for $what after $seconds s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# The file may not be there yet: Xvfb's shell opens it a moment after the
# start, and grep's 2 for a missing file must not read as "never".
session_display_ready() {
    kill -0 "$2" 2>/dev/null || { echo "wine-session: Xvfb ended" >&2; return 2; }
    grep -qE '^[0-9]+$' "$1" 2>/dev/null || return 1
}

# The server works in the folder of its socket once it has made it.
session_wineserver_ready() {
    kill -0 "$1" 2>/dev/null || { echo "wine-session: the wineserver ended" >&2; return 2; }
    [ -S "/proc/$1/cwd/socket" ]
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
