#!/usr/bin/env bash
# The Windows stage of the test command: the cross build, the tests under
# Wine, the COM-port path and the installer. Skipped, with the reason, when
# there is no Qt for MinGW (tools/windows/env.sh).
#   tools/windows/test.sh LINUX_BUILD   (the Linux build with fpsim and fpctl)
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$fp_root"
linux=${1:-build}
dir=build-windows
if ! fp_find_qt; then
  echo "windows: stage skipped: $fp_qt_missing"
  exit 0
fi
# Wine opens windows of its own even for Qt's offscreen platform.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
t0=$SECONDS
bash tools/windows/build.sh "$dir"
t1=$SECONDS
fp_wine_env "$PWD/$dir"
wineserver -p   # one server for the whole stage: each program starts faster
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and live on with the
# server; started here, they do not hold a test's output open for CTest.
wine cmd /c exit </dev/null >/dev/null 2>&1
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 900
passed=$(grep -ho '\[  PASSED  \] [0-9]* test' "$dir/Testing/Temporary/LastTest.log" | awk '{s+=$4} END {print s+0}')
t2=$SECONDS
bash tools/windows/com-port.sh "$linux" "$dir"
t3=$SECONDS
bash tools/windows/installer.sh "$dir" "$linux"
t4=$SECONDS
echo "windows: cross build $((t1 - t0)) s; $passed tests passed under Wine in $((t2 - t1)) s; COM port $((t3 - t2)) s; installer $((t4 - t3)) s"
