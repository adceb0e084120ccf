#!/usr/bin/env bash
# Start-up time and resident memory of the tool, up to the shown model
# selection window: on the offscreen platform, and under Xvfb (a real X
# server) when xvfb-run is there.
#   bash bench/startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
runs=${2:-20}
bash tools/build.sh "$dir" >/dev/null
echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$dir/bench/startup" "$dir/app/tivalo" "$runs"
if command -v xvfb-run >/dev/null; then
  echo "== Xvfb"
  env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 1024x768x24' "$dir/bench/startup" "$dir/app/tivalo" "$runs"
fi
