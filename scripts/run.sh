#!/usr/bin/env bash
# Installs what building and playing needs where missing, builds the game and
# starts it in its per-user folder, ${XDG_DATA_HOME:-~/.local/share}/nubilo-mini,
# as the menu entry of an installed game does: the game makes the folder and
# copies the default effects in when missing. Options (--scale 2,
# --ranking http://HOST:PORT, --replay best) are passed on.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --run
# Only the game and its default effects, without the tests, benchmarks and the
# ranking server, whose packages the test command installs. The build's
# output is shown only when it fails.
mkdir -p "$top/build"
log="$top/build/run-build.log"
if ! "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUBILO_TESTS=OFF -DNUBILO_BENCH=OFF \
  -DNUBILO_SERVER=OFF -- nubilo-mini nubilo-sound-files >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (its output is in $log)" >&2
  exit 1
fi
exec "$top/build/nubilo-mini" --user-folder "$@"
