#!/usr/bin/env bash
# Runs the full-disk scenarios on a small file system of their own: a tmpfs
# mounted below the build folder and mapped as a Wine drive for the run.
# Mounting needs root; elsewhere the scenarios are skipped (exit 77).
# Usage: full_disk.sh E2E_TESTS_EXE [e2e arguments...]
set -euo pipefail
exe=$1
shift
: "${WINEPREFIX:?the Wine session is not started}"
mount_point=$(dirname "$exe")/full-disk
drive_link=$WINEPREFIX/dosdevices/q:
mkdir -p "$mount_point"
if ! mount -t tmpfs -o size=2m tmpfs "$mount_point" 2>/dev/null; then
    echo "full_disk: cannot mount a small file system here; skipped"
    exit 77
fi
cleanup() {
    rm -f "$drive_link"
    umount "$mount_point" || true
}
trap cleanup EXIT
rm -f "$drive_link"
ln -s "$mount_point" "$drive_link"
# The scenarios' share of the program, which a --gtest_filter of the caller
# narrows (tests/common/entry_filter.h).
E2E_FULL_DISK_DRIVE=Q: TEST_ENTRY_FILTER='FullDisk.*' wine "$exe" "$@"
