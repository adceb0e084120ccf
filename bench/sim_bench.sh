#!/usr/bin/env bash
# Runs the virtual printer benchmarks from a build directory (default build/)
# and prints their figures.
set -euo pipefail
dir=${1:-build}
cd "$(dirname "$0")/.."
export FP_BIN_DIR="$PWD/$dir"
"$dir/bench/sim_qt_roundtrip" "${ROUNDTRIPS:-5000}"
"$dir/bench/sim_paced_116" "${READS:-200}" 19200
"$dir/bench/bench_logo" "${UPLOADS:-3}" 19200
