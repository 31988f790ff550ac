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
