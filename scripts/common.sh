# Shared by the scripts in this folder (sourced, not run).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${AB_JOBS:-$(nproc 2>/dev/null || echo 2)}"  # AB_JOBS caps it on a shared machine

# Runs a command as root: directly, or through sudo; without either it says what is needed.
ab_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "$(basename "$0"): needs root for: $*; run it as root, or install sudo" >&2
    exit 1
  fi
}

# Configures and builds one build folder: ab_build DIR TARGET... -- CMAKE_ARGS...
ab_build() {
  local dir="$1"
  shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    targets+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$JOBS" ${targets[@]+--target "${targets[@]}"}
}

# The Release game for the screenshot scripts: AB_BUILD's folder, else build/release, built (with
# the set-up) when it has no game yet. Sets BUILD.
ab_release_game() {
  BUILD="${AB_BUILD:-$ROOT/build/release}"
  if [ ! -x "$BUILD/abyssblade" ]; then
    "$ROOT/scripts/setup.sh"
    ab_build "$BUILD" -- -DCMAKE_BUILD_TYPE=Release -DAB_TESTS=OFF -DAB_SANITIZE=OFF
  fi
}
