#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test of both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# The product's sources keep .clang-format's style.
"$top/scripts/check-format.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The games the tests start play their music live and write no rendering.
export NUBILO_MUSIC_CACHE=off
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)

# Everything, also in a folder the run command configured without tests.
all=(-DNUBILO_TESTS=ON -DNUBILO_BENCH=ON)
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${all[@]}"
"$top/scripts/build.sh" "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DNUBILO_SANITIZE=ON "${all[@]}"

# Tests that open windows get a private X server.
for dir in build build-sanitize; do
  echo "== tests in $dir"
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    ctest --test-dir "$top/$dir" --output-on-failure -j"$jobs" --timeout 300
done

# The browser build: the rules' tests under node, then the page in headless
# Chromium against a loopback ranking server.
echo "== browser build and tests in build-web"
# The plain build has the host tools the web build runs.
NUBILO_HOST_BUILD="$top/build" "$top/scripts/web.sh" --tests
ctest --test-dir "$top/build-web/game" --output-on-failure --timeout 300
NUBILO_WEB_DIR="$top/build-web" NUBILO_PUPPETEER="$top/build-web/npm/node_modules/puppeteer-core" \
  NUBILO_SIM="$top/build/tools/sim/nubilo-sim-snapshot" node --test \
  "$top/tests/web/browser_test.mjs" "$top/tests/web/watch_test.mjs" "$top/tests/web/scaled_test.mjs"
