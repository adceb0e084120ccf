#!/usr/bin/env bash
# Makes the NSIS installer (tivalo-VERSION-win64.exe) from a Windows build,
# installs it silently under Wine and runs what a technician runs from the
# installed folder, with nothing else on the path: both programs' --version,
# fpctl --help, and (given the Linux build with fpsim) against the virtual
# printer on COM5: detect, a profile saved and applied under a Serbian name,
# a job (the fiscal memory dump) and then the record from two other working folders (the visit
# journal and the PDF in Documents\Tivalo), the output through a pipe and
# through Wine's console, and tivalo.exe up to its model window. Then it
# uninstalls silently and checks that nothing is left behind but the user's
# settings and files, in the files and in the registry.
#   tools/windows/installer.sh WINDOWS_BUILD [LINUX_BUILD]
set -euo pipefail
source "$(dirname "$0")/env.sh"
build=$(cd "$1" && pwd)
linux=""
[ -z "${2:-}" ] || linux=$(cd "$2" && pwd)
fp_find_qt
(cd "$build" && cpack -G NSIS >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
installer=$(ls -t "$build"/tivalo-*-win64.exe | head -1)

# A prefix of its own, so that what the installer leaves is all that changed.
export FP_WINEPREFIX=$build/wine-installer
fp_wine_env "$build"
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM FP_SETTINGS  # the installed programs must find everything beside them
wine cmd /c exit </dev/null >/dev/null 2>&1   # Wine's services, apart from any output read here
user_dir=$(ls -d "$WINEPREFIX/drive_c/users/"* | grep -v /Public | head -1)
# Wine links Documents to the Linux home folder: here it is a folder of the
# prefix, so the files the check makes stay inside it.
if [ -L "$user_dir/Documents" ]; then rm "$user_dir/Documents"; mkdir "$user_dir/Documents"; fi
files_dir="$user_dir/Documents/Tivalo"
settings_dir="$user_dir/AppData/Roaming/Tivalo"
# The user's settings and files stay after an uninstall: they are looked at
# on their own, not in the comparison. So does the user's cache folder, where
# the service book keeps the index it rebuilds by itself.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune \
    -o -path './users/*/Documents/Tivalo' -prune -o -path './users/*/AppData/Roaming/Tivalo' -prune \
    -o -path './users/*/AppData/Local/cache' -prune -o -print | sort)
  local key
  for key in 'HKLM\Software\Harvel Retail Solutions' 'HKLM\Software\Tivalo' \
             'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tivalo' 'HKCU\Software\QtProject' \
             'HKCU\Software\Harvel Retail Solutions' 'HKCU\Software\Tivalo'; do
    wine reg query "$key" /s 2>/dev/null | tr -d '\r' || true
  done
}
fail() { echo "installer: $*"; exit 1; }
dir="$WINEPREFIX/drive_c/Program Files/Tivalo"
# An install left by a check that failed half-way goes first.
if [ -f "$dir/Uninstall.exe" ]; then
  wine "$dir/Uninstall.exe" /S; wineserver -w
  for _ in $(seq 60); do [ ! -e "$dir" ] && break; sleep 0.5; done
fi
rm -rf "$files_dir" "$settings_dir"
snapshot >"$build/before-install.txt"

wine "$installer" /S
wineserver -w
version_of_tree=$(sed -n 's/^project(Tivalo VERSION \([0-9.]*\).*/\1/p' "$fp_root/CMakeLists.txt")
for program in tivalo fpctl; do
  [ -f "$dir/$program.exe" ] || fail "$program.exe is not installed"
  version=$(wine "$dir/$program.exe" --version 2>/dev/null | tr -d '\r' | sed -n 1p)  # then the copyright lines
  [ "$version" = "$program $version_of_tree" ] || fail "the installed $program.exe answered '$version' to --version"
done
menu=$(ls -d "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tivalo"* | head -1)
for link in Tivalo fpctl Uputstvo; do
  [ -f "$menu/$link.lnk" ] || fail "no Start-menu entry $link"
done
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tivalo'
wine reg query "$uninstall_key" /v EstimatedSize >/dev/null 2>&1 || fail "the uninstall entry has no EstimatedSize"
wine reg query "$uninstall_key" /v InstallLocation >/dev/null 2>&1 || fail "the uninstall entry has no InstallLocation"
contents=$(cd "$dir" && find . -type f | sort)

# fpctl.exe from the installed folder, started in FOLDER, with a bound: a box
# on Wine's screen would otherwise hold the check for ever.
fpctl_in() {
  local folder=$1; shift
  (cd "$folder" && timeout 120 wine "$dir/fpctl.exe" "$@")
}
help=$(fpctl_in /tmp --help | tr -d '\r')
grep -q 'COM5' <<<"$help" || fail "fpctl --help gives no COM port example"

