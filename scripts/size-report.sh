#!/usr/bin/env bash
# Prints the size of the built SETUP.EXE and the DLLs it imports.
set -euo pipefail
exe=${1:-$(dirname "$0")/../build/mingw/SETUP.EXE}
echo "size: $(stat -c %s "$exe") bytes (the test run's limit: SETUP_SIZE_LIMIT in cmake/windows_tests.cmake)"
echo "imports:"
i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: /  /p'
