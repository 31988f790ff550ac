#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators with no
# errors and no warnings, and the entry starts the game in its per-user folder.
set -euo pipefail
build=$1 top=$2
id=org.nubilomini.NubiloMini
entry="$top/packaging/$id.desktop"
desktop-file-validate "$entry"
out=$(desktop-file-validate "$entry" 2>&1)
[ -z "$out" ] || { echo "$out"; exit 1; }
grep -qx 'Exec=nubilo-mini --user-folder' "$entry"
grep -qx 'Categories=Game;ArcadeGame;' "$entry"
grep -qx "Icon=$id" "$entry"
report=$(appstreamcli validate --no-net "$build/packaging/$id.metainfo.xml" 2>&1) || { echo "$report"; exit 1; }
echo "$report"
if echo "$report" | grep -Eq '^[EW]:'; then exit 1; fi
for tag in '<description>' '<screenshot ' '<content_rating ' '<release version="'; do
  grep -q "$tag" "$build/packaging/$id.metainfo.xml" || { echo "metainfo lacks $tag"; exit 1; }
done
# The entry's StartupWMClass is the class of the window the game opens, so
# docks and launchers tie the window to the entry.
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || { echo "the entry has no StartupWMClass"; exit 1; }
. "$top/tests/support/private_x.sh"
dir=$(mktemp -d)
start_private_x 1024x768 "$dir"
trap 'kill $private_x_pid 2>/dev/null || true; rm -rf "$dir"' EXIT
game=$(cd "$build" && pwd)/nubilo-mini
(cd "$dir" && SDL_AUDIODRIVER=dummy exec "$game" >/dev/null 2>&1) &
gpid=$!
win=
for _ in $(seq 300); do
  win=$(xdotool search --name '^Nubilo mini$' 2>/dev/null | head -n1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
shown=$( [ -n "$win" ] && xprop -id "$win" WM_CLASS || true)
kill -TERM $gpid 2>/dev/null || true
wait $gpid || true
# WM_CLASS(STRING) = "instance", "class"
[ "$(sed -n 's/.*= ".*", "\(.*\)"$/\1/p' <<<"$shown")" = "$class" ] || { echo "window class: $shown, entry: $class"; exit 1; }
