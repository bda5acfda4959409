#!/usr/bin/env bash
# Records a short headless run (scripts/record-road.txt: the title into the first battle, by
# touch, keys and pad) on a fresh save, replays the recording on the same start save and requires
# no divergence; then replays it with one tap moved and requires "replay diverged at frame N".
# ctest runs it on the build's game; by hand:
#   scripts/record-replay.sh [GAME_BINARY]
#
# With --across, one game records the built-in player's run from a fresh save and another game
# (built by another compiler, or with other flags) replays it, so a recording holds on every
# build; scripts/test.sh runs it between its GCC builds and a Clang one:
#   scripts/record-replay.sh --across RECORDING_GAME REPLAYING_GAME
# AB_CROSS_UNTIL sets how far the player goes (--autoplay-until; default the whole game).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ACROSS=0
if [ "${1:-}" = --across ]; then
  [ $# = 3 ] || { echo "usage: record-replay.sh --across RECORDING_GAME REPLAYING_GAME" >&2; exit 2; }
  ACROSS=1
  GAME="$2"
  OTHER="$3"
else
  GAME="${1:-$ROOT/build/release/abyssblade}"
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
DAY=2024-05-01

# A fresh save whose day is checked already: the daily chain does not stand before the title.
fresh_save() {
  rm -rf "$WORK/save"
  mkdir -p "$WORK/save"
  printf '{"day_year": 2024, "day_mon": 5, "day_day": 1}\n' >"$WORK/save/save.json"
}
run() {
  "$GAME" --headless --renderer null --save-dir "$WORK/save" "$@" >"$WORK/out.txt" 2>&1
}
fail() {
  echo "record-replay: $*" >&2
  cat "$WORK/out.txt" >&2
  exit 1
}

if [ "$ACROSS" = 1 ]; then
  fresh_save
  start=$SECONDS
  "$GAME" --autoplay --autoplay-until "${AB_CROSS_UNTIL:-36,12}" --renderer null \
    --save-dir "$WORK/save" --date "$DAY" --record "$WORK/run.txt" >"$WORK/out.txt" 2>&1 ||
    fail "the built-in player's run on $GAME failed"
  recorded=$((SECONDS - start))
  frames="$(sed -n 's/^end \([0-9]*\) .*/\1/p' "$WORK/run.txt")"
  [ -n "$frames" ] || fail "the recording has no end line"
  fresh_save
  start=$SECONDS
  "$OTHER" --headless --renderer null --save-dir "$WORK/save" --script "$WORK/run.txt" \
    >"$WORK/out.txt" 2>&1 || fail "$OTHER does not replay what $GAME recorded"
  echo "record-replay: $frames frames recorded by $GAME ($recorded s) replay on $OTHER ($((SECONDS - start)) s)"
  exit 0
fi

fresh_save
run --date "$DAY" --frames 2420 --script "$ROOT/scripts/record-road.txt" \
  --record "$WORK/run.txt" --digest-every 30 || fail "the recorded run failed"
grep -q ' key down j$' "$WORK/run.txt" || fail "the recording holds no keys"
grep -q ' stick 0.7 0.2$' "$WORK/run.txt" || fail "the recording holds no stick"
grep -q '^end 2420 ' "$WORK/run.txt" || fail "the recording has no end line"
echo "record-replay: recorded $(grep -c ' digest ' "$WORK/run.txt") digests"

fresh_save
run --script "$WORK/run.txt" || fail "the replay differs from its recording"
grep -q 'diverged' "$WORK/out.txt" && fail "the replay says it diverged"
echo "record-replay: the replay gave the recorded frames and save"

# The new game's tap moved off its button: the title stays, and the first digest after says so.
sed -e 's/^60 down 0 568 425$/60 down 0 100 700/' -e 's/^62 up 0 568 425$/62 up 0 100 700/' \
  "$WORK/run.txt" >"$WORK/changed.txt"
fresh_save
code=0
run --script "$WORK/changed.txt" || code=$?
[ "$code" = 3 ] || fail "a changed replay exited $code, not 3"
grep -q '^replay diverged at frame 89 ' "$WORK/out.txt" || fail "the divergence names another frame"
echo "record-replay: a changed tap diverges at frame 89"
