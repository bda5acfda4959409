#!/usr/bin/env bash
# The built-in player over many seeds side by side, one process a core, each on a save folder of
# its own: the reports merged into one CSV (a seed column first) and drawn as the spread per level
# and floor (least, median and most game time and blood left) by the chart tool.
#
#   scripts/sweep.sh [--seeds N] [--first SEED] [--jobs N] [--until L[,F]] [--out DIR]
#                    [--sshloginfile FILE]
#
# The jobs run through GNU parallel; --sshloginfile spreads them over the machines the file names
# (":" is this one). Every machine needs the same build at the same path (the game, its content
# and the chart tool); each job's report comes back on its standard output.
set -euo pipefail
source "$(dirname "$0")/common.sh"

usage() {
  cat <<EOF
usage: scripts/sweep.sh [options]
  --seeds N             how many seeds (default 64)
  --first SEED          the first seed; the others follow it (default 1)
  --jobs N              jobs at a time on each machine (default: one per core)
  --until L[,F]         the autoplay's --autoplay-until (default: the whole story and tower)
  --out DIR             where the results go (default build/sweep)
  --sshloginfile FILE   GNU parallel's list of machines to run on (":" is this one)
AB_BUILD names the Release build to use (default build/release, built when missing).
Writes DIR/sweep.csv (the merged reports), DIR/spread.png (the chart), DIR/runs/SEED/ (each
run's report on stdout, its progress lines on stderr) and DIR/joblog.txt.
EOF
}

SEEDS=64
FIRST=1
PARALLEL_JOBS=100%
UNTIL=""
OUT="$ROOT/build/sweep"
LOGINS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) SEEDS="$2"; shift 2 ;;
    --first) FIRST="$2"; shift 2 ;;
    --jobs) PARALLEL_JOBS="$2"; shift 2 ;;
    --until) UNTIL="$2"; shift 2 ;;
    --out) OUT="$2"; shift 2 ;;
    --sshloginfile) LOGINS=(--sshloginfile "$2"); shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "sweep: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
done
for n in "$SEEDS" "$FIRST"; do
  if ! [[ "$n" =~ ^[0-9]+$ ]]; then
    echo "sweep: --seeds and --first want whole numbers; got '$n'" >&2
    exit 2
  fi
done
if [ "$SEEDS" -lt 1 ]; then
  echo "sweep: --seeds wants at least 1" >&2
  exit 2
fi
if ! command -v parallel >/dev/null 2>&1; then
  "$ROOT/scripts/setup.sh"
fi

ab_release_game
GAME="$BUILD/abyssblade"
CHART="$BUILD/tools/chart/abyssblade-chart"
ASSETS="${AB_ASSETS:-$BUILD/assets}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
rm -rf "$OUT/runs" "$OUT/sweep.csv" "$OUT/spread.png" "$OUT/joblog.txt"

# One seed: a fresh save folder of its own, the report on stdout, the progress lines on stderr,
# and the player's exit code. Its saves are thrown away, so they skip their fsync.
UNTIL_ARGS=""
[ -n "$UNTIL" ] && UNTIL_ARGS="--autoplay-until $UNTIL"
JOB="d=\$(mktemp -d -p \$([ -w /dev/shm ] && echo /dev/shm || echo \"\${TMPDIR:-/tmp}\")) && { '$GAME' --autoplay --seed {} --no-fsync --assets '$ASSETS' $UNTIL_ARGS \
--save-dir \"\$d/save\" --report \"\$d/report.csv\" >&2 2>/dev/null; code=\$?; \
cat \"\$d/report.csv\" 2>/dev/null; rm -rf \"\$d\"; exit \$code; }"

started=$(date +%s.%N)
status=0
seq "$FIRST" $((FIRST + SEEDS - 1)) |
  parallel --will-cite --jobs "$PARALLEL_JOBS" ${LOGINS[@]+"${LOGINS[@]}"} \
    --joblog "$OUT/joblog.txt" --results "$OUT/runs/{}/" "$JOB" >/dev/null || status=$?
finished=$(date +%s.%N)

# The merged report: the first header with a seed column, then every run's rows under its seed.
{
  header=""
  for seed in $(seq "$FIRST" $((FIRST + SEEDS - 1))); do
    dir="$OUT/runs/$seed"
    [ -s "$dir/stdout" ] || continue
    if [ -z "$header" ]; then
      header="seed,$(head -n 1 "$dir/stdout")"
      echo "$header"
    fi
    tail -n +2 "$dir/stdout" | sed "s/^/$seed,/"
  done
} >"$OUT/sweep.csv"

failed=$(awk -F'\t' 'NR > 1 && $7 != 0 { print $NF }' "$OUT/joblog.txt" |
  sed -E 's/.*--seed ([0-9]+).*/\1/' | sort -n | tr '\n' ' ')
awk -v n="$SEEDS" -v a="$started" -v b="$finished" 'BEGIN { printf "sweep: %d seeds in %.1f s\n", n, b - a }'
if [ -n "$failed" ]; then
  echo "sweep: the player did not get through with the seeds: $failed(see $OUT/runs/SEED/stderr)"
fi
echo "sweep: merged report $OUT/sweep.csv"
if [ -x "$CHART" ]; then
  "$CHART" --spread "$OUT/sweep.csv" "$OUT/spread.png" || status=1
else
  echo "sweep: no chart tool at $CHART (PLplot missing?); the report is not drawn" >&2
  status=1
fi
[ -z "$failed" ] || status=1
exit "$status"
