#!/usr/bin/env bash
# The release as scripts/release.sh makes it, from two copies of this tree in
# two different folders, one after the other:
#   - both give byte-identical SETUP.EXE and ZMSCHECK.EXE, with no link time
#     stamp in them, and the same folder and zip, byte for byte;
#   - the folder holds what a package author receives, named with the
#     project version, and its SHA256SUMS check out;
#   - release.sh refuses a tree without the guide, a guide that names another
#     version, and a git tree with uncommitted changes, before it builds;
#   - asked to sign, it signs before it takes the checksums.
# Each release builds the two programs alone, so the test takes three short
# builds.
#
#   tests/release/release_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
name=zentrope-macro-setup-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A copy of the tree as it is now, committed or not, without build output.
copy_tree() {
    mkdir -p "$1"
    tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$1" -xf -
    if [ ! -f "$1/docs/package-guide.md" ]; then
        # Until the guide is written: a stand-in with the line the check reads.
        mkdir -p "$1/docs"
        printf '# ガイド\n\n対象: SETUP.EXE ver.%s\n' "$version" >"$1/docs/package-guide.md"
    fi
}

# release.sh in tree $1 must fail, saying $2, without building.
expect_refusal() {
    local tree=$1 says=$2 log
    log=$(SOURCE_DATE_EPOCH=1700000000 "$tree/scripts/release.sh" 2>&1) && {
        fail "release.sh went on: $says"; return; }
    grep -qF "$says" <<<"$log" || fail "release.sh failed without saying \"$says\": $log"
    [ ! -e "$tree/build/release/SETUP.EXE" ] || fail "release.sh built before refusing: $says"
}

release() {
    SOURCE_DATE_EPOCH=1700000000 "$1/scripts/release.sh" >"$1.log" 2>&1 ||
        { cat "$1.log"; fail "release.sh in $1"; return 1; }
}

first=$work/a/src
second=$work/second-folder/deeper/src
copy_tree "$first"
copy_tree "$second"

# Refusals, before any build.
mv "$first/docs/package-guide.md" "$work/guide.md"
expect_refusal "$first" "docs/package-guide.md is missing"
sed "s/^対象: SETUP\.EXE ver\..*/対象: SETUP.EXE ver.0.0/" "$work/guide.md" >"$first/docs/package-guide.md"
expect_refusal "$first" "docs/package-guide.md names ver.0.0"
mv "$work/guide.md" "$first/docs/package-guide.md"

git -C "$second" init -q
git -C "$second" add -A
git -C "$second" -c user.name=release-test -c user.email=release-test@invalid commit -q -m tree
echo >>"$second/README.md"
expect_refusal "$second" "not committed"
git -C "$second" checkout -q README.md

# Two releases, one after the other, from the two folders.
release "$first" && release "$second" || { echo "$failures failure(s)"; exit 1; }
a=$first/dist
b=$second/dist

for program in SETUP.EXE ZMSCHECK.EXE; do
    cmp "$a/$name/$program" "$b/$name/$program" ||
        fail "$program differs between the two builds"
    pe=$(od -An -tu4 -j60 -N4 "$a/$name/$program" | tr -d ' ')
    stamp=$(od -An -tu4 -j$((pe + 8)) -N4 "$a/$name/$program" | tr -d ' ')
    [ "$stamp" = 0 ] || fail "$program carries a link time stamp ($stamp)"
done
diff -r "$a" "$b" >/dev/null || fail "the release folders differ: $(diff -rq "$a" "$b" | head -5)"

expected=$(cat <<EOF
$name.zip
$name.zip.sha256
$name/SETUP.EXE
$name/SHA256SUMS
$name/ZMSCHECK.EXE
$name/package-guide.md
$(cd "$first/docs/images" && find . -type f -printf "$name/images/%P\n")
$(cd "$first/sample" && find . -type f -printf "$name/sample/%P\n")
$name/sample/SETUP.EXE
EOF
)
listed=$(cd "$a" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$listed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "the release holds other files: $(diff <(LC_ALL=C sort <<<"$expected") <(echo "$listed"))"
cmp -s "$a/$name/sample/SETUP.EXE" "$a/$name/SETUP.EXE" || fail "the sample's SETUP.EXE is not the release's"
cmp -s "$a/$name/sample/SETUP.ZMS" "$first/sample/SETUP.ZMS" || fail "the sample's SETUP.ZMS is not the tree's"
cmp -s "$a/$name/package-guide.md" "$first/docs/package-guide.md" || fail "the guide is not the tree's"
(cd "$a/$name" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check out"
[ "$(wc -l <"$a/$name/SHA256SUMS")" -eq "$(($(find "$a/$name" -type f | wc -l) - 1))" ] ||
    fail "SHA256SUMS does not list every other file"
(cd "$a" && sha256sum --quiet -c "$name.zip.sha256") || fail "the zip's checksum does not check out"

# The zip holds the folder, file for file.
mkdir "$work/unzipped"
python3 -m zipfile -e "$a/$name.zip" "$work/unzipped"
diff -r "$a/$name" "$work/unzipped/$name" >/dev/null || fail "the zip does not hold the release folder"

# Signed: the signatures are made before the checksums, and the sample's
# SETUP.EXE is the signed one.
key=$work/key
mkdir "$key"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Throwaway release test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$key/key.pem" -out "$key/cert.pem" 2>/dev/null
SOURCE_DATE_EPOCH=1700000000 "$first/scripts/release.sh" --sign-cert "$key/cert.pem" \
    --sign-key "$key/key.pem" >"$first.signed.log" 2>&1 || { cat "$first.signed.log"; fail "signed release.sh"; }
for program in SETUP.EXE ZMSCHECK.EXE sample/SETUP.EXE; do
    osslsigncode verify -CAfile "$key/cert.pem" -in "$a/$name/$program" >/dev/null 2>&1 ||
        fail "$program of the signed release does not verify"
done
(cd "$a/$name" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS of the signed release does not check out"

if [ $failures -eq 0 ]; then
    echo "release $version: reproducible, complete, signed on request, refused where it must be"
else
    echo "$failures failure(s)"
    exit 1
fi
