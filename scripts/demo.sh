#!/usr/bin/env bash
# Installs what is missing, builds, and runs SETUP.EXE on the sample package
# against a stand-in editor: install first, then the program copy left in the
# uninstall info folder is started again for the uninstall. With a display the
# dialogs are yours to answer; without one they are answered under Xvfb and a
# screenshot of each dialog is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
export SETUP_SOURCE_DIR=$PWD
build=${SETUP_BUILD_DIR:-$PWD/build/mingw}

scripts/install-deps.sh
cmake --preset mingw -B "$build" -DSETUP_HOST_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target setup stand_in_editor e2e_tests

export WINE_SESSION_DIR=$build/demo
if [ -n "${DISPLAY:-}" ]; then export SETUP_USE_DISPLAY=1; fi
source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
if [ "${SETUP_USE_DISPLAY:-0}" = 1 ]; then
    editor='C:\Zentrope'
    package='C:\SamplePackage'
    wine "$build/stand_in_editor.exe" /register "$editor"
    rm -rf "$WINEPREFIX/drive_c/SamplePackage"
    cp -r sample "$WINEPREFIX/drive_c/SamplePackage"
    cp "$build/SETUP.EXE" "$WINEPREFIX/drive_c/SamplePackage/SETUP.EXE"
    echo "Installing the sample package: answer the dialogs on your display."
    wine "$package\\SETUP.EXE"
    copy="$WINEPREFIX/drive_c/Zentrope/MACRO/Sample/SETUP.EXE"
    if [ -f "$copy" ]; then
        echo "Now the program copy in the uninstall info folder, which offers the uninstall."
        wine 'C:\Zentrope\MACRO\Sample\SETUP.EXE'
    fi
else
    shots=$build/demo/screenshots
    rm -rf "$shots"
    mkdir -p "$shots"
    E2E_SCREENSHOTS=$shots wine "$build/e2e_tests.exe" --gtest_filter='Demo.*' \
        --setup-exe="$build/SETUP.EXE" --resources="$PWD/resources" --sample="$PWD/sample"
    wine_session_stop
    trap - EXIT
    # The same dialogs, with the overwrite question and the progress window,
    # at 100, 150 and 200 % display scale: one folder per scale.
    scripts/at-display-scales.sh "$build/demo-scales" bash -c '
        mkdir -p "$0/$E2E_DPI"
        E2E_SCREENSHOTS=$0/$E2E_DPI wine "$1/e2e_tests.exe" --gtest_filter="Demo.*:DisplayScale.*" \
            --setup-exe="$1/SETUP.EXE" --resources="$2/resources" --sample="$2/sample"' \
        "$shots" "$build" "$PWD"
    # One folder per run of the program: install/, then uninstall/.
    find "$shots" -name '*.bmp' | while read -r f; do
        convert "$f" "${f%.bmp}.png" && rm -f "$f"
    done
    echo "Screenshots of every dialog: $shots"
    (cd "$shots" && find . -name '*.png' | sort)
fi