run_s=0; startup=""
if [ -n "$linux" ] && [ -x "$linux/sim/fpsim" ]; then
  start=$SECONDS
  work=$(mktemp -d)
  fpsim_pid=""
  cleanup() { [ -z "$fpsim_pid" ] || kill "$fpsim_pid" 2>/dev/null || true; rm -f "$WINEPREFIX/dosdevices/com5"; rm -rf "$work"; }
  trap 'cleanup; wineserver -k 2>/dev/null || true' EXIT
  "$linux/sim/fpsim" --model AG >"$work/pty" 2>"$work/fpsim.log" &
  fpsim_pid=$!
  for _ in $(seq 100); do [ -s "$work/pty" ] && break; sleep 0.05; done
  pty=$(head -1 "$work/pty")
  [ -n "$pty" ] || { cat "$work/fpsim.log"; fail "fpsim did not start"; }
  ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"
  mkdir -p "$work/prva" "$work/druga"

  # The search through a COM port, which is no file.
  out=$(fpctl_in "$work/prva" detect COM5 | tr -d '\r') || fail "fpctl detect COM5 found no printer: $out"
  grep -q '^found=1' <<<"$out" || fail "fpctl detect COM5: $out"

  # A Serbian file name, typed as an argument, reaches the file system whole.
  name='Čačak-šđž.json'
  out=$(fpctl_in "$work/prva" --port COM5 --model AG profile save "$name" | tr -d '\r') \
    || fail "profile save $name: $out"
  [ -f "$work/prva/$name" ] || fail "profile save wrote no '$name': $(ls "$work/prva")"
  grep -q "Čačak-šđž.json" <<<"$out" || fail "the output through a pipe is not UTF-8: $out"
  out=$(fpctl_in "$work/prva" --port COM5 --model AG profile apply "$name" | tr -d '\r') \
    || fail "profile apply $name: $out"
  # Through Wine's console (a terminal): the letters arrive whole, whatever its code page.
  out=$(cd "$work/prva" && LANG=C.UTF-8 timeout 120 script -qec \
        "wine '$dir/fpctl.exe' --port COM5 --model AG profile save 'Šabac-ćž.json'" /dev/null | tr -d '\r') \
    || fail "profile save in the console: $out"
  grep -q "Šabac-ćž.json" <<<"$out" || fail "the console shows the letters garbled: $out"

  # A job in one folder, the record in another: one files folder, Documents\Tivalo.
  out=$(fpctl_in "$work/prva" --port COM5 --model AG dump-fm | tr -d '\r') || fail "dump-fm: $out"
  # key=value output doubles a backslash.
  grep -q '^file=C:\\\\users\\\\.*\\\\Documents\\\\Tivalo\\\\AG' <<<"$out" || fail "the dump is not in Documents\\Tivalo: $out"
  ls "$files_dir"/Poseta_*.txt >/dev/null 2>&1 || fail "the visit journal is not in Documents\\Tivalo"
  out=$(fpctl_in "$work/druga" --port COM5 --model AG --shop 'Radnja, Čačak' record | tr -d '\r') \
    || fail "fpctl record: $out"
  grep -q '^actions=[1-9]' <<<"$out" || fail "the record from another folder misses the visit: $out"
  grep -q '^file=C:\\\\users\\\\.*\\\\Documents\\\\Tivalo\\\\.*\.pdf$' <<<"$out" || fail "the record is not in Documents\\Tivalo: $out"
  pdf=$(ls "$files_dir"/*.pdf | head -1)
  [ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "the record is no PDF"
  stray=$(find "$work/prva" "$work/druga" -type f ! -name '*.json')
  [ -z "$stray" ] || fail "files in the working folders: $stray"
  wineserver -k; kill "$fpsim_pid"; wait "$fpsim_pid" 2>/dev/null || true; fpsim_pid=""
  run_s=$((SECONDS - start))

  # The windows program up to its model window, on Wine's own display driver.
  t0=$(date +%s%N)
  shown=$(cd /tmp && TIVALO_STARTUP_PROBE=1 timeout 120 wine "$dir/tivalo.exe" 2>/dev/null | tr -d '\r')
  startup=$(( ($(date +%s%N) - t0) / 1000000 ))
  grep -q '^shown' <<<"$shown" || fail "tivalo.exe did not show its model window: $shown"
  wineserver -w
fi
for key in 'HKCU\Software\QtProject' 'HKCU\Software\Tivalo'; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "the programs wrote $key into the registry"
done

wine "$dir/Uninstall.exe" /S
wineserver -w
# NSIS's uninstaller runs from a copy in the temporary folder and returns at once.
for _ in $(seq 60); do [ ! -e "$dir" ] && break; sleep 0.5; done
snapshot >"$build/after-uninstall.txt"
if ! diff "$build/before-install.txt" "$build/after-uninstall.txt"; then
  fail "the uninstaller left the lines above behind"
fi
[ -z "$linux" ] || ls "$files_dir"/Poseta_*.txt >/dev/null 2>&1 || fail "the uninstaller took the user's files"
echo "installer: $(basename "$installer") $(( $(stat -c %s "$installer") / 1024 )) KiB; installs $(echo "$contents" | wc -l) files, both programs answer, the uninstaller leaves nothing but the user's files"
[ -z "$startup" ] || echo "installer: from the installed folder through COM5: detect, profile save/apply with a Serbian name, console and pipe output, a job and the record from two other folders in ${run_s} s; tivalo.exe to its model window in ${startup} ms"
echo "$contents" | sed 's/^/  /'
