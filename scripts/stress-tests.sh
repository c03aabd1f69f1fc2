#!/usr/bin/env bash
# Usage: scripts/stress-tests.sh [RUNS]   (default 5)
#
# Looks for tests that fail at random: builds once, then runs the whole suite
# RUNS times in a row, each time as scripts/test.sh runs it (a Wine session
# of its own, then ctest), while one busy process per core loads the machine.
# No test is run again after a failure; every failure counts. Prints per test
# in how many runs it failed, then "N passed, M failed" over the runs, and
# exits non-zero when any run failed. Each run's output is kept in the build
# folder's stress/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [RUNS]" >&2
    exit 2
fi
source scripts/build-for-tests.sh

load_pids=()
start_load() {
    local i
    for ((i = 0; i < $(nproc); i++)); do
        (while :; do :; done) &
        load_pids+=("$!")
    done
}
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
}
trap 'stop_load; wine_session_stop' EXIT

logs=$build/stress
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t tests < <(ctest --test-dir "$build" -N | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p')
tests+=("(the session or ctest itself)")

# The failures of one run, one per line: "ctest-name" for a failed ctest test
# and "ctest-name<TAB>Suite.Case" for each failed case it reported.
failures_of() {
    awk '
        match($0, /Test +#[0-9]+: [^ ]+ /) {
            name = substr($0, RSTART, RLENGTH); sub(/^Test +#[0-9]+: /, "", name); sub(/ $/, "", name)
            current = name
            if ($0 ~ /\*\*\*/) print name
        }
        /^\[  FAILED  \] [^ ]+\.[^ ]+/ && current != "" {
            print current "\t" $4
        }
    ' "$1" | sort -u
}

declare -A failed_runs=()
passed=0
failed=0
start_load
echo "load: ${#load_pids[@]} busy processes"
for ((run = 1; run <= runs; run++)); do
    log=$logs/run-$run.log
    started=$SECONDS
    status=0
    {
        wine_session_start &&
            ctest --test-dir "$build" --output-on-failure -j 4
    } >"$log" 2>&1 || status=$?
    wine_session_stop
    if [ "$status" = 0 ]; then
        passed=$((passed + 1))
        echo "run $run: passed ($((SECONDS - started)) s)"
    else
        failed=$((failed + 1))
        echo "run $run: FAILED ($((SECONDS - started)) s), output in $log"
        mapfile -t failures < <(failures_of "$log")
        [ "${#failures[@]}" -gt 0 ] || failures=("(the session or ctest itself)")
        for failure in "${failures[@]}"; do
            failed_runs[$failure]=$((${failed_runs[$failure]:-0} + 1))
        done
    fi
done
stop_load

echo
echo "failed runs per test (out of $runs):"
for t in "${tests[@]}"; do
    printf '  %-40s %d\n' "$t" "${failed_runs[$t]:-0}"
    for key in "${!failed_runs[@]}"; do
        [[ "$key" == "$t"$'\t'* ]] && printf '    %-38s %d\n' "${key#*$'\t'}" "${failed_runs[$key]}"
    done | sort
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
