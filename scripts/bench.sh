#!/usr/bin/env bash
# Builds the benchmarks (and the content the battle benchmark plays on) in Release and runs
# every one of them to the end: five runs of each, reported as their minimum, median and spread,
# then each benchmark's own summary table. Extra arguments go to both benchmark binaries after
# these (e.g. --benchmark_filter=Logic, or --benchmark_repetitions=1 for a quick look).
# AB_BENCH_CPUS pins the runs to those cores with taskset (e.g. AB_BENCH_CPUS=2-5).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build/bench"
ab_build "$BUILD" frame_bench battle_bench assets -- -DCMAKE_BUILD_TYPE=Release -DAB_BENCH=ON -DAB_TESTS=OFF \
  -DAB_SANITIZE=OFF
export AB_ASSETS="${AB_ASSETS:-$BUILD/assets}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
PIN=()
[ -n "${AB_BENCH_CPUS:-}" ] && PIN=(taskset -c "$AB_BENCH_CPUS")
RUNS=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
"${PIN[@]}" "$BUILD/bench/frame_bench" "$@"
"${PIN[@]}" "$BUILD/bench/battle_bench" "${RUNS[@]}" "$@"
