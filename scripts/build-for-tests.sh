# Sourced by scripts/test.sh and scripts/stress-tests.sh: installs what is
# missing, configures and builds the cross tree with its host sub-builds, and
# sets what the test run needs (the build folder in $build, the Wine session's
# folder, the path of SETUP.EXE). Start the session with wine_session_start.
export SETUP_SOURCE_DIR=$PWD
build=${SETUP_BUILD_DIR:-$PWD/build/mingw}

scripts/install-deps.sh
cmake --preset mingw -B "$build"
cmake --build "$build" -j "${SETUP_BUILD_JOBS:-$(nproc)}"

export WINE_SESSION_DIR=$build/wine
source scripts/wine-session.sh
export SETUP_EXE_PATH="Z:$(echo "$build/SETUP.EXE" | tr / '\\')"
