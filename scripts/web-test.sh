#!/usr/bin/env bash
# The page's tests: the built site (scripts/web.sh --no-serve puts it in build/web) served on
# 127.0.0.1 and played in headless chromium through puppeteer-core, a phone by touch, a desktop
# by keys and mouse, offline from the service worker, and the bad cases. Screenshots go to
# build/web-shots/. Installs the tests' npm packages when they are missing or older than the lock.
#   scripts/web-test.sh [SITE_DIR]
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SITE="$(realpath -m "${1:-$ROOT/build/web}")"
TESTS="$ROOT/tests/web"

log() { echo "web-test: $*" >&2; }


for f in index.html page.js sw.js abyssblade.data abyssblade-web.js abyssblade-web.wasm; do
  if [ ! -f "$SITE/$f" ]; then
    log "no built site in $SITE ($f is missing); build it with scripts/web.sh --no-serve"
    exit 1
  fi
done

# Debian's node comes without npm; a node from elsewhere brings its own.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  log "installing nodejs and npm"
  export DEBIAN_FRONTEND=noninteractive
  ab_as_root apt-get update -q >&2
  ab_as_root apt-get install -y -q --no-install-recommends nodejs npm >&2
fi
if [ -z "${CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1 \
    && ! command -v chromium-browser >/dev/null 2>&1; then
  log "chromium is missing (scripts/web-deps.sh installs it, or set CHROMIUM)"
  exit 1
fi

# npm writes node_modules/.package-lock.json on every install: older than the lock, or missing,
# means the packages are not the locked ones.
if [ ! -f "$TESTS/node_modules/.package-lock.json" ] \
    || [ "$TESTS/package-lock.json" -nt "$TESTS/node_modules/.package-lock.json" ]; then
  log "installing the tests' packages (npm ci)"
  (cd "$TESTS" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

# One file at a time: each runs a browser with software WebGL, which is heavy on a small machine.
export AB_WEB_SITE="$SITE"
seconds_since() { echo $(( ($(date +%s%N) - $1) / 1000000000 )); }
start="$(date +%s%N)"
failed=()
times=""
for file in "$TESTS"/*.test.mjs; do
  name="$(basename "$file" .test.mjs)"
  began="$(date +%s%N)"
  (cd "$TESTS" && node --test "$file") || failed+=("$name")
  times+="$name $(seconds_since "$began") s, "
done
log "took ${times}all $(seconds_since "$start") s"
if [ ${#failed[@]} -gt 0 ]; then
  log "failed: ${failed[*]}"
  exit 1
fi
log "all passed"
