#!/usr/bin/env bash
# check-test-filter.sh BUILD_FOLDER
# Shows that a GoogleTest filter given as scripts/test.sh gives it (in
# GTEST_FILTER) narrows every gtest entry of the suite to the tests it names,
# that the cut points run in e2e_cut_points alone, and that every entry has
# a TIMEOUT. Each entry is run through ctest, as the test run runs it,
# listing its tests instead of running them (GTEST_LIST_TESTS).
set -euo pipefail
build=${1:?usage: check-test-filter.sh BUILD_FOLDER}

status=0
fail() { echo "gtest_filter_reaches: $*"; status=1; }

# Every entry has a TIMEOUT: a run that hangs fails with its name.
while read -r entry; do
    fail "the entry $entry has no TIMEOUT"
done < <(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if not any(p["name"] == "TIMEOUT" for p in test.get("properties", [])):
        print(test["name"])')

# The entries that run gtest programs under Wine, and those that do not
# (`native` runs the host's unit tests in a ctest of its own, which hides
# their output; they read GTEST_FILTER as they are started). An entry in
# neither list fails the check, so a new one is not forgotten.
gtest_entries="wine_unit_tests wine_platform_tests e2e_tests e2e_cut_points e2e_full_disk
    e2e_unprivileged display_scales signed_programs_run"
other_entries="native fuzz product_size layering map_names_exist gtest_filter_reaches
    version_named_alike sign_programs release_reproducible changes_through_hook logon_script"

# shown LIST: how many tests, and the first few.
shown() {
    local count
    count=$(grep -c . <<<"$1" || true)
    echo "$count tests ($(head -n 3 <<<"$1" | tr '\n' ' ')...)"
}

# listed ENTRY [FILTER]: the tests the entry would run with that filter, one
# Suite.Name a line, sorted, once each (display_scales lists them once per
# scale). The fixtures' set-up entries are not run.
listed() {
    local entry=$1 output
    if ! output=$(env -u GTEST_FILTER GTEST_LIST_TESTS=1 ${2+"GTEST_FILTER=$2"} \
        ctest --test-dir "$build" -R "^$entry\$" -FA '.*' -V 2>&1); then
        echo "$output"
        fail "$entry failed to list its tests"
        return 0
    fi
    sed -E 's/^[0-9]+: //' <<<"$output" | awk '
        /^[A-Za-z_][A-Za-z0-9_\/]*\.$/ { suite = $0; next }
        suite != "" && /^  [A-Za-z_][A-Za-z0-9_\/]*( |$)/ { print suite $1; next }
        { suite = "" }' | sort -u
}

for entry in $(ctest --test-dir "$build" -N | sed -nE 's/^ *Test +#[0-9]+: ([^ ]+).*/\1/p'); do
    [[ " $(echo $gtest_entries $other_entries) " == *" $entry "* ]] ||
        fail "the entry $entry is in neither of this script's lists"
done

declare -A all=()
for entry in $gtest_entries; do
    all[$entry]=$(listed "$entry")
    if [ -z "${all[$entry]}" ]; then
        [ "$entry" = e2e_full_disk ] && [ "$(id -u)" -ne 0 ] && continue  # skipped without root
        fail "$entry lists no test"
        continue
    fi
    one=$(tail -n 1 <<<"${all[$entry]}")
    got=$(listed "$entry" "$one")
    [ "$got" = "$one" ] || fail "$entry with GTEST_FILTER=$one lists $(shown "$got")"
done

# The cut points (the suites CutPoints and CutPointsQuiet) in their own
# entry and nowhere else.
if grep -q '^CutPoints' <<<"${all[e2e_tests]}"; then fail "e2e_tests lists cut points"; fi
if grep -qv '^CutPoints' <<<"${all[e2e_cut_points]}"; then fail "e2e_cut_points lists other tests"; fi
got=$(listed e2e_tests 'CutPoints*')
[ -z "$got" ] || fail "e2e_tests with GTEST_FILTER=CutPoints* lists $(shown "$got")"
# The README's own example: the scenarios whose suite starts with Install.
want=$(grep '^Install' <<<"${all[e2e_tests]}" || true)
got=$(listed e2e_tests 'Install*')
[ -n "$want" ] && [ "$got" = "$want" ] || fail "e2e_tests with GTEST_FILTER=Install* lists $(shown "$got")"

[ $status -eq 0 ] && echo "gtest_filter_reaches: a filter narrows each of: $(echo $gtest_entries)"
exit $status
