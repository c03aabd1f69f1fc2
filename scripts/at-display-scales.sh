#!/usr/bin/env bash
# at-display-scales.sh SESSION_FOLDER COMMAND...
# Runs COMMAND once at each display scale, 96, 144 and 192 dots per inch
# (100, 150 and 200 %; SETUP_DISPLAY_SCALES names others), in a Wine session
# of its own kept in SESSION_FOLDER, with the scale in E2E_DPI. Wine reads
# the scale (HKCU\Control Panel\Desktop "LogPixels") when its server starts,
# so the session is started anew for each. Fails when any run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export SETUP_SOURCE_DIR=$PWD
export WINE_SESSION_DIR=$1
shift
source scripts/wine-session.sh
trap wine_session_stop EXIT
trap 'echo "at-display-scales: stopped by a failure at line $LINENO" >&2' ERR

status=0
for dpi in ${SETUP_DISPLAY_SCALES:-96 144 192}; do
    wine_session_start
    if ! wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >"$WINE_SESSION_DIR/reg-add.log" 2>&1; then
        echo "at-display-scales: could not set the scale to $dpi:" >&2
        cat "$WINE_SESSION_DIR/reg-add.log" >&2
        status=1
    fi
    # The server writes the value out as it stops; the next one reads it.
    wine_session_stop
    wine_session_start
    echo "== at $dpi dots per inch"
    E2E_DPI=$dpi "$@" || status=1
    wine_session_stop
done
exit $status
