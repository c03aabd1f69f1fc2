#!/usr/bin/env bash
# Runs the end-to-end scenarios of tests/e2e/unprivileged_test.cpp
# (e2e_unprivileged_tests.exe), which need folders the user cannot write. Wine applies folder permissions only to
# a user who is not root, so:
#   - run as root (as CI runs), it creates once a system user without a
#     password, home or login shell, "zms-unprivileged", copies SETUP.EXE,
#     the test program and the Wine session scripts into a new temporary
#     folder that user owns, and runs the scenarios there as that user, in a
#     Wine prefix, wineserver and Xvfb display of that user's own; the folder
#     is removed afterwards (the user stays, for the next run);
#   - run as any other user, it does the same as that user, without
#     creating anyone.
# Usage: unprivileged-tests.sh BUILD_FOLDER [test program arguments...]
# GTEST_* variables of the caller reach the test program.
set -eEuo pipefail
# A step that fails says which, as the Wine session's own steps write to logs.
trap 'echo "unprivileged-tests: line $LINENO: \"$BASH_COMMAND\" failed with status $?" >&2' ERR
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
    # The part that runs as the unprivileged user, in the staged folder.
    shift
    stage=$1
    shift
    export SETUP_SOURCE_DIR=$stage WINE_SESSION_DIR=$stage/wine
    source "$stage/scripts/wine-session.sh"
    trap wine_session_stop EXIT
    wine_session_start
    cd "$stage"
    status=0
    wine "$stage/e2e_unprivileged_tests.exe" --setup-exe="$stage/SETUP.EXE" --resources="$stage/resources" \
        "$@" </dev/null || status=$?
    exit $status
fi

build=$(cd "${1:?usage: unprivileged-tests.sh BUILD_FOLDER [arguments]}" && pwd)
shift
user=zms-unprivileged

stage=$(mktemp -d -t zms-unprivileged.XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/scripts" "$stage/home" "$stage/resources"
cp "$build/SETUP.EXE" "$build/SETUP_CUT.EXE" "$build/e2e_unprivileged_tests.exe" "$stage/"
# The side pictures, by which the rig tells the message dialogs apart.
cp "$source_dir"/resources/*.bmp "$stage/resources/"
cp "$source_dir/scripts/wine-session.sh" "$source_dir/scripts/wine-settings.reg.in" \
    "$source_dir/scripts/unprivileged-tests.sh" "$stage/scripts/"

inside=(bash "$stage/scripts/unprivileged-tests.sh" --inside "$stage" "$@")
if [ "$(id -u)" -ne 0 ]; then
    HOME=$stage/home "${inside[@]}"
    exit
fi

if ! id -u "$user" >/dev/null 2>&1; then
    # Two runs at once may both try; the second finds the user made.
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$user" 2>/dev/null || id -u "$user" >/dev/null
fi
chown -R "$user:" "$stage"
chmod 755 "$stage"
# A clean environment: nothing of root's session (its prefix, display,
# runtime folder) reaches the user's, only GoogleTest's flags.
mapfile -t gtest_flags < <(env | grep '^GTEST_' || true)
setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env -i HOME="$stage/home" PATH="$PATH" USER="$user" LOGNAME="$user" \
    ${gtest_flags[@]+"${gtest_flags[@]}"} "${inside[@]}"
