#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the host
# unit tests under the sanitizers, the fuzz target, the cross-built tests
# under Wine, the end-to-end suite, the layering check, and the release's
# checks (reproducible, signed, versions alike).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-for-tests.sh
trap wine_session_stop EXIT
wine_session_start

# Arguments before "--" go to ctest; GoogleTest flags after it reach every
# gtest program of the run through its environment (--gtest_filter=X becomes
# GTEST_FILTER=X, --gtest_list_tests becomes GTEST_LIST_TESTS=1). A filter
# narrows what each entry runs; it does not replace an entry's own share
# (tests/common/entry_filter.h).
ctest_args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do ctest_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
for flag in "$@"; do
    case "$flag" in
        --gtest_*=*) name=${flag%%=*}; name=${name#--}
                     export "$(echo "$name" | tr '[:lower:]' '[:upper:]')=${flag#*=}" ;;
        --gtest_*) name=${flag#--}
                   export "$(echo "$name" | tr '[:lower:]' '[:upper:]')=1" ;;
        *) echo "test.sh: only --gtest_NAME=VALUE and --gtest_NAME flags may follow --, not $flag" >&2; exit 2 ;;
    esac
done

ctest --test-dir "$build" --output-on-failure -j 4 ${ctest_args[@]+"${ctest_args[@]}"}
