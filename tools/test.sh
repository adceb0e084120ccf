#!/usr/bin/env bash
# Installs what is missing, checks that the Qt-free core and the printer model
# avoid POSIX-only calls (tools/check_windows.sh), builds, and runs every test;
# then the Windows stage (tools/windows/test.sh: cross build, the tests under
# Wine, the COM-port path, the installer; skipped with the reason when there is
# no Qt for MinGW); then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite once more. FP_SKIP_WINDOWS=1
# and FP_SKIP_SANITIZE=1 skip those two while developing.
# The three builds compile each library and test program in unity batches and
# keep only line tables in the tests' debug information (the CMake option
# FP_FAST_BUILD, on unless -DFP_FAST_BUILD=OFF: cmake/FastBuild.cmake); ccache
# speeds up a rebuild where it is installed, and is not needed. Each stage
# prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
stage() { echo "test: $1 took $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }
stage_start=$SECONDS
bash tools/setup.sh
bash tools/check_windows.sh
stage "setup and the core check"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

bash tools/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
stage "the Linux build and suite"

if [ "${FP_SKIP_WINDOWS:-0}" != 1 ]; then
  bash tools/windows/test.sh build
  stage "the Windows stage"
fi

if [ "${FP_SKIP_SANITIZE:-0}" != 1 ]; then
  bash tools/build.sh build-asan -DFP_SANITIZE=ON -DFP_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
  stage "the sanitizer build and suite"
fi
