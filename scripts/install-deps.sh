#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, only where it
# is missing: MinGW-w64, Wine with 32-bit support, Xvfb, the Japanese locale
# and fonts, CMake, GoogleTest sources, clang with libFuzzer, and zip,
# openssl and osslsigncode for making and signing a release.
set -euo pipefail

packages=(cmake g++ clang libclang-rt-14-dev googletest python3
          g++-mingw-w64-i686 binutils-mingw-w64-i686
          wine wine32:i386 xvfb xauth locales fonts-ipafont-gothic imagemagick
          zip openssl osslsigncode)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        sudo_if_needed dpkg --add-architecture i386
    fi
    sudo_if_needed apt-get update -qq
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "generating the ja_JP.UTF-8 locale"
    if grep -q '^# *ja_JP.UTF-8' /etc/locale.gen; then
        sudo_if_needed sed -i 's/^# *ja_JP.UTF-8/ja_JP.UTF-8/' /etc/locale.gen
    elif ! grep -q '^ja_JP.UTF-8' /etc/locale.gen; then
        echo 'ja_JP.UTF-8 UTF-8' | sudo_if_needed tee -a /etc/locale.gen >/dev/null
    fi
    sudo_if_needed locale-gen >/dev/null
fi
