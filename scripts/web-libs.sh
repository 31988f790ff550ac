#!/usr/bin/env bash
# Builds SDL2, freetype, HarfBuzz, SDL2_ttf and SDL2_mixer for WebAssembly from Debian's
# source packages into a prefix (static libraries and headers):
#   scripts/web-libs.sh PREFIX WORKDIR
# Each library is rebuilt only when its source version or its options change.
# Called by scripts/web.sh with emscripten's environment set up.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(realpath -m "$1")
work=$(realpath -m "$2")
mkdir -p "$prefix" "$work/src"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

# The source package name, the pattern of its unpacked folder and the options.
common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "-DCMAKE_INSTALL_PREFIX=$prefix"
  "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
sdl2_opts=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  # The configure checks' results on emscripten, taken once: configure then
  # takes a second instead of minutes, for the same library.
  -C "$top/scripts/web/sdl2-checks.cmake")
freetype_opts=(-DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE)
# SDL_ttf places glyphs with HarfBuzz, as Debian's desktop SDL_ttf does:
# without it SDL_ttf reads no GPOS kerning and rounds each pen position, and
# the score's "11" stood wider than on the desktop.
harfbuzz_opts=(-DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF
  -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF)
ttf_opts=(-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF)
# Waves and Ogg (its own stb_vorbis) only: the game plays nothing else here.
mixer_opts=(-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF)

# The source, as the system's apt sources (with their deb-src lines) have it.
fetch() {
  local package=$1 version dsc
  version=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$version" ] || { echo "web-libs: no source package $package (deb-src lines missing?)" >&2; exit 1; }
  dsc="$work/src/${package}_${version#*:}.dsc"
  if [ ! -f "$dsc" ]; then
    (cd "$work/src" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1) ||
      (cd "$work/src" && apt-get source -qq --download-only "$package=$version")
  fi
  local dir="$work/src/$package-$version"
  if [ ! -d "$dir" ]; then
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

build() {
  local name=$1 package=$2; shift 2
  local src stamp key
  src=$(fetch "$package")
  key="$(basename "$src") $* $(sha1sum "$top/scripts/web/sdl2-checks.cmake" | cut -c1-12)"
  stamp="$prefix/.built-$name"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then return; fi
  echo "web-libs: building $name from $(basename "$src")"
  rm -rf "$work/build-$name"
  emcmake cmake -S "$src" -B "$work/build-$name" -G "Unix Makefiles" "${common[@]}" "$@" >"$work/build-$name.log" 2>&1 ||
    { tail -30 "$work/build-$name.log" >&2; exit 1; }
  { cmake --build "$work/build-$name" -j"$jobs" && cmake --install "$work/build-$name"; } >>"$work/build-$name.log" 2>&1 ||
    { tail -30 "$work/build-$name.log" >&2; exit 1; }
  printf '%s\n' "$key" >"$stamp"
}

build sdl2 libsdl2 "${sdl2_opts[@]}"
build freetype freetype "${freetype_opts[@]}"
build harfbuzz harfbuzz "${harfbuzz_opts[@]}"
build ttf libsdl2-ttf "${ttf_opts[@]}"
build mixer libsdl2-mixer "${mixer_opts[@]}"
