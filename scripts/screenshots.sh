#!/usr/bin/env bash
# The first hour's screens on every frame shape that matters: the built-in player plays a fresh
# save (the daily chain, the title's panels and questions, the intro, the hub, levels 1 to 3,
# the shop's pages, the tower's first floor) and shoots each screen and panel the first time it
# is up (`--autoplay --shots`; the list is autoplay/Tour.h). Then one contact sheet per shape,
# four shots to a row, drawn by assetgen. Builds the Release game first (AB_BUILD names another
# build folder). Runs on throw-away saves, so your progress is not touched.
#   scripts/screenshots.sh [OUTDIR [WxH...]]
# Writes OUTDIR/WxH/NN-name.png, OUTDIR/WxH.log (the player's lines) and OUTDIR/sheet-WxH.png;
# OUTDIR defaults to build/screenshots, the shapes to 1136x800 (the default frame), 1280x720
# and 1170x540 (a 19.5:9 phone's 2340x1080 at half). Exits 1 when a tour missed a screen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

OUT="${1:-$ROOT/build/screenshots}"
[ $# -gt 0 ] && shift
SHAPES=("$@")
[ ${#SHAPES[@]} -gt 0 ] || SHAPES=(1136x800 1280x720 1170x540)
ab_release_game
# The game and assetgen as the sources are now: a stale game would show stale screens.
cmake --build "$BUILD" --parallel "$JOBS" >/dev/null
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# A fixed day whose daily check the fresh save has not done: the daily chain comes first.
DAY=2024-05-01
tour() {
  local shape="$1" rc=0
  "$BUILD/abyssblade" --autoplay --autoplay-until 3,1 --size "$shape" --date "$DAY" \
    --save-dir "$WORK/save-$shape" --shots "$OUT/$shape" >"$OUT/$shape.log" 2>&1 || rc=$?
  echo "$rc" >"$WORK/$shape.rc"
}
for shape in "${SHAPES[@]}"; do
  rm -rf "${OUT:?}/$shape"
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  tour "$shape" &
done
wait

failed=0
for shape in "${SHAPES[@]}"; do
  if [ "$(cat "$WORK/$shape.rc")" != 0 ]; then
    echo "screenshots: the tour at $shape failed: $(grep -m1 'stuck' "$OUT/$shape.log" || tail -n1 "$OUT/$shape.log")" >&2
    failed=1
  fi
  shots=("$OUT/$shape"/*.png)
  [ -e "${shots[0]}" ] || continue
  "$BUILD/tools/assetgen/assetgen" --screen-sheet "$OUT/sheet-$shape.png" \
    "$shape, a fresh save: the daily chain to the tower's first floor" "${shots[@]}"
  echo "screenshots: ${#shots[@]} shots at $shape, sheet $OUT/sheet-$shape.png"
done
exit "$failed"
