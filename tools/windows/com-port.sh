#!/usr/bin/env bash
# The serial path for real: fpctl.exe under Wine reaches the virtual printer
# (fpsim on a pseudo-terminal) through COM5, a link in the Wine prefix, so the
# exchange goes through Qt's Windows serial backend and Wine's serial layer;
# the printer search, by fpctl detect and in process, finds it there.
# The same jobs run with the Linux fpctl; what the printer received in the
# two runs must be the same, byte for byte.
#   tools/windows/com-port.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
source "$(dirname "$0")/env.sh"
linux=$(cd "$1" && pwd); windows=$(cd "$2" && pwd)
fp_find_qt
fp_wine_env "$windows"
work=$(mktemp -d)
fpsim_pid=""
cleanup() { [ -z "$fpsim_pid" ] || kill "$fpsim_pid" 2>/dev/null || true; rm -f "$WINEPREFIX/dosdevices/com5"; rm -rf "$work"; }
trap cleanup EXIT
cp "$fp_root/tools/windows/profile.json" "$work/"
printf '[files]\ndir=%s\n' "$work" >"$work/tivalo.ini"
export FP_SETTINGS=$work/tivalo.ini

# run NAME PORT FPCTL...: one fpsim for the jobs, its journal in $work/NAME.journal.
run() {
  local name=$1 port=$2; shift 2
  "$linux/sim/fpsim" --model AG --journal "$work/$name.journal" >"$work/$name.pty" 2>"$work/$name.fpsim" &
  fpsim_pid=$!
  for _ in $(seq 100); do [ -s "$work/$name.pty" ] && break; sleep 0.05; done
  local pty; pty=$(head -1 "$work/$name.pty")
  [ -n "$pty" ] || { echo "com-port: fpsim did not start"; cat "$work/$name.fpsim"; exit 1; }
  [ "$port" != COM5 ] || ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"
  [ "$port" = COM5 ] || port=$pty
  local jobs=("detect $port" "identify" "raw 62" "status" "raw 90 1" "dump-fm $name-fm.bin" "profile apply profile.json")
  for job in "${jobs[@]}"; do
    # shellcheck disable=SC2086
    (cd "$work" && "$@" --port "$port" --model AG $job) >>"$work/$name.out" 2>&1 \
      || { echo "com-port: $name: fpctl $job failed"; cat "$work/$name.out"; exit 1; }
  done
  # The search in process, through the same port: on Windows a COM port, no file.
  local search=("$linux/tests/test_platform")
  [ "$port" != COM5 ] || search=(wine "$windows/tests/test_platform.exe")
  (cd "$work" && FP_SEARCH_PORT=$port QT_QPA_PLATFORM=offscreen "${search[@]}" --gtest_filter='PrinterSearchOnAPort.*') \
    >>"$work/$name.out" 2>&1 || { echo "com-port: $name: the search test failed"; cat "$work/$name.out"; exit 1; }
  grep -q '\[  PASSED  \] 1 test' "$work/$name.out" || { echo "com-port: $name: the search test did not run"; cat "$work/$name.out"; exit 1; }
  # Wine's server took the pseudo-terminal for its controlling terminal: it
  # ends before the printer does, or the hang-up makes it print its object
  # tree (thousands of lines) into the log.
  [ "$port" != COM5 ] || wineserver -k
  kill "$fpsim_pid"; wait "$fpsim_pid" || true; fpsim_pid=""
}

start=$SECONDS
run linux /dev/pts "$linux/tools/fpctl"
linux_s=$((SECONDS - start)); start=$SECONDS
run wine COM5 wine "$windows/tools/fpctl.exe"
wine_s=$((SECONDS - start))

if ! cmp -s "$work/linux.journal" "$work/wine.journal"; then
  echo "com-port: the printer received different commands through COM5 under Wine:"
  diff "$work/linux.journal" "$work/wine.journal" | head -20
  exit 1
fi
if ! cmp -s "$work/linux-fm.bin" "$work/wine-fm.bin"; then
  echo "com-port: the fiscal memory dumps differ"; exit 1
fi
echo "com-port: $(wc -l <"$work/linux.journal") commands, $(stat -c %s "$work/linux.journal") journal bytes, the same under Wine through COM5 as on Linux (jobs: ${linux_s}s on Linux, ${wine_s}s under Wine)"
