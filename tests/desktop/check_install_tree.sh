#!/usr/bin/env bash
# Installs the built app into a temporary prefix and checks what the desktop reads
# there with Debian's validators. Usage: check_install_tree.sh BUILD_DIR
set -euo pipefail
build=$1
id=app.orvane.Desktop
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/orvane bin/orvane-cli share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
  [ -e "$tmp/usr/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$tmp/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no ${size}px icon"
  file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon: $(file "$png")"
done

desktop-file-validate "$tmp/usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$tmp/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo"
grep -q "^Icon=$id\$" "$tmp/usr/share/applications/$id.desktop" || fail "the entry names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$tmp/usr/share/metainfo/$id.metainfo.xml" \
  || fail "the metainfo launches another entry"

# Answers without a display, from the installed place.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/usr/bin/orvane" --version)
[[ $version =~ ^Orvane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $version"
grep -q "release version=\"${version#Orvane }\"" "$tmp/usr/share/metainfo/$id.metainfo.xml" \
  || fail "the metainfo has no release for $version"
# The web engine is loaded with the first web view, not at start: the app does not
# link it, and the one library that does is installed where the app looks for it.
if readelf -d "$tmp/usr/bin/orvane" | grep NEEDED | grep -i webengine; then
  fail "orvane links the web engine"
fi
glue_dir=$(cat "$build/webengine_glue_dir.txt")
[ -f "$tmp/usr/bin/$glue_dir/liborvane_webengine_glue.so" ] || fail "the web engine glue is not in bin/$glue_dir"
echo "install tree ok: $version"
