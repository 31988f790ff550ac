#!/usr/bin/env bash
# Start-up says nothing on standard error but its own one line when there is
# no sound device: ALSA's library, asked for a card the machine does not have,
# prints its lookups there unless told not to. Runs the game through ALSA on a
# private X server until its first title frame, then ends it with SIGTERM.
set -u
game=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/private_x.sh"
dir=$(mktemp -d)
start_private_x 1024x768 "$dir"
trap 'kill $private_x_pid 2>/dev/null; rm -rf "$dir"' EXIT
(cd "$dir" && SDL_AUDIODRIVER=alsa NUBILO_START_TRACE="$dir/trace" \
  exec "$game" 2>"$dir/err") &
gpid=$!
for _ in $(seq 300); do [ -s "$dir/trace" ] && break; sleep 0.1; done
[ -s "$dir/trace" ] || { kill $gpid; fail "no title frame"; }
kill -TERM $gpid
wait $gpid || fail "exit code $?"
# With a sound card there is nothing to say; without one, this line alone.
grep -vx "no sound device: playing silently" "$dir/err" && fail "noise on standard error"
echo "standard error: $(wc -l <"$dir/err") line(s)"
