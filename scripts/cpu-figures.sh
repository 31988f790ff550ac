#!/usr/bin/env bash
# Prints the CPU share of the game on its title screen and in play (a 38 s
# recorded game, bench/long_game.replay, shown with --replay; also fullscreen
# on a 1920x1080 screen) with its peak memory, and of a plain SDL program
# presenting at 60 Hz as the reference. Each runs under a private Xvfb (with
# openbox when --wm is given) and is measured over 30 s after 4 s to settle,
# from the process's own times in /proc: game only, Xvfb excluded; also per
# thread, with how often each thread woke (switches to it per second). Everything is measured twice: with SDL's dummy audio driver and
# through a private PulseAudio on a null sink, as a desktop's sound server.
# The game's music rendering is made by a first run beforehand, in a cache
# folder of the run's own. Usage: scripts/cpu-figures.sh [--wm] [--seconds N] [BUILD_DIR]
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
for t in Xvfb xdpyinfo pulseaudio; do command -v $t >/dev/null || { echo "cpu-figures: $t missing (scripts/setup.sh)" >&2; exit 2; }; done
[ -d "$build" ] && build=$(cd "$build" && pwd)
[ -x "$build/nubilo-mini" ] || { echo "cpu-figures: no $build/nubilo-mini; build first" >&2; exit 2; }

work=$(mktemp -d)
display=":$(( 600 + RANDOM % 300 ))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
wmpid= pulsepid=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$pulsepid" ] && kill "$pulsepid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if [ $wm = 1 ]; then openbox >/dev/null 2>&1 & wmpid=$!; sleep 0.5; fi
hz=$(getconf CLK_TCK)
export XDG_CACHE_HOME=$work/cache

# A sound server of the run's own: PulseAudio with only a null sink, on a socket in the scratch folder.
mkdir -p "$work/pulse" && chmod 700 "$work/pulse"
env HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" XDG_CONFIG_HOME="$work/pulse" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=stderr \
  -L "module-null-sink sink_name=figures" -L "module-native-protocol-unix socket=$work/pulse/socket auth-anonymous=1" \
  >"$work/pulse.log" 2>&1 & pulsepid=$!
for _ in $(seq 50); do [ -S "$work/pulse/socket" ] && break; sleep 0.1; done
[ -S "$work/pulse/socket" ] || { echo "cpu-figures: PulseAudio did not start:" >&2; cat "$work/pulse.log" >&2; exit 2; }
export PULSE_SERVER=unix:$work/pulse/socket

# utime + stime in clock ticks of a process or one thread's stat file.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }
# How often a thread was switched to: its wakeups, voluntary and not.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$1"; }

# Runs a command in the scratch folder and prints its CPU share over the
# window, then each thread's.
measure() {
  local name=$1; shift
  (cd "$work" && exec "$@" >/dev/null 2>"$work/last.err") & local pid=$!
  sleep 4
  declare -A before woken
  local t0 tid
  [ -e "/proc/$pid/stat" ] || { echo "cpu-figures: $name ended early:" >&2; cat "$work/last.err" >&2; return 0; }
  t0=$(ticks "/proc/$pid/stat")
  for tid in /proc/$pid/task/*; do before[$tid]=$(ticks "$tid/stat") woken[$tid]=$(switches "$tid/status"); done
  sleep "$seconds"
  local t1 line="" hwm
  t1=$(ticks "/proc/$pid/stat")
  hwm=$(awk '/^VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$pid/status")
  for tid in /proc/$pid/task/*; do
    [ -n "${before[$tid]:-}" ] || continue
    local used=$(( $(ticks "$tid/stat") - before[$tid] )) wakes=$(( $(switches "$tid/status") - woken[$tid] ))
    [ "$used" -gt 0 ] && line+=$(awk -v n="$(cat "$tid/comm")" -v u="$used" -v hz="$hz" -v s="$seconds" -v w="$wakes" \
      'BEGIN { printf " %s %.2f%% %.0f/s", n, u * 100 / hz / s, w / s }')
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v u=$(( t1 - t0 )) -v hz="$hz" -v s="$seconds" -v t="$line" \
    -v m="$hwm" 'BEGIN { printf "%-40s %6.2f %% of a core, peak %s  (threads:%s)\n", n, u * 100 / hz / s, m, t }'
}

# The first run makes the music's rendering; the measured ones play it.
SDL_AUDIODRIVER=dummy "$build/nubilo-mini" --replay "$top/bench/long_game.replay" >/dev/null 2>&1 & first=$!
for _ in $(seq 300); do ls "$XDG_CACHE_HOME"/nubilo-mini/music-*.wav >/dev/null 2>&1 && break; sleep 0.1; done
kill "$first" 2>/dev/null; wait "$first" 2>/dev/null || true
ls "$XDG_CACHE_HOME"/nubilo-mini/music-*.wav >/dev/null 2>&1 || echo "cpu-figures: no music rendering was made; the music plays live" >&2

echo "load: $(uptime | sed 's/.*load average: //')   window manager: $([ $wm = 1 ] && echo openbox || echo none)"
measure "plain 60 Hz SDL presenter" env NUBILO_PRESENT_SECONDS=$(( seconds + 7 )) \
  "$build/bench/present_frame" --benchmark_filter=BM_PlainPresenter60Hz
for driver in dummy pulseaudio; do
  export SDL_AUDIODRIVER=$driver
  measure "game, title screen, $driver" "$build/nubilo-mini"
  measure "game, play (recorded game), $driver" "$build/nubilo-mini" --replay "$top/bench/long_game.replay"
done
SDL_AUDIODRIVER=dummy measure "game, play, fullscreen 1920x1080, dummy" "$build/nubilo-mini" --fullscreen \
  --replay "$top/bench/long_game.replay"
