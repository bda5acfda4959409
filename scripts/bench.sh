#!/usr/bin/env bash
# Builds the benchmarks (and the content the battle benchmark plays on) in Release and runs
# them. Extra arguments go to the benchmark binary
# (e.g. --benchmark_filter=Null).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build/bench"
ab_build "$BUILD" frame_bench battle_bench assets -- -DCMAKE_BUILD_TYPE=Release -DAB_BENCH=ON -DAB_TESTS=OFF \
  -DAB_SANITIZE=OFF
"$BUILD/bench/frame_bench" "$@"
exec "$BUILD/bench/battle_bench" "$@"
