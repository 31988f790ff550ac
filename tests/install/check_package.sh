#!/usr/bin/env bash
# The Debian package of this build: the game's files under /usr, runtime
# dependencies from the binary plus the fonts and a soundfont, no lintian errors.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -B "$out" >/dev/null)
deb=$(ls "$out"/nubilo-mini_*_*.deb)
version=$("$build/nubilo-mini" --version | cut -d' ' -f2)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version is not $version"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libfluidsynth3 fonts-ipafont-gothic \
  fonts-liberation "fluid-soundfont-gm | timgm6mb-soundfont"; do
  grep -qF "$dep" <<<"$depends" || { echo "Depends lacks $dep: $depends"; exit 1; }
done
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/games/nubilo-mini ./usr/share/man/man6/nubilo-mini.6.gz ./usr/share/doc/nubilo-mini/copyright \
  ./usr/share/doc/nubilo-mini/changelog.gz ./usr/share/nubilo-mini/j.wav; do
  grep -qxF "$f" <<<"$files" || { echo "package lacks $f"; exit 1; }
done
if grep -v '^\./usr/' <<<"$files" | grep -qv '^\./$'; then echo "files outside /usr"; exit 1; fi
# Root runs lintian in CI; that it says so is no finding.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
exit $status
