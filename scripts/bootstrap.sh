#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and nothing when
# everything is already there. Safe to run any number of times. Further
# packages named as arguments are installed too (the benchmarks' nsis).
set -euo pipefail

packages=(
  cmake make g++ zlib1g-dev googletest libgtest-dev libgmock-dev
  g++-mingw-w64-i686 libz-mingw-w64-dev mingw-w64-tools
  libtomlplusplus-dev nlohmann-json3-dev libcli11-dev libbenchmark-dev
  wine wine32:i386 wine64 xvfb xauth imagemagick
  clang zip unzip libssl-dev
  cups-daemon cups-client cups-filters ghostscript poppler-utils libcups2:i386 fonts-liberation2
  osslsigncode openssl
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
