#!/usr/bin/env bash
# The benchmark of the install: builds what it needs, then, in a Wine session
# of its own, measures SETUP.EXE against a plain program doing the same file
# copies (install work) and showing one message box (start-up); several runs
# each, alternating, given as the ratio of the medians. The scenario and the
# measuring are in tests/e2e/bench_test.cpp. Run it on a quiet machine: other
# work on the same cores shows in the figures.
#   scripts/bench.sh [gtest options]     SETUP_BUILD_DIR chooses the build folder
set -euo pipefail
cd "$(dirname "$0")/.."
export SETUP_SOURCE_DIR=$PWD
build=${SETUP_BUILD_DIR:-$PWD/build/mingw}

scripts/install-deps.sh
cmake --preset mingw -B "$build"
cmake --build "$build" -j "$(nproc)" --target e2e_tests

export WINE_SESSION_DIR=$build/wine
source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start

cd "$build"
wine e2e_tests.exe --setup-exe="$build/SETUP.EXE" --launch-recorder="$build/launch_recorder.exe" \
    --resources="$SETUP_SOURCE_DIR/resources" --sample="$SETUP_SOURCE_DIR/sample" \
    --gtest_also_run_disabled_tests --gtest_filter='Benchmark.*' "$@"
