#!/usr/bin/env bash
# Prints the CPU share of the game on its title screen and in play (a 38 s
# recorded game, bench/long_game.replay, shown with --replay), and of a plain
# SDL program presenting at 60 Hz as the reference. Each runs under a private
# Xvfb (with openbox when --wm is given) and is measured over 30 s after 3 s
# to settle, from the process's own times in /proc: game only, Xvfb excluded;
# also per thread. Usage: scripts/cpu-figures.sh [--wm] [--seconds N] [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
wm=0 seconds=30 build="$top/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1; shift ;;
    --seconds) seconds=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
for t in Xvfb xdpyinfo; do command -v $t >/dev/null || { echo "cpu-figures: $t missing (scripts/setup.sh)" >&2; exit 2; }; done
[ -x "$build/nubilo-mini" ] || { echo "cpu-figures: no $build/nubilo-mini; build first" >&2; exit 2; }

work=$(mktemp -d)
display=":$(( 600 + RANDOM % 300 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
wmpid=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if [ $wm = 1 ]; then openbox >/dev/null 2>&1 & wmpid=$!; sleep 0.5; fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
hz=$(getconf CLK_TCK)

# utime + stime in clock ticks of a process or one thread's stat file.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }

# Runs a command in the scratch folder and prints its CPU share over the
# window, then each thread's.
measure() {
  local name=$1; shift
  (cd "$work" && exec "$@" >/dev/null 2>&1) & local pid=$!
  sleep 3
  declare -A before
  local t0 tid
  t0=$(ticks "/proc/$pid/stat")
  for tid in /proc/$pid/task/*; do before[$tid]=$(ticks "$tid/stat"); done
  sleep "$seconds"
  local t1 line=""
  t1=$(ticks "/proc/$pid/stat")
  for tid in /proc/$pid/task/*; do
    [ -n "${before[$tid]:-}" ] || continue
    local used=$(( $(ticks "$tid/stat") - before[$tid] ))
    [ "$used" -gt 0 ] && line+=$(awk -v n="$(cat "$tid/comm")" -v u="$used" -v hz="$hz" -v s="$seconds" \
      'BEGIN { printf " %s %.2f%%", n, u * 100 / hz / s }')
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v u=$(( t1 - t0 )) -v hz="$hz" -v s="$seconds" -v t="$line" \
    'BEGIN { printf "%-28s %6.2f %% of a core  (threads:%s)\n", n, u * 100 / hz / s, t }'
}

echo "load: $(uptime | sed 's/.*load average: //')   window manager: $([ $wm = 1 ] && echo openbox || echo none)"
measure "plain 60 Hz SDL presenter" env NUBILO_PRESENT_SECONDS=$(( seconds + 6 )) \
  "$build/bench/present_frame" --benchmark_filter=BM_PlainPresenter60Hz
measure "game, title screen" "$build/nubilo-mini"
measure "game, play (recorded game)" "$build/nubilo-mini" --replay "$top/bench/long_game.replay"
