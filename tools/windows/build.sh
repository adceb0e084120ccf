#!/usr/bin/env bash
# Cross-builds the tool for 64-bit Windows with MinGW-w64 against a Qt for
# MinGW (tools/windows/env.sh says where it comes from): tivalo.exe, fpctl.exe
# and every test that needs no pseudo-terminal, into build-windows/ (or $1,
# with extra CMake options after it).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$fp_root"
dir=${1:-build-windows}; shift || true
fp_find_qt || { echo "windows: $fp_qt_missing" >&2; exit 1; }
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CCACHE_IGNOREOPTIONS="-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"
fi
# -O2 as Debian's own packages (GCC's Release default, -O3, compiles slower for nothing a technician notices).
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$fp_qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$fp_root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$fp_root/tools/windows/wine-run.sh" \
  -DFP_QT_MINGW="$fp_qt" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
