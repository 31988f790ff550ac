#!/usr/bin/env bash
# Builds the game for the browser into build-web/: play.html with the
# play.js, play.wasm and play.data it loads. Everything comes from Debian's
# packages: emscripten, and SDL2, freetype, HarfBuzz, SDL2_ttf and SDL2_mixer
# built from their Debian source packages into build-web/prefix (kept between
# runs).
#   scripts/web.sh [--tests]     --tests also builds the rules' tests for node
# NUBILO_WEB_DIR: another folder than build-web/.
# Safe to run again; only what changed is rebuilt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${NUBILO_WEB_DIR:-$top/build-web}
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

"$top/scripts/setup.sh" --web
# emcc runs its JavaScript parts with the node first on PATH; Debian's
# modules (acorn) are found only through NODE_PATH when that node is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten's own cache stays in the build folder: Debian's is read-only.
export EM_CACHE=$out/emcache
if [ ! -d "$EM_CACHE" ]; then
  mkdir -p "$out"
  cp -a /usr/share/emscripten/cache "$EM_CACHE.tmp" && mv "$EM_CACHE.tmp" "$EM_CACHE"
fi
mkdir -p "$out"

# Host tools and the resource table, built natively (they run at build time);
# NUBILO_HOST_BUILD may name a native build folder that has them already.
host=${NUBILO_HOST_BUILD:-$out/host}
if [ -z "${NUBILO_HOST_BUILD:-}" ]; then
  cmake -S "$top" -B "$host" -DCMAKE_BUILD_TYPE=Release -DNUBILO_TESTS=OFF -DNUBILO_BENCH=OFF >/dev/null
fi
cmake --build "$host" -j"$jobs" --target nubilo_resources nubilo-render nubilo-sound-files nubilo-cp932-file \
  nubilo-sim-snapshot >/dev/null

"$top/scripts/web-libs.sh" "$out/prefix" "$out"

# What the page loads besides the code: the effects, the music as loop-tagged
# Ogg, and the two fonts cut down to the characters the game draws.
data=$out/data
mkdir -p "$data/fonts"
cp "$host/sounds/j.wav" "$host/sounds/b.wav" "$host/sounds/y.wav" "$data/"
"$top/scripts/web/make-music.sh" "$host" "$data" "$out/music"
"$top/scripts/web/make-fonts.sh" "$top" "$data/fonts" "$out/fonts"

emcmake cmake -S "$top" -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DNUBILO_WEB_PREFIX="$out/prefix" \
  -DNUBILO_HOST_BUILD="$host" -DNUBILO_WEB_DATA="$data" -DNUBILO_TESTS="$tests" -DNUBILO_BENCH=OFF >/dev/null
cmake --build "$out/game" -j"$jobs"

for f in play.js play.wasm play.data; do cp "$out/game/$f" "$out/$f.tmp" && mv "$out/$f.tmp" "$out/$f"; done
cp "$top/platform/web/play.html" "$top/platform/web/play.css" "$top/platform/web/page.js" "$out/"
cp "$data/fonts/dialog.ttf" "$host/tools/cp932/cp932_sizes.js" "$out/"
echo "Web build: $out/play.html"
