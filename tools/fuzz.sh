#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with ASan and UBSan) and runs
# each for the given number of seconds (default 600), printing executions and
# crashes. Usage: tools/fuzz.sh [seconds] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
secs=${1:-600}; shift || true
targets=("$@"); [ ${#targets[@]} -gt 0 ] || targets=(fpsend getfield clock)
out=build-fuzz
# The targets and what they link are the build's own (FP_FUZZ in CMake).
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DFP_FUZZ=ON -DFP_BENCH=OFF >/dev/null || exit 1
cmake --build "$out" --target "${targets[@]/#/fuzz_}" || exit 1
status=0
for t in "${targets[@]}"; do
  work="$out/corpus_$t"; mkdir -p "$work" "$out/crashes_$t"
  log="$out/fuzz_$t.log"
  "$out/tests/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="$out/crashes_$t/" \
    "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  crashes=$(ls "$out/crashes_$t" | wc -l)
  echo "fuzz_$t: ${secs}s, executions ${execs:-?}, crashes $crashes (exit $rc)"
  [ "$rc" = 0 ] && [ "$crashes" = 0 ] || status=1
done
exit $status
