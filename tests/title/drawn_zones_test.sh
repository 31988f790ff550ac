#!/usr/bin/env bash
# START and SEND react where their boxes are drawn at --scale 2, --scale 3 and
# fullscreen (a 1280x720 screen: the frame 960x720 at x 160), on a private X
# server without a window manager: the bare panel above START does nothing, a
# click low in the SEND box opens the dialog, one low in the START box starts
# a game (its ticks show in the tick trace).
set -u
game=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/private_x.sh"
dir=$(mktemp -d)
gpid=
start_private_x 1280x720 "$dir"
cleanup() { [ -n "$gpid" ] && kill $gpid 2>/dev/null; kill $private_x_pid 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

# Starts the game with these options; sets win.
launch() {
  rm -f "$dir/ticks" "$dir/title"
  (cd "$dir" && NUBILO_TICK_TRACE="$dir/ticks" NUBILO_START_TRACE="$dir/title" SDL_AUDIODRIVER=dummy \
    exec "$game" "$@" >/dev/null 2>&1) &
  gpid=$!
  # Clicks made before the title screen shows do not count: wait for its
  # first frame (a slow start under a sanitizer can take seconds).
  for _ in $(seq 600); do [ -s "$dir/title" ] && break; sleep 0.1; done
  [ -s "$dir/title" ] || fail "no title screen with $*"
  win=$(xdotool search --name '^Nubilo mini$' 2>/dev/null | head -n1)
  [ -n "$win" ] || fail "no game window with $*"
  sleep 0.3  # fullscreen settles
}
stop() { kill $gpid 2>/dev/null; wait $gpid 2>/dev/null; gpid=; }
# Clicks frame pixel (fx, fy) of a frame shown as w x h at (left, top) of the window.
clickFrame() {
  local x=$(( left + ($1 * w + 639) / 640 )) y=$(( top + ($2 * h + 479) / 480 ))
  xdotool mousemove --window "$win" "$x" "$y" click 1
}
dialogShown() {
  for _ in $(seq ${1:-50}); do
    xdotool search --name '^Send Score$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
ticked() {
  for _ in $(seq ${1:-50}); do [ -s "$dir/ticks" ] && return 0; sleep 0.1; done
  return 1
}

check() {
  local what=$1; shift
  launch "$@"
  clickFrame 580 56  # the panel above START
  ! ticked 15 || fail "$what: the panel above START started a game"
  ! dialogShown 5 || fail "$what: the panel above START opened the dialog"
  clickFrame 580 182  # low in SEND, below the classic zone
  dialogShown 300 || fail "$what: SEND's box did not open the dialog"
  ! ticked 5 || fail "$what: SEND started a game"
  stop
  launch "$@"
  clickFrame 580 106  # low in START, below the classic zone
  ticked 300 || fail "$what: START's box did not start a game"
  stop
  echo "$what: ok"
}

left=0 top=0 w=640 h=480 check "--scale 2" --scale 2
left=0 top=0 w=960 h=720 check "--scale 3" --scale 3
left=160 top=0 w=960 h=720 check "fullscreen" --fullscreen
