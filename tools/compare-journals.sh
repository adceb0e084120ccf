#!/usr/bin/env bash
# Whether two commits send the virtual printer the same commands: builds each
# in a worktree of its own, runs the Linux suite with FP_SIM_RECORD set (see
# sim/CommandRecord.h), and compares what every test's printers were handed.
# The clock's readings (dates and times in the data) are masked first, since
# they follow the wall clock. The record itself (sim/CommandRecord.*) is
# this tree's in both; a commit from before it gets the printer model's
# calls to it as they were added.
#   bash tools/compare-journals.sh BEFORE [AFTER]   (AFTER: the work tree)
# Its records, the tests' output and the differences go to $FP_COMPARE_DIR
# (default /tmp/journals).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${FP_COMPARE_DIR:-/tmp/journals}
before=$1
after=${2:-}
record() {  # record NAME SOURCE-FOLDER
  local name=$1 src=$2
  # The build folder inside the checkout, as tools/test.sh has it, so the
  # build cache serves both.
  (cd "$src" && bash tools/build.sh build >/dev/null)
  rm -rf "$out/$name" && mkdir -p "$out/$name"
  FP_SIM_RECORD="$out/$name" QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$src/build" -j "$(nproc)" --timeout 300 >"$out/$name.ctest" 2>&1 ||
    echo "compare: $name: some tests failed (see $out/$name.ctest)"
  # dd-mm-yy hh:mm[:ss] as the printer's clock writes it, and the dates of
  # reports (ddmmyy) sent beside it.
  for f in "$out/$name"/*.log; do
    sed -E -i 's/[0-9]{2}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?/<time>/g' "$f"
  done
}
mkdir -p "$out"
tree() {  # tree NAME REV: a worktree of REV, with this tree's record
  local dir="$out/src-$1"
  git -C "$root" worktree remove --force "$dir" 2>/dev/null || rm -rf "$dir"
  git -C "$root" worktree add --detach "$dir" "$2" >/dev/null
  if [ ! -f "$dir/sim/CommandRecord.h" ]; then
    # A commit from before the record: its printer model gets the calls too.
    local added
    added=$(git -C "$root" log --format=%h --diff-filter=A -- sim/CommandRecord.h | tail -1)
    git -C "$root" diff "$added^" "$added" -- sim/PrinterModel.cpp sim/PrinterModel.h | git -C "$dir" apply -
  fi
  cp "$root"/sim/CommandRecord.h "$root"/sim/CommandRecord.cpp "$dir/sim/"
  echo "$dir"
}
# FP_COMPARE_REUSE=1 keeps a record of BEFORE made by an earlier run.
if [ "${FP_COMPARE_REUSE:-0}" = 1 ] && [ -d "$out/before" ]; then :; else record before "$(tree before "$before")"; fi
if [ -n "$after" ]; then record after "$(tree after "$after")"; else record after "$root"; fi
b=$(ls "$out/before" | wc -l); a=$(ls "$out/after" | wc -l)
lines=$(cat "$out/before"/*.log | wc -l); bytes=$(cat "$out/before"/*.log | wc -c)
echo "compare: before $b records ($lines commands, $bytes bytes), after $a records"
if diff -r -q "$out/before" "$out/after" >"$out/differences"; then
  echo "compare: identical"
else
  echo "compare: they differ:"; cat "$out/differences"; exit 1
fi
