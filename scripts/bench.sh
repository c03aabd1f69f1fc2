#!/usr/bin/env bash
# The benchmark of the install: builds what it needs, then, in a Wine session
# of its own, measures SETUP.EXE against plain programs built with the same
# flags (tests/fixtures):
#   install work, a package of 10 macros and 10 files (20 MiB) into an empty
#     menu, from the answered confirmation to the completion notice, against
#     bench_baseline (a box, the same copies, a second box) and against
#     bench_window_baseline (the same behind a progress window whose text is
#     set, bar stepped and window repainted before each copy) and against
#     the same paced (text, bar and paint only once a 16 ms frame has passed,
#     and before the last copy: the least painting that shows progress), and,
#     the floor of a safe install and its target, the same paced with each
#     file copied to a temporary name beside its target, its size compared
#     and moved into place;
#   start-up, from process creation to the first dialog, against
#     bench_window_baseline showing one box under the same Common Controls 6
#     manifest as SETUP.EXE; for comparison, against bench_baseline showing
#     one plain box, and the part of the start-up that styled controls cost.
# Each round runs every program once, in rotating order, on a machine reset
# to the state before the first install; a figure is the median over the
# rounds of the per-round ratio, printed with the times. Windows are watched
# every millisecond and answered at once. The scenario and the measuring are
# in tests/e2e/bench_test.cpp. Run it on a quiet machine: other work on the
# same cores shows in the figures.
#   scripts/bench.sh [gtest options]     SETUP_BUILD_DIR chooses the build folder
set -euo pipefail
cd "$(dirname "$0")/.."
SETUP_BUILD_JOBS=${SETUP_BUILD_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))} SETUP_BUILD_TARGET=e2e_tests \
    source scripts/build-for-tests.sh
trap wine_session_stop EXIT
wine_session_start

cd "$build"
wine e2e_tests.exe --gtest_also_run_disabled_tests --gtest_filter='Benchmark.*' "$@"
