#!/usr/bin/env bash
# How ZMSCHECK.EXE's time grows with the length of the open-ended lists:
# builds it, then, in a Wine session of its own, checks packages with N kept
# [UnInstall Files] entries (FileNameN and UnInstallOptionN=1) and with N
# [Make Directory] folders, and prints the wall time of each check (Wine's
# start included, as a package author meets it) and the time per entry. Time
# in proportion to the file shows as a per-entry time that stays flat while N
# doubles.
#   scripts/bench-checker.sh          BENCH_CHECKER_SIZES the lengths,
#       SETUP_BUILD_DIR the build folder, BENCH_ZMSCHECK another ZMSCHECK.EXE
#       to time (an earlier build, for a before-and-after table)
set -euo pipefail
cd "$(dirname "$0")/.."
export WINE_SESSION_DIR=${SETUP_BUILD_DIR:-$PWD/build/mingw}/wine-checker
SETUP_BUILD_TARGET=zmscheck source scripts/build-for-tests.sh
trap wine_session_stop EXIT
wine_session_start

zmscheck=$(realpath "${BENCH_ZMSCHECK:-$build/ZMSCHECK.EXE}")
work=$WINEPREFIX/drive_c/bench-checker
rm -rf "$work"
mkdir -p "$work"

# A package of the kind asked for with n entries, in its own folder.
write_package() {
    local kind=$1 n=$2 folder=$work/$1-$2
    mkdir -p "$folder"
    : >"$folder/SETUP.EXE"
    echo macro >"$folder/a.mac"
    {
        printf '[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=B\r\nInternalName=KitaYuki.Bench\r\n'
        printf 'MacroVersion=1\r\nUnInstallInfoPath=\\macrodir\\Bench\\\r\n'
        printf '[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n[Group]\r\nInstallToMainGroup=yes\r\n'
        printf '[Make Directory]\r\n1=\\macrodir\\Bench\r\n'
        if [ "$kind" = folders ]; then
            awk -v n="$n" 'BEGIN { for (i = 2; i <= n + 1; ++i) printf "%d=\\macrodir\\Bench\\f%d\r\n", i, i }'
        else
            printf '[UnInstall Files]\r\n'
            awk -v n="$n" 'BEGIN { for (i = 1; i <= n; ++i) printf "FileName%d=f%d.log\r\nUnInstallOption%d=1\r\n", i, i, i }'
        fi
    } >"$folder/SETUP.ZMS"
    echo "C:\\bench-checker\\$kind-$n\\SETUP.ZMS"
}

printf '%-8s %8s %10s %14s\n' list entries seconds 'µs per entry'
for kind in kept folders; do
    for n in ${BENCH_CHECKER_SIZES:-12500 25000 50000 100000 200000}; do
        path=$(write_package "$kind" "$n")
        start=$(date +%s.%N)
        wine "$zmscheck" "$path" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        awk -v k="$kind" -v n="$n" -v s="$start" -v e="$end" \
            'BEGIN { printf "%-8s %8d %10.2f %14.1f\n", k, n, e - s, (e - s) * 1e6 / n }'
    done
done
