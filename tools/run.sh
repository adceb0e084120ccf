#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh build
# The port is preset to the virtual printer: press "1" and use the tool.
exec env FP_SETTINGS="${FP_SETTINGS:-$PWD/docs/tivalo-sim.ini}" build/app/tivalo
