# Sourced by test scripts: start_private_x SIZE DIR starts an Xvfb of its own
# with one screen of SIZE (e.g. 1280x720), its display number written into
# DIR, and points DISPLAY at it; its pid is in private_x_pid for the script's
# own clean-up.
start_private_x() {
  # -noreset: a game that ends does not make the server reset under the next one.
  Xvfb -displayfd 9 -screen 0 "${1}x24" -nolisten tcp -noreset 9>"$2/display" >/dev/null 2>&1 &
  private_x_pid=$!
  for _ in $(seq 600); do [ -s "$2/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$2/display")"
}
