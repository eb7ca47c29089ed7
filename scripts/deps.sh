#!/usr/bin/env bash
# Installs what building and testing Tavolink needs on Debian 12, skipping what is there.
# Run as root (or with sudo available). Safe to run again: a second run takes a second.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev
      g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386
      xvfb xdotool imagemagick fonts-wine python3
      rapidjson-dev libsqlite3-dev libssl-dev dpkg-dev make tcl)
for p in "${pkgs[@]}"; do have_pkg "$p" || need+=("$p"); done

if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  echo "deps: installing ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
