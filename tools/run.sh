#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh build
# The port is preset to the virtual printer: press "1" and use the tool.
export FP_SETTINGS="${FP_SETTINGS:-$PWD/docs/tivalo-sim.ini}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here; starting the tool on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s '-screen 0 1024x768x24' build/app/tivalo
fi
exec build/app/tivalo
