#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks its files, its computed
# dependencies and that the unpacked program runs. Usage: check_debian_package.sh BUILD_DIR
set -euo pipefail
build=$1
id=app.orvane.Desktop
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

started=$(date +%s%N)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
echo "cpack took $(( ($(date +%s%N) - started) / 1000000 )) ms"
debs=("$tmp"/out/orvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one orvane_*.deb, got: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
for f in usr/bin/orvane usr/bin/orvane-cli usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/16x16/apps/$id.png \
         usr/share/icons/hicolor/512x512/apps/$id.png usr/lib/orvane/liborvane_webengine_glue.so; do
  grep -qx "\./$f" "$tmp/files" || fail "not in the package: $f"
done
if grep -v '^\./$' "$tmp/files" | grep -v '^\./usr/' >"$tmp/outside"; then
  fail "files outside /usr: $(cat "$tmp/outside")"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# One line per dependency: "name" or "name (>= version)".
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' >"$tmp/depends"
names=$(sed 's/ .*//' "$tmp/depends")
has() { grep -qxF "$1" <<<"$names"; }
# Computed from the binaries: versioned library packages that nobody listed by hand.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6 libqt6dbus6 libqt6network6 \
           libqt6webenginecore6 libqt6keychain1; do
  has "$lib" || fail "no $lib in Depends"
  grep -q "^$lib (>= " "$tmp/depends" || fail "$lib without a version: not from shlibdeps"
done
# Loaded at run time, so named by hand.
for module in qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtwebengine; do
  has "$module" || fail "no $module in Depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

dpkg-deb -x "$deb" "$tmp/root"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/root/usr/bin/orvane" --version)
[ "$version" = "Orvane $(dpkg-deb -f "$deb" Version)" ] || fail "unpacked --version said: $version"
echo "package ok: $(basename "$deb")"
