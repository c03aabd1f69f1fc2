# Sourced by the test, stress and benchmark scripts: installs what is
# missing, configures and builds the cross tree (SETUP_BUILD_TARGET, when set,
# builds that target alone), and sets what a run needs (the build folder in
# $build, the Wine session's folder unless WINE_SESSION_DIR names one, the
# path of SETUP.EXE). Start the session with wine_session_start.
export SETUP_SOURCE_DIR=$PWD
build=${SETUP_BUILD_DIR:-$PWD/build/mingw}

scripts/install-deps.sh
cmake --preset mingw -B "$build"
cmake --build "$build" -j "${SETUP_BUILD_JOBS:-$(nproc)}" ${SETUP_BUILD_TARGET:+--target "$SETUP_BUILD_TARGET"}

export WINE_SESSION_DIR=${WINE_SESSION_DIR:-$build/wine}
source scripts/wine-session.sh
export SETUP_EXE_PATH="Z:$(echo "$build/SETUP.EXE" | tr / '\\')"
