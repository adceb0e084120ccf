#!/usr/bin/env bash
# Makes the NSIS installer (tivalo-VERSION-win64.exe) from a Windows build,
# installs it silently under Wine, asks both installed programs for their
# version, uninstalls it silently and checks that nothing is left behind.
#   tools/windows/installer.sh WINDOWS_BUILD
set -euo pipefail
source "$(dirname "$0")/env.sh"
build=$(cd "$1" && pwd)
fp_find_qt
(cd "$build" && cpack -G NSIS >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
installer=$(ls -t "$build"/tivalo-*-win64.exe | head -1)

# A prefix of its own, so that what the installer leaves is all that changed.
export FP_WINEPREFIX=$build/wine-installer
fp_wine_env "$build"
unset WINEPATH QT_PLUGIN_PATH   # the installed programs must find everything beside them
wine cmd /c exit </dev/null >/dev/null 2>&1   # Wine's services, apart from any output read here
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path ./users/*/Temp -prune -o -print | sort)
  wine reg query 'HKLM\Software\Tivalo' 2>/dev/null || true
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tivalo' 2>/dev/null || true
}
snapshot >"$build/before-install.txt"

wine "$installer" /S
wineserver -w
dir="$WINEPREFIX/drive_c/Program Files/Tivalo"
for program in tivalo fpctl; do
  [ -f "$dir/$program.exe" ] || { echo "installer: $program.exe is not installed"; exit 1; }
  version=$(wine "$dir/$program.exe" --version 2>/dev/null | tr -d '\r')
  [ "$version" = "$program $(sed -n 's/^project(Tivalo VERSION \([0-9.]*\).*/\1/p' "$fp_root/CMakeLists.txt")" ] \
    || { echo "installer: the installed $program.exe answered '$version' to --version"; exit 1; }
done
grep -rlq Tivalo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
  || { echo "installer: no Start-menu entry"; exit 1; }
contents=$(cd "$dir" && find . -type f | sort)

wine "$dir/Uninstall.exe" /S
wineserver -w
# NSIS's uninstaller runs from a copy in the temporary folder and returns at once.
for _ in $(seq 60); do [ ! -e "$dir" ] && break; sleep 0.5; done
snapshot >"$build/after-uninstall.txt"
if ! diff "$build/before-install.txt" "$build/after-uninstall.txt"; then
  echo "installer: the uninstaller left the lines above behind"; exit 1
fi
echo "installer: $(basename "$installer") $(( $(stat -c %s "$installer") / 1024 )) KiB; installs $(echo "$contents" | wc -l) files, both programs answer, the uninstaller leaves nothing"
echo "$contents" | sed 's/^/  /'
