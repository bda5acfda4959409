#!/usr/bin/env bash
# The campaign road by touch (scripts/road.txt) on a throw-away save with the Release game, at
# 1136x800: screenshots of the intro, the hub, the level panel, the result screen and the hub
# after the first win, then a second launch on that save whose continue leads to the hub.
# Prints what the save holds. Set AB_BUILD to use another build folder.
#   scripts/road.sh [OUTDIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

OUT="${1:-$ROOT/build/road}"
ab_release_game
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Each shot replays the road from a fresh save up to its frame: the run is deterministic. The
# runs see a fixed day whose daily check the save has done already, so the daily chain (which
# has tests of its own) does not stand in front of the title.
DAY=2024-05-01
fresh_save() {
  rm -rf "$WORK/save"
  mkdir -p "$WORK/save"
  printf '{"day_year": 2024, "day_mon": 5, "day_day": 1}\n' >"$WORK/save/save.json"
}
shot() {
  local name="$1" frames="$2"
  fresh_save
  "$BUILD/abyssblade" --headless --date "$DAY" --frames "$frames" --save-dir "$WORK/save" \
    --script "$ROOT/scripts/road.txt" --screenshot "$OUT/$name.png"
}
shot intro 400
shot hub 1440
shot level-panel 1470
shot result 3200
shot hub-after-win 3840
grep -Eo '"(m_Maxlevel|m_CurMoney|view_story_index)" *: *[0-9]+' "$WORK/save/save.json"

# The second launch: continue on the title.
printf '60 down 0 568 315\n62 up 0 568 315\n' >"$WORK/continue.txt"
"$BUILD/abyssblade" --headless --date "$DAY" --frames 400 --save-dir "$WORK/save" \
  --script "$WORK/continue.txt" --screenshot "$OUT/hub-relaunch.png"
echo "screenshots in $OUT"
