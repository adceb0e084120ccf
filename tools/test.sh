#!/usr/bin/env bash
# Installs what is missing, checks that the Qt-free core and the printer model
# build for Windows (tools/check_windows.sh), builds, and runs every test;
# then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the suite once more (set FP_SKIP_SANITIZE=1 to skip that second pass
# while developing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/check_windows.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

bash tools/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

if [ "${FP_SKIP_SANITIZE:-0}" != 1 ]; then
  bash tools/build.sh build-asan -DFP_SANITIZE=ON -DFP_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
fi
