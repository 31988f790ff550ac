#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in its per-user
# folder, ${XDG_DATA_HOME:-~/.local/share}/nubilo-mini, as the menu entry of an
# installed game does: the game makes the folder and copies the default effects
# in when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# Only the game and its default effects; the test command builds the rest.
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- nubilo-mini nubilo-sound-files
exec "$top/build/nubilo-mini" --user-folder "$@"
