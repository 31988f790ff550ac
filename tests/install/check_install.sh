#!/usr/bin/env bash
# cmake --install into a fresh prefix puts exactly the game's files there, and
# the installed game finds its default effects from that prefix.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr/local" >/dev/null
id=org.nubilomini.NubiloMini
expected=(
  bin/nubilo-mini
  share/applications/$id.desktop
  share/doc/nubilo-mini/changelog.gz
  share/doc/nubilo-mini/copyright
  share/man/man6/nubilo-mini.6
  share/metainfo/$id.metainfo.xml
  share/nubilo-mini/b.wav
  share/nubilo-mini/j.wav
  share/nubilo-mini/y.wav
)
for size in 16 24 32 48 64 128 256; do expected+=(share/icons/hicolor/${size}x${size}/apps/$id.png); done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$prefix/usr/local" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$want" != "$got" ]; then
  echo "installed files differ from the expected list (< expected, > installed):"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
for f in "${expected[@]}"; do
  [ -s "$prefix/usr/local/$f" ] || { echo "empty: $f"; exit 1; }
done
gzip -t "$prefix/usr/local/share/doc/nubilo-mini/changelog.gz"

# The menu entry's Exec line, found on PATH, fills the per-user folder with
# the effects from the binary's own ../share/nubilo-mini.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/usr/local/share/applications/$id.desktop")
home="$prefix/home"
mkdir -p "$home"
status=0
(cd / && env -u XDG_DATA_HOME HOME="$home" PATH="$prefix/usr/local/bin:$PATH" SDL_VIDEODRIVER=nonexistent \
  timeout 20 $exec_line >/dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "expected exit 1 without a display, got $status"; exit 1; }
for f in j.wav b.wav y.wav; do
  cmp "$prefix/usr/local/share/nubilo-mini/$f" "$home/.local/share/nubilo-mini/$f"
done
echo "install holds the ${#expected[@]} files"
