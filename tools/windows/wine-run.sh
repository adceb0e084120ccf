#!/usr/bin/env bash
# Runs a cross-built program under Wine with the Qt and MinGW DLLs found
# (CTest's emulator for the Windows build). Needs an X display: Wine opens
# hidden windows even for Qt's offscreen platform, so run CTest under xvfb-run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
fp_find_qt >/dev/null || { echo "wine-run: $fp_qt_missing" >&2; exit 1; }
exe=$1; shift
build=$(cd "$(dirname "$exe")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
fp_wine_env "$build"
exec wine "$exe" "$@"
