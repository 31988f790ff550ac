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
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick openbox
  dpkg-dev lintian desktop-file-utils appstream man-db debootstrap
  lighttpd libsqlite3-dev chromium
)
if [ "${1:-}" = --server ]; then
  packages=(cmake g++ make pkg-config lighttpd libsqlite3-dev)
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
$sudo env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "${missing[@]}"
