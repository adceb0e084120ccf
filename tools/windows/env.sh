# Sourced by the Windows scripts: finds the Qt for MinGW and sets what Wine
# needs to run the cross-built programs from the build folder.
#
# FP_QT_MINGW      a Qt 6 for x86_64-w64-mingw32 (folder with lib/cmake/Qt6);
#                  when unset, the archive below is unpacked once into the cache
# FP_QT_MINGW_ARCHIVE  default ../shared/qt6-mingw/qt6-mingw-6.4.2.tar.zst
# FP_WINEPREFIX    the Wine prefix the tests use (default: <build>/wine, made once)

fp_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fp_cache=${XDG_CACHE_HOME:-$HOME/.cache}/tivalo

# Sets fp_qt to a usable Qt for MinGW, or fp_qt_missing to the reason there is none.
fp_find_qt() {
  fp_qt=""; fp_qt_missing=""
  if [ -n "${FP_QT_MINGW:-}" ]; then
    if [ -f "$FP_QT_MINGW/lib/cmake/Qt6/qt.toolchain.cmake" ]; then fp_qt=$FP_QT_MINGW; return 0; fi
    fp_qt_missing="FP_QT_MINGW=$FP_QT_MINGW holds no lib/cmake/Qt6/qt.toolchain.cmake"; return 1
  fi
  local archive=${FP_QT_MINGW_ARCHIVE:-$fp_root/../shared/qt6-mingw/qt6-mingw-6.4.2.tar.zst}
  # Unpacked once per archive name: a clone elsewhere uses the same cache.
  local unpacked=$fp_cache/$(basename "$archive" .tar.zst)
  if [ -f "$unpacked/.complete" ]; then fp_qt=$unpacked/qt6-mingw; return 0; fi
  if [ ! -f "$archive" ]; then
    fp_qt_missing="no Qt for MinGW: $archive is not there and FP_QT_MINGW is not set"; return 1
  fi
  rm -rf "$unpacked" && mkdir -p "$unpacked"
  tar -C "$unpacked" --zstd -xf "$archive" || { fp_qt_missing="$archive does not unpack"; return 1; }
  [ -f "$unpacked/qt6-mingw/lib/cmake/Qt6/qt.toolchain.cmake" ] || { fp_qt_missing="$archive holds no qt6-mingw/lib/cmake/Qt6"; return 1; }
  touch "$unpacked/.complete"
  fp_qt=$unpacked/qt6-mingw
}

# The MinGW runtime DLLs the programs need beside Qt's.
fp_mingw_runtime_dirs() {
  echo "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  echo /usr/x86_64-w64-mingw32/lib
}

# Wine's environment for running programs out of a build folder ($1).
fp_wine_env() {
  local build=$1 path="" d
  export WINEPREFIX=${FP_WINEPREFIX:-$build/wine}
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono and no Gecko: nothing here needs them, and asking costs a dialog.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  for d in "$fp_qt/bin" $(fp_mingw_runtime_dirs); do path+="Z:${d//\//\\};"; done
  export WINEPATH=${path%;}
  export QT_PLUGIN_PATH="Z:${fp_qt//\//\\}\\plugins"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
}
