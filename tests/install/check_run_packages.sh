#!/usr/bin/env bash
# The run command installs only what building and playing needs: on a machine
# with nothing installed (apt's simulation against an empty package status),
# its packages pull in no browser, lintian, debootstrap, web server, database
# or X test tools. Skipped where apt has no package lists to simulate from.
set -euo pipefail
top=$2
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
: >"$empty/status"
mapfile -t packages < <(bash "$top/scripts/setup.sh" --run --list)
if ! out=$(apt-get -s -o Dir::State::status="$empty/status" install "${packages[@]}" 2>&1); then
  echo "no package lists to simulate from: skipped"; echo "$out" | tail -3
  exit 0
fi
installs=$(grep '^Inst ' <<<"$out" | awk '{print $2}')
echo "the run command would install $(wc -l <<<"$installs") packages on an empty machine"
bad=$(grep -xE 'chromium.*|lintian|debootstrap|lighttpd.*|xvfb|xdotool|openbox|libgtest-dev|libbenchmark-dev|libsqlite3-dev|postgresql.*|libpq-dev' \
  <<<"$installs" || true)
[ -z "$bad" ] || { echo "but it must not install: $bad"; exit 1; }
