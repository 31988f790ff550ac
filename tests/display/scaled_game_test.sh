#!/usr/bin/env bash
# A whole game in a --scale 2 window on a private X server (no window
# manager): START clicked at its box in frame pixels and no other input. It
# must end with the score a game with no input ends with in the classic window.
set -u
game=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }

# One game: the program's options after the click position; prints the best
# score it saved.
play() {
  local x=$1 y=$2; shift 2
  local dir; dir=$(mktemp -d)
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$dir/display" >/dev/null 2>&1 &
  local xpid=$!
  for _ in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
  local display=":$(head -n1 "$dir/display")"
  (cd "$dir" && DISPLAY=$display SDL_AUDIODRIVER=dummy exec "$game" "$@" >/dev/null 2>&1) &
  local gpid=$!
  local win=
  for _ in $(seq 600); do
    win=$(DISPLAY=$display xdotool search --name '^Nubilo mini$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { kill $gpid $xpid; fail "no game window"; }
  sleep 1  # the title screen's first passes
  DISPLAY=$display xdotool mousemove --window "$win" "$x" "$y" click 1
  for _ in $(seq 1200); do [ -s "$dir/NB.dat" ] && break; sleep 0.1; done
  kill $gpid 2>/dev/null; wait $gpid 2>/dev/null
  kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
  [ -s "$dir/NB.dat" ] || fail "no game was played with $*"
  od -An -td4 "$dir/NB.dat" | tr -d ' '
  rm -rf "$dir"
}

classic=$(play 290 37) || exit 1
scaled=$(play 580 76 --scale 2) || exit 1
echo "classic window: $classic, --scale 2: $scaled"
[ "$classic" -gt 0 ] || fail "the classic game scored nothing"
[ "$classic" = "$scaled" ] || fail "scores differ"
