#!/usr/bin/env bash
# Configures and builds into the given folder:
#   scripts/build.sh DIR [cmake options...] [-- targets...]
# Without targets everything is built (tests and benchmarks included).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
cmake -S "$top" -B "$dir" "${options[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$dir" -j"$(nproc)" --target "$@"
else
  cmake --build "$dir" -j"$(nproc)"
fi
