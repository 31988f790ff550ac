#!/usr/bin/env bash
# The installed game (--user-folder) on a 1920x1080 screen without a window
# manager: the first start opens at --scale 3 (the largest in three quarters
# of the screen) and keeps that; F11 is remembered, so the next start opens
# fullscreen; a damaged settings file is one line and the defaults; --scale
# on the command line wins; without --user-folder nothing is read or written.
set -u
game=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/private_x.sh"
dir=$(mktemp -d)
gpid=
start_private_x 1920x1080 "$dir"
trap '[ -n "$gpid" ] && kill $gpid 2>/dev/null; kill $private_x_pid 2>/dev/null; rm -rf "$dir"' EXIT
export XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy
folder="$XDG_DATA_HOME/nubilo-mini"
mkdir -p "$dir/cwd"

launch() {
  (cd "$dir/cwd" && NUBILO_START_TRACE="$dir/trace" exec "$game" "$@" 2>"$dir/err") &
  gpid=$!
  rm -f "$dir/trace"
  for _ in $(seq 300); do [ -s "$dir/trace" ] && break; sleep 0.1; done
  [ -s "$dir/trace" ] || fail "no title frame with $*"
  win=$(xdotool search --name '^Nubilo mini$' | head -n1)
}
stop() { kill -TERM $gpid; wait $gpid; gpid=; }
size() {  # the window's size, once it has settled on what is expected
  local got=
  for _ in $(seq 50); do
    got=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
    [ "$got" = "$1" ] && break
    sleep 0.1
  done
  echo "$got"
}
settings() { cat "$folder/settings" 2>/dev/null | tr '\n' ';'; }

launch --user-folder
[ "$(size 960x720)" = 960x720 ] || fail "first start: $(size 960x720), not --scale 3"
[ "$(settings)" = "scale 3;fullscreen 0;" ] || fail "first start kept '$(settings)'"
xdotool windowfocus --sync "$win" key F11
for _ in $(seq 50); do [ "$(settings)" = "scale 3;fullscreen 1;" ] && break; sleep 0.1; done
[ "$(settings)" = "scale 3;fullscreen 1;" ] || fail "F11 kept '$(settings)'"
stop

launch --user-folder
[ "$(size 1920x1080)" = 1920x1080 ] || fail "second start: $(size 1920x1080), not fullscreen"
stop

printf 'scale 9\nfullscreen 0\n' >"$folder/settings"
launch --user-folder
[ "$(size 960x720)" = 960x720 ] || fail "damaged file: $(size 960x720)"
[ "$(grep -c 'settings file' "$dir/err")" = 1 ] || fail "damaged file said: $(cat "$dir/err")"
stop

launch --user-folder --scale 2
[ "$(size 640x480)" = 640x480 ] || fail "--scale 2: $(size 640x480)"
[ "$(settings)" = "scale 2;fullscreen 0;" ] || fail "--scale 2 kept '$(settings)'"
stop

launch
# Without a window manager the classic window's client is its whole 320x240.
[ "$(size 320x240)" = 320x240 ] || fail "the classic game opened at $(size 320x240)"
stop
[ ! -e "$dir/cwd/settings" ] || fail "the classic game wrote settings"
echo ok
