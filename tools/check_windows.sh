#!/usr/bin/env bash
# Builds the Qt-free core (every source of link/) and the virtual printer's
# model (every source of sim/ but the pseudo-terminal host, FpsimProcess and
# fpsim's main, which are POSIX by design, and fpsim's argument reader, which
# is the program's and reads its line with Qt) for 64-bit Windows with the
# MinGW-w64 cross compiler, and fails on POSIX-only calls and headers that
# MinGW happens to accept but Microsoft's compiler does not.
# The places in those sources allowed to name POSIX calls are the local-time
# helper link/LocalTime.*, the owner-only file link/PrivateFile.* and the
# file-place decision link/FilePlace.*, which choose per platform.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

posix_by_design='/(PtyHost|FpsimProcess|fpsim_main|FpsimArgs)\.(cpp|h)$'
seam='^link/(LocalTime|PrivateFile|FilePlace)\.(cpp|h)$'

# The folders as they are: a new source is checked without being listed here.
mapfile -t link_sources < <(find link -name '*.cpp' | sort)
mapfile -t sim_sources < <(find sim -name '*.cpp' | grep -Ev "$posix_by_design" | sort)
mapfile -t checked < <(find link sim -name '*.cpp' -o -name '*.h' | grep -Ev "$posix_by_design" | grep -Ev "$seam" | sort)

# MinGW ships unistd.h, pthread.h, dirent.h and a few POSIX functions; a
# Windows build with MSVC has none of them.
banned='#[[:space:]]*include[[:space:]]*<(unistd|pthread|dirent|termios|poll|pty|dlfcn|pwd|grp|syslog|libgen|sys/(ioctl|wait|mman|socket|select|time|resource|utsname|un|sysmacros))\.h>'
banned+='|\b(localtime_r|gmtime_r|tm_gmtoff|timegm|strerror_r|usleep|nanosleep|clock_gettime|setenv|unsetenv|getpid|getuid|geteuid)\b'
if grep -nE "$banned" "${checked[@]}"; then
  echo "check_windows: POSIX-only code above; put it behind link/LocalTime.*, link/PrivateFile.*, link/FilePlace.* or a seam of its own" >&2
  exit 1
fi

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "check_windows: x86_64-w64-mingw32-g++-posix is missing (bash tools/setup.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
join() { local IFS=';'; echo "$*"; }
cmake -S cmake/windows-core -B "$work" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE= \
  -DFP_LINK_SOURCES="$(join "${link_sources[@]/#/$root/}")" \
  -DFP_SIM_SOURCES="$(join "${sim_sources[@]/#/$root/}")" >"$work/configure.log" \
  || { cat "$work/configure.log"; exit 1; }
cmake --build "$work" -j "$(nproc)" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
if grep -q 'warning:' "$work/build.log"; then cat "$work/build.log"; fi
echo "check_windows: ${#link_sources[@]} link/ and ${#sim_sources[@]} sim/ sources build for Windows"
