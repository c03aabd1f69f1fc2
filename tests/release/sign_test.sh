#!/usr/bin/env bash
# Signs copies of SETUP.EXE and ZMSCHECK.EXE with scripts/sign.sh and a
# throwaway self-signed certificate, and checks the signatures against that
# certificate: each verifies, and a copy changed by one byte no longer does.
# The signed programs stay in OUT for the run that shows they still work.
#
#   tests/release/sign_test.sh OUT SETUP.EXE ZMSCHECK.EXE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?OUT}
setup=${2:?SETUP.EXE}
zmscheck=${3:?ZMSCHECK.EXE}

for tool in openssl osslsigncode; do
    command -v $tool >/dev/null || { echo "$tool is missing; scripts/install-deps.sh installs it" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/key"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Throwaway release test signer" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$out/key/key.pem" -out "$out/key/cert.pem" 2>"$out/key/openssl.log"
cp "$setup" "$out/SETUP.EXE"
cp "$zmscheck" "$out/ZMSCHECK.EXE"
"$root/scripts/sign.sh" --cert "$out/key/cert.pem" --key "$out/key/key.pem" "$out/SETUP.EXE" "$out/ZMSCHECK.EXE"

failed=0
verify() { osslsigncode verify -CAfile "$out/key/cert.pem" -in "$1" >"$1.verify.log" 2>&1; }
for program in SETUP.EXE ZMSCHECK.EXE; do
    if ! verify "$out/$program"; then
        cat "$out/$program.verify.log"
        echo "FAIL: the signature of $program does not verify against its certificate"
        failed=1
    fi
    # One byte of the code changed: the signature must no longer hold.
    tampered="$out/tampered-$program"
    cp "$out/$program" "$tampered"
    byte=$(od -An -tu1 -j1024 -N1 "$tampered" | tr -d ' ')
    printf "\\$(printf '%03o' $((byte ^ 0xFF)))" | dd of="$tampered" bs=1 seek=1024 conv=notrunc status=none
    cmp -s "$tampered" "$out/$program" && { echo "FAIL: the tampered copy is unchanged"; failed=1; }
    if verify "$tampered"; then
        echo "FAIL: $program changed after signing still verifies"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "both programs signed; the signatures verify against the certificate"
exit $failed
