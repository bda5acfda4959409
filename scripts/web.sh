#!/usr/bin/env bash
# Builds the game for the browser into build/web/ and serves it on 127.0.0.1 (the address is
# printed; open it in a browser). Sets up what it needs first: the desktop build's packages, a
# Release desktop build (the web build takes its generated content and icon tool), emscripten and
# the web libraries (scripts/web-deps.sh, cached outside the repository).
#   scripts/web.sh [--no-serve] [--port N]
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SERVE=1
PORT=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) SERVE=0 ;;
    --port) PORT="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--no-serve] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

"$ROOT/scripts/setup.sh"
# The desktop build whose content the page packages: AB_BUILD's folder as it is configured, else
# build/release.
NATIVE="${AB_BUILD:-$ROOT/build/release}"
if [ -f "$NATIVE/CMakeCache.txt" ]; then
  cmake --build "$NATIVE" --parallel "$JOBS"
else
  ab_build "$NATIVE" -- -DCMAKE_BUILD_TYPE=Release -DAB_TESTS=OFF -DAB_SANITIZE=OFF
fi
LIBS="$("$ROOT/scripts/web-deps.sh")"
# emcc runs its JavaScript steps with node; one that is not Debian's needs Debian's modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs"
WEB_OBJ="${AB_WEB_BUILD:-$ROOT/build/web-obj}"
SITE="$ROOT/build/web"
emcmake cmake -S "$ROOT" -B "$WEB_OBJ" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$LIBS" -DCMAKE_FIND_ROOT_PATH="$LIBS" \
  -DAB_NATIVE_BUILD="$NATIVE" -DAB_WEB_SITE="$SITE" -DAB_ASSET_DIR="$NATIVE/assets" >/dev/null
cmake --build "$WEB_OBJ" --parallel "$JOBS"
echo "web: the page is in $SITE"
[ "$SERVE" = 1 ] && exec node "$ROOT/web/serve.mjs" "$SITE" "$PORT"
exit 0
