#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the host
# unit tests under the sanitizers, the fuzz target, the cross-built tests
# under Wine, and the end-to-end suite.
set -euo pipefail
cd "$(dirname "$0")/.."
export SETUP_SOURCE_DIR=$PWD
build=${SETUP_BUILD_DIR:-$PWD/build/mingw}

scripts/install-deps.sh
cmake --preset mingw -B "$build"
cmake --build "$build" -j "${SETUP_BUILD_JOBS:-$(nproc)}"

export WINE_SESSION_DIR=$build/wine
source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start

export SETUP_EXE_PATH="Z:$(echo "$build/SETUP.EXE" | tr / '\\')"
ctest --test-dir "$build" --output-on-failure -j 4 "$@"
