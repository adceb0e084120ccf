#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and
# the Debian package (cpack: dpkg-shlibdeps, file, strip; help2man for the
# manual pages; lintian and appstreamcli check the package) need, when one is
# missing, and what the Windows stage needs: the MinGW-w64 cross compiler,
# GoogleTest's sources, Wine to run the programs and tests, NSIS for the
# installer, zstd to unpack the Qt for MinGW. Safe to run again.
set -euo pipefail
pkgs=(cmake ninja-build g++ make pkg-config
      qt6-base-dev qt6-serialport-dev qt6-5compat-dev libgl-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev
      g++-mingw-w64-x86-64-posix googletest wine wine64 nsis zstd
      xvfb xauth fonts-dejavu-core poppler-utils
      dpkg-dev file binutils
      lintian appstream help2man)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
