#!/usr/bin/env bash
# The web build's toolchain and libraries. Installs Debian's emscripten, Node and npm (and, for
# the browser tests, chromium), then builds SDL2, SDL2_image, SDL2_mixer, jsoncpp and tinyxml2 for WebAssembly
# from Debian's own source packages. Emscripten's ports would download them; this machine may have
# no internet beyond Debian's mirror. The libraries go into a cache folder outside the repository
# keyed by the versions of everything in it, so a second build reuses them.
#
# Prints nothing on stdout but the cache folder (a CMake prefix), so callers can do
#   WEB_LIBS="$(scripts/web-deps.sh)"
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Bump when the recipe below changes: a cache built by another recipe is not reused.
RECIPE=1
# The desktop build's -dev packages; their Debian sources are built here.
DEV=(libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libjsoncpp-dev libtinyxml2-dev)
PACKAGES=(emscripten chromium)

log() { echo "web-deps: $*" >&2; }


installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for pkg in "${PACKAGES[@]}"; do installed "$pkg" || missing+=("$pkg"); done
# Node runs emcc's JavaScript steps, the Node build and the page's tests; npm brings their
# browser driver. A machine may have them from elsewhere than Debian: then they are left alone.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  ab_as_root apt-get update -q >&2
  ab_as_root apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

# The cache is keyed by the source packages (name and version) of the desktop build's -dev
# packages, installed or else the candidates, and by emscripten's version.
declare -A SOURCE VERSION
source_of() {
  local pkg="$1" line
  line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "$pkg" 2>/dev/null || true)"
  if [ -z "$line" ]; then
    line="$(apt-cache show --no-all-versions "$pkg" | awk '
      /^Package:/ { p = $2 } /^Source:/ { p = $2; if ($3 ~ /^\(/) v = substr($3, 2, length($3) - 2) }
      /^Version:/ { if (v == "") v = $2 } END { print p, v }')"
  fi
  echo "$line"
}
key="r$RECIPE $(source_of emscripten)"
for dev in "${DEV[@]}"; do
  read -r SOURCE[$dev] VERSION[$dev] <<<"$(source_of "$dev")"
  if [ -z "${VERSION[$dev]}" ]; then
    log "cannot tell which source package $dev comes from"
    exit 1
  fi
  key="$key ${SOURCE[$dev]}=${VERSION[$dev]}"
done
CACHE_ROOT="${AB_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/abyssblade}"
PREFIX="$CACHE_ROOT/web-$(echo "$key" | sha1sum | cut -c1-12)"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

# Debian's source packages need a deb-src entry: the same mirrors, suites and keys as the
# machine's own Debian entries, written once into a file of our own.
SRC_LIST=/etc/apt/sources.list.d/abyssblade-src.sources
have_deb_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
  entries="$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # Stanzas are separated by blank lines; keep those of type deb, retyped to deb-src.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/(^|\n)Enabled: *no/ {
             gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list
    fi
  )"
  if [ -z "$entries" ]; then
    log "found no Debian entry in /etc/apt to derive a deb-src entry from"
    exit 1
  fi
  # A legacy one-line entry goes to a .list file, stanzas to a .sources file.
  if echo "$entries" | grep -q '^deb-src '; then SRC_LIST="${SRC_LIST%.sources}.list"; fi
  log "adding source entries in $SRC_LIST"
  echo "$entries" | ab_as_root tee "$SRC_LIST" >/dev/null
  ab_as_root apt-get update -q >&2
fi

WORK="$CACHE_ROOT/src"
BUILDS="$CACHE_ROOT/build"
mkdir -p "$WORK" "$BUILDS"
rm -rf "$PREFIX"
mkdir -p "$PREFIX"

# Unpacks the upstream tarball of source package "$1" at version "$2"; prints its folder.
fetch() {
  local lib="$1" version="$2" dir="$WORK/$1-$2"
  if [ ! -d "$dir" ]; then
    (cd "$WORK" && apt-get source --download-only -q "$lib=$version" >&2)
    local upstream="${version#*:}"
    upstream="${upstream%-*}"
    local tarball
    tarball="$(ls "$WORK/${lib}_${upstream}".orig.tar.* | head -n 1)"
    mkdir -p "$dir.tmp"
    tar -xf "$tarball" -C "$dir.tmp" --strip-components=1
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# Builds and installs one CMake project into the prefix: build SOURCE_DIR NAME CMAKE_ARGS...
build() {
  local src="$1" name="$2"
  shift 2
  log "building $name for WebAssembly"
  rm -rf "$BUILDS/$name"
  emcmake cmake -S "$src" -B "$BUILDS/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$BUILDS/$name" --parallel "$JOBS" >&2
  cmake --install "$BUILDS/$name" >&2
}

# emcc runs its JavaScript steps with node; a node that is not Debian's finds Debian's modules
# (acorn) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs"

src="$(fetch "${SOURCE[libsdl2-dev]}" "${VERSION[libsdl2-dev]}")"
build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
src="$(fetch "${SOURCE[libsdl2-image-dev]}" "${VERSION[libsdl2-image-dev]}")"
build "$src" sdl2-image \
  -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
src="$(fetch "${SOURCE[libsdl2-mixer-dev]}" "${VERSION[libsdl2-mixer-dev]}")"
build "$src" sdl2-mixer \
  -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF
src="$(fetch "${SOURCE[libjsoncpp-dev]}" "${VERSION[libjsoncpp-dev]}")"
build "$src" jsoncpp -DJSONCPP_WITH_TESTS=OFF \
  -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_EXAMPLE=OFF \
  -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
src="$(fetch "${SOURCE[libtinyxml2-dev]}" "${VERSION[libtinyxml2-dev]}")"
build "$src" tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF

rm -rf "$BUILDS"
echo "$key" >"$PREFIX/.complete"
log "libraries ready in $PREFIX"
echo "$PREFIX"
