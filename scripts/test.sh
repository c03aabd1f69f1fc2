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

ctest --test-dir "$build" --output-on-failure -j 4 "$@"
