#!/usr/bin/env bash
# How the cost of the open-ended lists grows with their length: builds what
# it needs, then, in a Wine session of its own, times [Make Directory] with
# 20 / 200 / 2,000 / 20,000 folders (up to the progress window of an install)
# and the removal walk over 200 / 2,000 / 20,000 kept [UnInstall Files]
# entries (the file removal of an uninstall), and prints the time per entry.
# The scenario is in tests/e2e/bench_lists_test.cpp. The longest lists can
# take minutes.
#   scripts/bench-lists.sh [gtest options]   SETUP_BUILD_DIR chooses the build
#       folder, BENCH_LISTS_SIZES the lengths, BENCH_SETUP_EXE another SETUP.EXE
#       to time (an earlier build, for a before-and-after table)
set -euo pipefail
cd "$(dirname "$0")/.."
export WINE_SESSION_DIR=${SETUP_BUILD_DIR:-$PWD/build/mingw}/wine-lists
SETUP_BUILD_JOBS=${SETUP_BUILD_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))} SETUP_BUILD_TARGET=e2e_tests \
    source scripts/build-for-tests.sh
trap wine_session_stop EXIT
wine_session_start

setup_exe=$(realpath "${BENCH_SETUP_EXE:-$build/SETUP.EXE}")
cd "$build"
wine e2e_tests.exe --setup-exe="$setup_exe" --gtest_also_run_disabled_tests --gtest_filter='BenchmarkLists.*' "$@"
