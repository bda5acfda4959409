#!/usr/bin/env bash
# scripts/sweep.sh on two short seeds, through GNU parallel's list of machines with only this one
# (":") in it: both runs' rows land in the merged report under their seeds, and the chart is drawn.
#   tests/autoplay/sweep_test.sh BUILD_DIR
set -euo pipefail
BUILD="$1"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo ":" >"$work/machines"
AB_BUILD="$BUILD" "$ROOT/scripts/sweep.sh" --seeds 2 --first 7 --until 1,0 --out "$work/out" \
  --sshloginfile "$work/machines" | tee "$work/said"
fail() { echo "sweep_test: $*" >&2; exit 1; }
grep -q '^seed,kind,number,result,' "$work/out/sweep.csv" || fail "no header in the merged report"
for seed in 7 8; do
  grep -q "^$seed,level,1,win," "$work/out/sweep.csv" || fail "seed $seed has no won level 1"
done
[ "$(grep -c ',level,' "$work/out/sweep.csv")" -ge 2 ] || fail "rows missing"
[ -s "$work/out/spread.png" ] || fail "no chart"
grep -q "2 runs drawn" "$work/said" || fail "the chart tool did not draw both runs"
