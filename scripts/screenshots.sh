#!/usr/bin/env bash
# Headless screenshots of the title screen, the exit question, help and about, as PNGs in one
# folder (default build/screenshots). Builds the Release game first unless AB_BUILD names a
# build folder that has one. Runs on a throw-away save, so your progress is not touched.
#   scripts/screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

OUT="${1:-$ROOT/build/screenshots}"
ab_release_game
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The menu is up after about 10 frames; taps are at the buttons of the default 1136x800 frame
# (help at the centre, 195 below; about in the upper right corner).
shot() {
  local name="$1" script="$2"
  printf '%b' "$script" >"$WORK/$name.txt"
  rm -rf "$WORK/save"
  "$BUILD/abyssblade" --headless --frames 90 --save-dir "$WORK/save" \
    --script "$WORK/$name.txt" --screenshot "$OUT/$name.png"
}
shot menu ''
shot exit '40 back\n'
shot help '40 down 0 568 205\n42 up 0 568 205\n'
shot about '40 down 0 1086 750\n42 up 0 1086 750\n'
echo "screenshots in $OUT"
