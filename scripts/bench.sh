#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Extra arguments go to the benchmark binary
# (e.g. --benchmark_filter=Null).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build/bench"
ab_build "$BUILD" frame_bench -- -DCMAKE_BUILD_TYPE=Release -DAB_BENCH=ON -DAB_TESTS=OFF \
  -DAB_SANITIZE=OFF
exec "$BUILD/bench/frame_bench" "$@"
