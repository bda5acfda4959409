#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build folder of their own) and runs each for SECONDS (default 60), side by side, at most
# AB_JOBS at once. Each target's corpus grows in BUILD/fuzz/corpus/<target>, next to the seeds it
# started from; what a run finds lands in BUILD/fuzz/findings/<target>/ and is listed at the end.
# Exit 1 when any target found something.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# AB_FUZZ_BUILD: the build folder (default build/fuzz). AB_FUZZ_KEEP_GOING=1: a target goes on
# after a finding (libFuzzer's fork mode), so a long run collects every finding, not the first.
# AB_FUZZ_CONTENT: a content tree another build generated, used for the seeds instead of
# generating one in the fuzz folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

RUN_SECONDS=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  RUN_SECONDS="$1"
  shift
fi
BUILD="${AB_FUZZ_BUILD:-$ROOT/build/fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing; scripts/setup.sh installs it" >&2
  exit 1
fi
"$ROOT/scripts/setup.sh"
mkdir -p "$BUILD"
if ! ab_build "$BUILD" fuzz -- -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DAB_FUZZ=ON -DAB_TESTS=OFF -DAB_SANITIZE=OFF \
  -DAB_FUZZ_CONTENT="${AB_FUZZ_CONTENT:-}" \
  >"$BUILD/fuzz-build.log" 2>&1; then
  tail -n 40 "$BUILD/fuzz-build.log" >&2
  echo "fuzz: the build failed; all of it is in $BUILD/fuzz-build.log" >&2
  exit 1
fi

# A target a line, with its dictionary when it has one.
declare -A DICT
ALL=()
while read -r name dict; do
  ALL+=("$name")
  DICT[$name]="$dict"
done <"$BUILD/fuzz/targets.txt"
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=("${ALL[@]}")
for t in "${TARGETS[@]}"; do
  if [ ! -x "$BUILD/tests/fuzz/$t" ]; then
    echo "fuzz: no target '$t'; the targets are: ${ALL[*]}" >&2
    exit 2
  fi
done

# The store and save targets sync every file they write; memory-backed scratch keeps them fast.
# A target that crashes leaves its scratch folder behind, so the whole run gets one to remove.
SCRATCH_ROOT="${TMPDIR:-}"
if [ -z "$SCRATCH_ROOT" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then SCRATCH_ROOT=/dev/shm; fi
TMPDIR="$(mktemp -d "${SCRATCH_ROOT:-/tmp}/abyssblade-fuzz-run.XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_AUDIODRIVER=dummy

OUT="$BUILD/fuzz"
mkdir -p "$OUT/logs"
FLAGS=(-max_total_time="$RUN_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
if [ "${AB_FUZZ_KEEP_GOING:-0}" = 1 ]; then
  FLAGS+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi

run_target() {
  local t="$1"
  rm -rf "$OUT/findings/$t"
  mkdir -p "$OUT/corpus/$t" "$OUT/findings/$t"
  # The targets' own output is the engine's log (off) and libFuzzer's lines; both go to the log.
  local dict=()
  [ -z "${DICT[$t]}" ] || dict=(-dict="${DICT[$t]}")
  "$BUILD/tests/fuzz/$t" "${FLAGS[@]}" "${dict[@]}" -artifact_prefix="$OUT/findings/$t/" \
    "$OUT/corpus/$t" "$OUT/seeds/$t" >"$OUT/logs/$t.log" 2>&1
}

echo "fuzz: ${#TARGETS[@]} targets, ${RUN_SECONDS} s each, $JOBS at a time; logs in $OUT/logs"
declare -A STATUS
running=0
for t in "${TARGETS[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  ( status=0; run_target "$t" || status=$?; echo "$status" >"$OUT/logs/$t.status" ) &
  running=$((running + 1))
done
wait

# What broke, in one line: our own check, an uncaught exception, then the sanitizer's summary.
summary_of() {
  local log="$1" line
  for pattern in '^fuzz: ' '^terminate called' '^SUMMARY: ' 'ERROR: libFuzzer'; do
    line="$(grep -a -m1 -E "$pattern" "$log" || true)"
    if [ -n "$line" ]; then
      echo "$line"
      return
    fi
  done
  echo "(no summary; see the log)"
}

found=0
printf '\n%-15s %10s %8s %8s %8s  %s\n' target runs runs/s cov corpus findings
for t in "${TARGETS[@]}"; do
  log="$OUT/logs/$t.log"
  # The last progress line, in either mode: "#N ... cov: C ... exec/s: R" or "#N: cov: C ... exec/s R".
  last="$(grep -a -E '^#[0-9]+.*cov: [0-9]+' "$log" | tail -n 1 || true)"
  runs="$(grep -oE '^#[0-9]+' <<<"$last" | tr -d '#' || true)"
  rate="$(grep -oE 'exec/s:? [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)"
  # Fork mode's rate is the last job's; over the whole run is what counts.
  elapsed="$(grep -oE 'time: [0-9]+s' <<<"$last" | grep -oE '[0-9]+' || true)"
  if [ -n "$runs" ] && [ -n "$elapsed" ] && [ "$elapsed" -gt 0 ]; then rate=$((runs / elapsed)); fi
  cov="$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)"
  corpus="$(find "$OUT/corpus/$t" -type f | wc -l)"
  mapfile -t artifacts < <(find "$OUT/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) -printf '%s %p\n' | sort -n | cut -d' ' -f2-)
  printf '%-15s %10s %8s %8s %8s  %s\n' "$t" "${runs:--}" "${rate:--}" "${cov:--}" "$corpus" \
    "${#artifacts[@]}"
  status="$(cat "$OUT/logs/$t.status" 2>/dev/null || echo 1)"
  if [ "${#artifacts[@]}" -eq 0 ] && [ "$status" != 0 ]; then
    echo "  stopped with status $status and no finding; the end of $log:"
    tail -n 5 "$log" | sed 's/^/    /'
    found=1
  fi
  # One line for each different fault, with its smallest input; each input replays once more
  # for a clean report of what it breaks (the smallest ones, when a long run kept many).
  declare -A seen=()
  replayed=0
  for a in "${artifacts[@]}"; do
    found=1
    if [ "$replayed" -ge 40 ]; then
      echo "  ... and $(( ${#artifacts[@]} - replayed )) larger inputs not replayed, in $OUT/findings/$t"
      break
    fi
    replayed=$((replayed + 1))
    "$BUILD/tests/fuzz/$t" "$a" >"$a.log" 2>&1 || true
    what="$(summary_of "$a.log" | cut -c1-160)"
    kind="${what%% -- *}"  # a check's details differ from input to input
    if [ -z "${seen[$kind]:-}" ]; then
      seen[$kind]=1
      echo "  $what"
      echo "    smallest input ($(stat -c %s "$a") bytes): $BUILD/tests/fuzz/$t $a"
    fi
  done
  unset seen
done
if [ "$found" -ne 0 ]; then
  echo "fuzz: findings above; each replays with its command" >&2
  exit 1
fi
echo "fuzz: no findings"
