#!/usr/bin/env bash
# Signs SETUP.EXE and ZMSCHECK.EXE (Authenticode, SHA-256) in place, with the
# author's certificate and key.
#
#   scripts/sign.sh --cert CERT --key KEY [--pass FILE] [--timestamp URL] PROGRAM...
#   scripts/sign.sh --pkcs12 BUNDLE [--pass FILE] [--timestamp URL] PROGRAM...
#
# CERT is the certificate with its chain (PEM or DER), KEY its private key;
# or BUNDLE, a PKCS#12 file with both. FILE holds the key's password, when
# it has one. With a timestamp server the signature stays valid after the
# certificate expires. scripts/release.sh calls this before it takes the
# checksums; signing a finished release would leave its checksums stale.
set -euo pipefail

usage() { sed -n '5,6p' "$0" | sed 's/^# *//' >&2; exit 2; }

cert="" key="" pkcs12="" pass="" timestamp=""
while [ $# -gt 0 ]; do
    case $1 in
        --cert) cert=${2:?}; shift 2 ;;
        --key) key=${2:?}; shift 2 ;;
        --pkcs12) pkcs12=${2:?}; shift 2 ;;
        --pass) pass=${2:?}; shift 2 ;;
        --timestamp) timestamp=${2:?}; shift 2 ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
if [ -n "$pkcs12" ]; then
    [ -z "$cert$key" ] || usage
    credentials=(-pkcs12 "$pkcs12")
else
    [ -n "$cert" ] && [ -n "$key" ] || usage
    credentials=(-certs "$cert" -key "$key")
fi
[ -z "$pass" ] || credentials+=(-readpass "$pass")
[ -z "$timestamp" ] || credentials+=(-ts "$timestamp")

[ $# -gt 0 ] || usage

command -v osslsigncode >/dev/null || {
    echo "sign.sh: osslsigncode is missing; scripts/install-deps.sh installs it" >&2; exit 1; }

for file in "$@"; do
    case $(basename "$file") in
        SETUP.EXE) description="Zentrope macro setup" ;;
        ZMSCHECK.EXE) description="Zentrope macro package checker" ;;
        *) description=$(basename "$file") ;;
    esac
    # Sign into a new file and move it over the old one only once it is
    # complete, so a failure leaves the unsigned program as it was.
    signed="$file.signing"
    rm -f "$signed"
    if ! osslsigncode sign "${credentials[@]}" -h sha256 -n "$description" \
            -in "$file" -out "$signed" >"$signed.log" 2>&1; then
        cat "$signed.log" >&2
        rm -f "$signed" "$signed.log"
        echo "sign.sh: could not sign $file" >&2
        exit 1
    fi
    rm -f "$signed.log"
    chmod --reference="$file" "$signed"
    mv "$signed" "$file"
    echo "signed $file"
done
