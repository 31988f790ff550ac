#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. The game keeps
# "NB.dat" and its sound-effect files in its working folder,
# ${XDG_DATA_HOME:-~/.local/share}/nubilo-mini, made here when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
work="${XDG_DATA_HOME:-$HOME/.local/share}/nubilo-mini"
mkdir -p "$work"
for f in j.wav b.wav y.wav; do
  [ -e "$work/$f" ] || { [ -e "$top/build/sounds/$f" ] && cp "$top/build/sounds/$f" "$work/"; } || true
done
cd "$work"
exec "$top/build/nubilo-mini"
