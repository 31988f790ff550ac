#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test of both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)

"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$top/scripts/build.sh" "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DNUBILO_SANITIZE=ON

# Tests that open windows get a private X server.
for dir in build build-sanitize; do
  echo "== tests in $dir"
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    ctest --test-dir "$top/$dir" --output-on-failure -j"$jobs" --timeout 300
done
