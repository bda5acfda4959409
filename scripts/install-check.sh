#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a packager and a player get: the
# files in their places, a desktop entry and metadata that validate, and a binary that starts
# from there and finds its content. Run by ctest: install-check.sh BUILD_DIR APP_ID
set -euo pipefail
BUILD="$1"
APP_ID="$2"
PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/abyssblade-install.XXXXXX")"
trap 'rm -rf "$PREFIX"' EXIT

fail() { echo "install-check: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null

for f in bin/abyssblade share/abyssblade/assets/Xml/data.json \
  "share/applications/$APP_ID.desktop" "share/metainfo/$APP_ID.metainfo.xml" \
  "share/icons/hicolor/256x256/apps/$APP_ID.png"; do
  [ -e "$PREFIX/$f" ] || fail "missing $f"
done

# A real 256x256 PNG: the signature, then the header's width and height.
icon="$PREFIX/share/icons/hicolor/256x256/apps/$APP_ID.png"
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "icon is no PNG"
[ "$(head -c 24 "$icon" | tail -c 8 | od -An -tx1 | tr -d ' \n')" = 0000010000000100 ] ||
  fail "icon is not 256x256"

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$PREFIX/share/applications/$APP_ID.desktop"
else
  echo "install-check: desktop-file-validate is missing; the desktop entry is not validated" >&2
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net --no-color "$PREFIX/share/metainfo/$APP_ID.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"
else
  echo "install-check: appstreamcli is missing; the metadata is not validated" >&2
fi

# From another folder, with no hint where the content is: it must find it next to itself.
out="$(cd / && env -u AB_ASSETS "$PREFIX/bin/abyssblade" --headless --frames 60 \
  --save-dir "$PREFIX/save" 2>&1)" || fail "the installed game failed: $out"
case "$out" in
  *"content: $PREFIX/share/abyssblade/assets"*) ;;
  *) fail "the installed game did not take the content installed with it: $out" ;;
esac
echo "$out" | grep -q "headless: frames=60 missing pictures=0 frames=0 glyphs=0 sounds=0" ||
  fail "the installed game did not run cleanly: $out"
echo "install-check: installed and started from $PREFIX"
