#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, where missing;
# with --server only what the ranking server needs (scripts/ranking-server.sh).
# Safe to run again; uses sudo only when not root.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libfluidsynth-dev libfontconfig-dev
  fluid-soundfont-gm timgm6mb-soundfont
  fonts-ipafont-gothic fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev clang-format-14
  xvfb xauth x11-utils xdotool imagemagick openbox
  dpkg-dev lintian desktop-file-utils appstream man-db debootstrap
  lighttpd libsqlite3-dev postgresql libpq-dev chromium
)
if [ "${1:-}" = --server ]; then
  packages=(cmake g++ make pkg-config lighttpd libsqlite3-dev postgresql libpq-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
# Wait for another apt run rather than failing on its lock.
apt=(apt-get -o DPkg::Lock::Timeout=600)
$sudo "${apt[@]}" update -qq
# Before the first install of postgresql there is no pg_lsclusters: no clusters.
online() {
  command -v pg_lsclusters >/dev/null || return 0
  pg_lsclusters -h 2>/dev/null | awk '$4 == "online" { print $1 " " $2 }' || true
}
before=$(online)
$sudo env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "${missing[@]}"
# Debian's postgresql makes and starts a system-wide cluster; the ranking and
# its tests start their own (scripts/ranking-server.sh --postgres-here), so
# one this install started is stopped and kept from starting at boot.
if [[ " ${missing[*]} " == *" postgresql "* ]]; then
  while read -r version cluster; do
    [ -n "$version" ] || continue
    grep -qx "$version $cluster" <<<"$before" && continue
    $sudo pg_ctlcluster "$version" "$cluster" stop || true
    echo manual | $sudo tee "/etc/postgresql/$version/$cluster/start.conf" >/dev/null
  done <<<"$(online)"
  if [ -z "$before" ] && [ -d /run/systemd/system ]; then $sudo systemctl disable --now postgresql >/dev/null 2>&1 || true; fi
fi
