#!/usr/bin/env bash
# The game tune and the start jingle as the page plays them:
#   make-music.sh HOSTBUILD DATADIR WORKDIR
# The tune is rendered twice over with the native synthesiser and the General
# MIDI soundfont, and kept to a few seconds into its second time through: the
# loop runs from that many seconds into the tune for one tune's length, so it
# ends where the second time has let the first one's last notes fade out and
# goes on as the tune from its beginning, without a seam, as the desktop's does.
set -euo pipefail
host=$1 data=$2 work=$3
mkdir -p "$work"
midi=$host/tools/sound/SAMPLE.MID
ogg=$data/music.ogg
if [ ! -f "$ogg" ] || [ "$midi" -nt "$ogg" ]; then
  rate=44100
  "$host/tools/sound/nubilo-render" "$midi" "$work/tune.wav" 2 --rate "$rate" >"$work/render.log"
  read -r tail length < <(python3 "$(dirname "$0")/music_loop.py" "$midi" "$work/tune.wav" "$work/tune2.wav" 4)
  oggenc -Q -q 3 -c "LOOPSTART=$tail" -c "LOOPLENGTH=$length" -o "$ogg.tmp" "$work/tune2.wav"
  mv "$ogg.tmp" "$ogg"
fi
