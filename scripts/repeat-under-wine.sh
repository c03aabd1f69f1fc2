#!/usr/bin/env bash
# Usage: scripts/repeat-under-wine.sh PROGRAM [RUNS [ARGUMENTS...]]   (default 500 runs)
#
# Looks for a program that fails at random when it ends, which one run of the
# suite seldom shows: runs the built PROGRAM (a file name in the build folder,
# e.g. unit_tests.exe) RUNS times in a row in one Wine session, as ctest runs
# it, and prints how many runs passed, failed with an exit code, or were
# killed by a signal (the Wine loader itself crashing). Each failing run's
# output is kept in the build folder's repeat/ folder. Exits non-zero when
# any run did not pass.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [RUNS [ARGUMENTS...]]" >&2
    exit 2
fi
program=$1
runs=${2:-500}
shift $(($# < 2 ? $# : 2))
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 PROGRAM [RUNS [ARGUMENTS...]]" >&2
    exit 2
fi
export SETUP_SOURCE_DIR=$PWD
build=${SETUP_BUILD_DIR:-$PWD/build/mingw}
if [ ! -f "$build/$program" ]; then
    echo "$0: no $build/$program; build first (scripts/test.sh or cmake --build)" >&2
    exit 2
fi

export WINE_SESSION_DIR=$build/wine
source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start

logs=$build/repeat
rm -rf "$logs"
mkdir -p "$logs"
passed=0
failed=0
declare -A signalled=()
cd "$build"
for ((run = 1; run <= runs; run++)); do
    status=0
    wine "./$program" "$@" >"$logs/last.log" 2>&1 </dev/null || status=$?
    if [ "$status" = 0 ]; then
        passed=$((passed + 1))
        continue
    fi
    mv "$logs/last.log" "$logs/run-$run.log"
    if [ "$status" -gt 128 ]; then
        name=$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))
        signalled[$name]=$((${signalled[$name]:-0} + 1))
        echo "run $run: killed by SIG$name, output in $logs/run-$run.log"
    else
        failed=$((failed + 1))
        echo "run $run: exit code $status, output in $logs/run-$run.log"
    fi
done
rm -f "$logs/last.log"

killed=0
for name in "${!signalled[@]}"; do
    echo "killed by SIG$name: ${signalled[$name]}"
    killed=$((killed + signalled[$name]))
done
echo "$program: $runs runs, $passed passed, $failed failed, $killed killed by a signal"
[ "$passed" = "$runs" ]
