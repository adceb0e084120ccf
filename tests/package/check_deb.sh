#!/usr/bin/env bash
# Builds the Debian package from a finished build directory with cpack and
# checks its file list, its control fields and the files a desktop and udev
# read. Exit 77 (skipped) on a machine without the Debian packaging tools.
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
start=$(date +%s%N)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
deb="$tmp/tivalo_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no tivalo_${version}_${arch}.deb among: $(ls "$tmp")"

# The file list: the three programs with their manual pages, the desktop
# entry, the icon, the AppStream metadata, the udev rule, the copyright, the
# changelog, fpctl's keys, the README and lintian's overrides for the system's own
# message texts, and nothing else (no tests, benchmarks,
# libraries or headers).
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/fpctl ./usr/bin/fpsim ./usr/bin/tivalo \
  ./usr/lib/udev/rules.d/70-tivalo-serial.rules ./usr/share/applications/tivalo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tivalo.svg ./usr/share/metainfo/rs.harvel.tivalo.metainfo.xml \
  ./usr/share/doc/tivalo/copyright ./usr/share/doc/tivalo/changelog.gz ./usr/share/doc/tivalo/fpctl.md \
  ./usr/share/doc/tivalo/README.md \
  ./usr/share/lintian/overrides/tivalo \
  ./usr/share/man/man1/tivalo.1.gz ./usr/share/man/man1/fpctl.1.gz ./usr/share/man/man1/fpsim.1.gz | sort)
[ "$files" = "$expected" ] || fail "files differ:"$'\n'"$files"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tivalo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# A summary line, then the long text; a CMake list joined into it would
# repeat the summary or start lines with "; ".
description=$(field Description)
[ "$(head -1 <<<"$description")" != "$(sed -n 2p <<<"$description" | sed 's/^ *//')" ] || fail "summary repeated"
! grep -q '^ *;' <<<"$description" || fail "Description holds a joined list: $description"
# Debian's descriptions are English; the Serbian one is AppStream's translation.
grep -q 'fiscal cash-register printer' <<<"$description" || fail "Description is not the English one: $description"
! grep -q 'štampač' <<<"$description" || fail "Description is in Serbian: $description"
# Computed from the programs' libraries, not written by hand.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
# The service record's font is no library: named by hand, beside them.
for lib in fonts-dejavu-core libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6network6 libqt6core5compat6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
desktop="$tmp/root/usr/share/applications/tivalo.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Tivalo' 'Exec=tivalo' 'Icon=tivalo' 'Categories=Utility;'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
# Plain keys in English, as desktops without Serbian show them; Serbian beside them.
for key in GenericName Comment Keywords; do
  grep -q "^$key=[A-Za-z]" "$desktop" || fail "desktop entry lacks an English $key"
  grep -q "^$key\[sr@latin\]=" "$desktop" || fail "desktop entry lacks $key[sr@latin]"
done
! grep -q '^[A-Za-z]*=.*[šđčćž]' "$desktop" || fail "a plain desktop key is not English"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop-file-validate"; fi
rules="$tmp/root/usr/lib/udev/rules.d/70-tivalo-serial.rules"
for dev in ttyUSB ttyACM; do
  grep -Eq "^SUBSYSTEM==\"tty\", KERNEL==\"$dev\[0-9\]\*\", TAG\+=\"uaccess\"$" "$rules" || fail "udev rule for $dev"
done
grep -q '<svg ' "$tmp/root/usr/share/icons/hicolor/scalable/apps/tivalo.svg" || fail "icon is not SVG"
for p in tivalo fpctl fpsim; do
  file -b "$tmp/root/usr/bin/$p" | grep -q 'ELF.*, stripped' || fail "$p is not a stripped program"
done
# The installed fpctl runs on its own (no build-tree library paths); each
# program says its version without a display, with the copyright that
# help2man puts into its manual page.
"$tmp/root/usr/bin/fpctl" --help | grep -q '^Usage: fpctl' || fail "installed fpctl --help"
for p in tivalo fpctl fpsim; do
  v=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$tmp/root/usr/bin/$p" --version) || fail "$p --version"
  [ "$(sed -n 1p <<<"$v")" = "$p $version" ] || fail "$p --version says: $v"
  grep -q '^Copyright (C) ' <<<"$v" || fail "$p --version has no copyright line"
  zcat "$tmp/root/usr/share/man/man1/$p.1.gz" | grep -q '^\.SH COPYRIGHT' || fail "$p(1) lacks COPYRIGHT"
done
# The manual page holds the settings keys and where files go: the README it
# names is in the package too.
man=$(zcat "$tmp/root/usr/share/man/man1/tivalo.1.gz")
for key in '\[files\] dir' '\[port\] default' '\[service\] technician' 'FPDiag_log.txt' 'README.md'; do
  grep -q "$key" <<<"$man" || fail "tivalo(1) lacks $key"
done
gzip -t "$tmp/root/usr/share/doc/tivalo/changelog.gz" || fail "changelog.gz"
zcat "$tmp/root/usr/share/doc/tivalo/changelog.gz" | head -1 | grep -q "^tivalo ($version) " || fail "changelog is not for $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$tmp/root/usr/share/doc/tivalo/copyright" || fail "copyright is not machine-readable"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/rs.harvel.tivalo.metainfo.xml" >"$tmp/as.log" 2>&1 \
    || { cat "$tmp/as.log"; fail "appstreamcli validate"; }
else
  echo "note: appstreamcli is not installed; metainfo not validated"
fi
# Debian's own checks: no error and no warning (information lines pass).
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 \
    || { cat "$tmp/lintian.log"; fail "lintian"; }
else
  echo "note: lintian is not installed; skipped"
fi
echo "ok: $(basename "$deb") $(stat -c %s "$deb") bytes, cpack ${took_ms} ms; Depends: $depends"
