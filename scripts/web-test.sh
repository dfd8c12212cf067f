#!/usr/bin/env bash
# web-test.sh -- the browser test of the browser build (web/test/browser_test.mjs):
# puppeteer-core from the npm registry, at the version of the committed lock
# file, installed inside the build folder, drives Debian's Chromium and
# Firefox ESR against build-web/dist/ and build-web/t_nebula.html. Called by
# `make web-test`, after `make web-dist`.
#
#   web-test.sh bench [ARGS]  instead of the test, the browser's frame times
#                             next to the native ones (web/test/bench.mjs;
#                             `make web-bench`, ARGS from BENCH_ARGS)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(cd "${WEB_BUILD:-$ROOT/build-web}" && pwd)
NATIVE=$(cd "${NATIVE_BUILD:-$ROOT/build}" && pwd)
TEST=$OUT/test

mkdir -p "$TEST"
# npm's own cache stays in the build folder too.
export npm_config_cache=$OUT/npm-cache
if [ ! -d "$TEST/node_modules" ] || ! cmp -s "$ROOT/web/test/package-lock.json" "$TEST/package-lock.json"; then
  echo "web-test: installing puppeteer-core (npm ci)"
  cp "$ROOT/web/test/package.json" "$ROOT/web/test/package-lock.json" "$TEST/"
  (cd "$TEST" && npm ci --no-audit --no-fund --loglevel=error)
fi
# The native programs the browser's runs are held against, and the
# recorder of a PulseAudio sink's monitor for the picture-and-sound check
# (built where the PulseAudio client library is; without it, that check
# is skipped).
recorder=()
grep -q '^TEST_PULSE_SIMPLE_FOUND:INTERNAL=1' "$NATIVE/CMakeCache.txt" && recorder=(nebula_monitor_record)
cmake --build "$NATIVE" -j "${JOBS:-2}" --target t_nebula t_nebula-bench "${recorder[@]}" >/dev/null
cp "$ROOT/web/test/browser_test.mjs" "$ROOT/web/test/bench.mjs" "$TEST/"
if [ "${1:-}" = bench ]; then
  shift
  exec node "$TEST/bench.mjs" "$NATIVE" "$OUT" "$@"
fi
# The page, in both forms, names the version the programs, the manual pages
# and debian/changelog name.
cmake --build "$NATIVE" -j "${JOBS:-2}" --target t_nebula-setup t_nebula-forge >/dev/null
cmake -DVERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$NATIVE/CMakeCache.txt")" -DBUILD_DIR="$NATIVE" \
  -DCHANGELOG="$ROOT/debian/changelog" "-DWEB_PAGE=$OUT/dist/index.html;$OUT/t_nebula.html" \
  -P "$ROOT/cmake/version_agrees.cmake"
node "$TEST/browser_test.mjs" "$OUT" "$NATIVE"
