#!/usr/bin/env bash
# Builds the release from a clean tree and puts it into dist/:
#
#   dist/zentrope-macro-setup-VERSION/
#       SETUP.EXE, ZMSCHECK.EXE      the two programs
#       package-guide.md             the package author's guide
#       images/                      the guide's pictures of the dialogs
#       sample/                      the sample package as a user receives it:
#                                    SETUP.ZMS and SETUP.EXE side by side
#       SHA256SUMS                   for `sha256sum -c SHA256SUMS`
#   dist/zentrope-macro-setup-VERSION.zip         the folder above, zipped
#   dist/zentrope-macro-setup-VERSION.zip.sha256
#
#   scripts/release.sh [--sign-cert CERT --sign-key KEY | --sign-pkcs12 BUNDLE] [--sign-pass FILE] [--sign-timestamp URL]
#
# VERSION is the CMake project version. The build is a fresh one of the
# programs alone, in build/release; the same commit gives the same bytes
# (file times come from the commit, or from SOURCE_DATE_EPOCH when set), so
# anyone can rebuild a release and compare. With a certificate the programs
# are signed (scripts/sign.sh) before the checksums are taken; a signed
# release differs from a rebuild by its signatures and so its checksums.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sign=()
while [ $# -gt 0 ]; do
    case $1 in
        --sign-cert) sign+=(--cert "${2:?}"); shift 2 ;;
        --sign-key) sign+=(--key "${2:?}"); shift 2 ;;
        --sign-pkcs12) sign+=(--pkcs12 "${2:?}"); shift 2 ;;
        --sign-pass) sign+=(--pass "${2:?}"); shift 2 ;;
        --sign-timestamp) sign+=(--timestamp "${2:?}"); shift 2 ;;
        *) sed -n '13p' "$0" | sed 's/^# *//' >&2; exit 2 ;;
    esac
done

fail() { echo "release.sh: $*" >&2; exit 1; }

# A release is made from what is committed, nothing else.
if [ "$(git rev-parse --show-toplevel 2>/dev/null || true)" = "$root" ]; then
    [ -z "$(git status --porcelain)" ] ||
        fail "the tree has changes that are not committed; commit or stash them first"
    epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
else
    epoch=${SOURCE_DATE_EPOCH:?release.sh: outside a git tree, set SOURCE_DATE_EPOCH to the release time}
fi
[ -f docs/package-guide.md ] ||
    fail "docs/package-guide.md is missing: the release ships the package author's guide"

scripts/install-deps.sh
command -v zip >/dev/null || fail "zip is missing; scripts/install-deps.sh installs it"

build=$root/build/release
rm -rf "$build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; fail "cmake could not configure $build"; }
version=$(cat "$build/setup_version.txt")
cmake -DSOURCE_DIR="$root" -DVERSION="$version" -DREQUIRE_GUIDE=ON -P cmake/check_version.cmake
# The linker would take SOURCE_DATE_EPOCH for the time stamp it is told not
# to write; keep it out, so a rebuild shows that no time gets in.
env -u SOURCE_DATE_EPOCH cmake --build "$build" -j 8 --target setup zmscheck

name=zentrope-macro-setup-$version
dist=$root/dist
out=$dist/$name
rm -rf "$dist"
mkdir -p "$out/sample"
cp "$build/SETUP.EXE" "$build/ZMSCHECK.EXE" "$out/"
cp docs/package-guide.md "$out/"
cp -R docs/images "$out/"
cp -R sample/. "$out/sample/"
[ ${#sign[@]} -eq 0 ] || scripts/sign.sh "${sign[@]}" "$out/SETUP.EXE" "$out/ZMSCHECK.EXE"
cp "$out/SETUP.EXE" "$out/sample/SETUP.EXE"

# Same bytes, same times and the same order every time: the zip is
# reproducible too.
find "$out" -type d -exec chmod 755 {} +
find "$out" -type f -exec chmod 644 {} +
chmod 755 "$out/SETUP.EXE" "$out/ZMSCHECK.EXE" "$out/sample/SETUP.EXE"
(cd "$out" && find . -type f ! -name SHA256SUMS -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 sha256sum >SHA256SUMS)
find "$out" -exec touch -h -d "@$epoch" {} +
(cd "$dist" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -q "$name.zip" -@)
(cd "$dist" && sha256sum "$name.zip" >"$name.zip.sha256")

echo "release $version in ${out#"$root"/}/ and ${dist#"$root"/}/$name.zip"
