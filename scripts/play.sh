#!/usr/bin/env bash
# Installs what is missing, builds the game (content included) and starts it.
# Extra arguments go to the game binary, e.g. scripts/play.sh --size 1280x720
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build/release"
ab_build "$BUILD" -- -DCMAKE_BUILD_TYPE=Release -DAB_TESTS=OFF -DAB_SANITIZE=OFF
exec "$BUILD/abyssblade" "$@"
