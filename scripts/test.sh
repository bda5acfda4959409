#!/usr/bin/env bash
# Installs what is missing, builds Debug with the address and undefined-behaviour sanitizers and
# runs every test. The window test gets a virtual display from xvfb-run. Before the run it also
# builds the default Release configuration (tests on, sanitizers off), the one a developer tries
# first, so code that only compiles with the sanitizers cannot slip in; those tests are not run
# a second time. AB_SKIP_RELEASE=1 leaves that build out.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/setup.sh"
BUILD="${AB_TEST_BUILD:-$ROOT/build/debug}"

# Sanitized test binaries take a lot of memory to link: on small machines link one at a time.
if [ "$JOBS" -le 2 ]; then LINKS=1; elif [ "$JOBS" -le 8 ]; then LINKS=2; else LINKS=4; fi

ab_build "$BUILD" -- -DCMAKE_BUILD_TYPE=Debug -DAB_SANITIZE=ON -DAB_TESTS=ON \
  -DCMAKE_JOB_POOLS="link=$LINKS" -DCMAKE_JOB_POOL_LINK=link

RELEASE="${AB_RELEASE_BUILD:-$ROOT/build/release-tests}"
if [ "${AB_SKIP_RELEASE:-0}" != 1 ]; then
  ab_build "$RELEASE" -- -DCMAKE_BUILD_TYPE=Release -DAB_BENCH=ON
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# The short fuzz pass: each reader of outside input fuzzed for a few seconds on its corpus, so a
# reader that breaks on damaged input fails the tests. Needs clang; skipped when ctest is given a
# selection or AB_FUZZ_SECONDS=0. It runs before the suite, so that ctest's summary ends the output.
FUZZ_SECONDS="${AB_FUZZ_SECONDS:-8}"
if [ $# -gt 0 ] || [ "$FUZZ_SECONDS" = 0 ]; then
  :
elif command -v clang++ >/dev/null 2>&1; then
  # The seeds come from the content this build has generated already.
  AB_FUZZ_BUILD="${AB_FUZZ_BUILD:-$(dirname "$BUILD")/fuzz}" AB_FUZZ_CONTENT="$BUILD/assets" \
    "$ROOT/scripts/fuzz.sh" "$FUZZ_SECONDS"
else
  echo "test: clang++ is missing; the short fuzz pass is skipped (scripts/setup.sh installs it)" >&2
fi

# The benchmarks of the Release build, each for a moment: a benchmark that crashes or cannot
# build its scene fails the tests; the times mean nothing here and are not looked at. Skipped
# when ctest is given a selection, without the Release build, or with AB_SKIP_BENCH=1.
if [ $# -gt 0 ] || [ "${AB_SKIP_RELEASE:-0}" = 1 ] || [ "${AB_SKIP_BENCH:-0}" = 1 ]; then
  :
else
  for bench in frame_bench battle_bench; do
    AB_ASSETS="${AB_ASSETS:-$RELEASE/assets}" SDL_AUDIODRIVER="$SDL_AUDIODRIVER" AB_BENCH_DRAW_FRAMES=2 \
      "$RELEASE/bench/$bench" --benchmark_min_time=0.001 --benchmark_repetitions=1 \
      >"$RELEASE/bench/$bench.smoke.txt" 2>&1 ||
      { cat "$RELEASE/bench/$bench.smoke.txt" >&2; echo "test: $bench failed" >&2; exit 1; }
    echo "test: $bench ran (smoke run, times not checked)"
  done
fi

# A recording replays on every compiler (the web build's is Clang): a Clang Release game, the game
# alone in a folder of its own, replays the built-in player's whole game as the GCC Release game
# (else the Debug one) recorded it, and the sanitized GCC game replays what the Clang one recorded.
# Skipped when ctest is given a selection or AB_SKIP_CROSS=1.
if [ $# -gt 0 ] || [ "${AB_SKIP_CROSS:-0}" = 1 ]; then
  :
elif command -v clang++ >/dev/null 2>&1; then
  CLANG_BUILD="${AB_CLANG_BUILD:-$(dirname "$BUILD")/clang-release}"
  ab_build "$CLANG_BUILD" abyssblade -- -DCMAKE_BUILD_TYPE=Release -DAB_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  GCC_GAME="$BUILD/abyssblade"
  [ -x "$RELEASE/abyssblade" ] && [ "${AB_SKIP_RELEASE:-0}" != 1 ] && GCC_GAME="$RELEASE/abyssblade"
  export AB_ASSETS="${AB_ASSETS:-$BUILD/assets}" SDL_AUDIODRIVER
  "$ROOT/scripts/record-replay.sh" --across "$CLANG_BUILD/abyssblade" "$BUILD/abyssblade"
  "$ROOT/scripts/record-replay.sh" --across "$GCC_GAME" "$CLANG_BUILD/abyssblade"
else
  echo "test: clang++ is missing; the replay across compilers is skipped (scripts/setup.sh installs it)" >&2
fi

# The browser game: the page put together (scripts/web.sh) from this run's Release content; the
# built-in player's whole game recorded by the desktop game and replayed by the WebAssembly game
# under Node, and the other way round; and the page's own tests in headless Chromium
# (scripts/web-test.sh). Skipped when ctest is given a selection or AB_SKIP_WEB=1.
if [ $# -gt 0 ] || [ "${AB_SKIP_WEB:-0}" = 1 ]; then
  :
else
  WEB_NATIVE="$RELEASE"
  [ "${AB_SKIP_RELEASE:-0}" = 1 ] && WEB_NATIVE="$BUILD"
  AB_BUILD="$WEB_NATIVE" "$ROOT/scripts/web.sh" --no-serve
  NODE_GAME="${AB_WEB_BUILD:-$ROOT/build/web-obj}/web/abyssblade-node-run"
  export AB_ASSETS="${AB_ASSETS:-$BUILD/assets}"
  "$ROOT/scripts/record-replay.sh" --across "$WEB_NATIVE/abyssblade" "$NODE_GAME"
  "$ROOT/scripts/record-replay.sh" --across "$NODE_GAME" "$BUILD/abyssblade"
  "$ROOT/scripts/web-test.sh" "$ROOT/build/web"
fi

cd "$BUILD"
# The tests find the generated content here (the build's default content folder).
export AB_ASSETS="${AB_ASSETS:-$BUILD/assets}"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS" "$@"
else
  echo "test: xvfb-run is missing; the window test will be skipped" >&2
  ctest --output-on-failure -j "$JOBS" "$@"
fi
