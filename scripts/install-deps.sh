#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only those missing.
# Quick and silent when everything is present; needs root (or sudo) otherwise.
#
#   scripts/install-deps.sh [fuzz]
set -euo pipefail

packages=(
    # native build and unit tests
    cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev libasio-dev
    # the chat server's TLS listener (OpenSSL through Asio's SSL streams)
    libssl-dev
    clang-format clang-tidy
    # cross build of the Win32 programs
    mingw-w64 g++-mingw-w64-x86-64
    # running and driving them: Wine on a private X display, and a face with Latin,
    # Greek, Cyrillic and Chinese and Japanese characters, for text of every script
    # (the screenshot's chat font, printing's fallback)
    wine wine64 xvfb xauth xdotool imagemagick fonts-wqy-microhei
    # test peers and code signing
    ncat openssl osslsigncode
    # the installer (makensis), and the server's Debian package (dpkg-shlibdeps; its
    # test runs lintian and renders the manual page with man)
    nsis dpkg-dev lintian man-db
    # the upgrade tests make their signed programs with small Python scripts
    python3
)
# scripts/fuzz.sh only ("install-deps.sh fuzz"): clang and its libFuzzer runtime
if [[ ${1:-} == fuzz ]]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ $status != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${missing[@]}" </dev/null
