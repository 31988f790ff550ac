#!/usr/bin/env bash
# Installs the Debian packages a task needs, where missing:
#   scripts/setup.sh          the game and its whole test suite (scripts/test.sh)
#   scripts/setup.sh --run    building and playing the game only (scripts/run.sh)
#   scripts/setup.sh --server the ranking server only (scripts/ranking-server.sh)
#   scripts/setup.sh --web    the browser build (scripts/web.sh) and its tests' driver;
#                             it also adds the source lines (deb-src) of the
#                             system's own suites, for the libraries it builds
# With --list after the mode it prints the packages instead, one a line.
# Safe to run again; uses sudo only when not root.
set -euo pipefail
build=(cmake g++ make pkg-config)
game=(
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libfluidsynth-dev libfontconfig-dev
  fluid-soundfont-gm fonts-ipafont-gothic fonts-liberation
)
server=(lighttpd libsqlite3-dev postgresql libpq-dev)
recommends=()
case "${1:-}" in
  "" | --list)
    packages=(
      "${build[@]}" "${game[@]}" "${server[@]}" timgm6mb-soundfont
      libgtest-dev libgmock-dev libbenchmark-dev clang-format-14
      xvfb xauth x11-utils x11-xkb-utils xdotool imagemagick openbox pulseaudio
      dpkg-dev lintian desktop-file-utils appstream man-db debootstrap
      chromium
    ) ;;
  --run) packages=("${build[@]}" "${game[@]}") ;;
  --server) packages=("${build[@]}" "${server[@]}") ;;
  --web)
    packages=(emscripten dpkg-dev vorbis-tools fonttools fontconfig fonts-ipafont-gothic fonts-liberation
      python3 chromium)
    # A node and npm of another origin already installed serve as well (Debian's
    # npm package would conflict with them).
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    # emscripten recommends numpy and scipy, which the build never uses.
    recommends=(--no-install-recommends) ;;
  *) echo "usage: scripts/setup.sh [--run | --server | --web] [--list]" >&2; exit 2 ;;
esac
if [ "${2:-}" = --list ] || [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
if [ "${1:-}" = --web ]; then
  sources=/etc/apt/sources.list.d/nubilo-mini-src.sources
  if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
    . /etc/os-release
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Adding source lines for $VERSION_CODENAME to $sources"
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
      "Suites: $VERSION_CODENAME $VERSION_CODENAME-updates" "Components: main" \
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" "" \
      "Types: deb-src" "URIs: http://deb.debian.org/debian-security" "Suites: $VERSION_CODENAME-security" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$sources" >/dev/null
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
fi
# The browser tests' driver from npm, into the web build's folder (no
# browser is downloaded: the tests use Debian's chromium).
npm_tools() {
  local dir=${NUBILO_WEB_DIR:-$top/build-web}/npm
  if ! cmp -s "$top/tests/web/package.json" "$dir/package.json" || [ ! -d "$dir/node_modules/puppeteer-core" ]; then
    mkdir -p "$dir"
    cp "$top/tests/web/package.json" "$dir/package.json.new"
    mv "$dir/package.json.new" "$dir/package.json"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}
top=$(cd "$(dirname "$0")/.." && pwd)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  [ "${1:-}" = --web ] && npm_tools
  exit 0
fi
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
$sudo env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "${recommends[@]}" "${missing[@]}"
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
# Debian's lighttpd package starts the system's own web server on port 80 for
# every address; the project runs a lighttpd of its own, so a service that
# this install brought is stopped and kept from starting at boot.
if [[ " ${missing[*]} " == *" lighttpd "* ]]; then
  if [ -d /run/systemd/system ] && command -v systemctl >/dev/null; then
    $sudo systemctl disable --now lighttpd.service >/dev/null 2>&1 || true
  elif [ -x /etc/init.d/lighttpd ]; then
    $sudo /etc/init.d/lighttpd stop >/dev/null 2>&1 || true
    if command -v update-rc.d >/dev/null; then $sudo update-rc.d lighttpd disable >/dev/null 2>&1 || true; fi
  fi
  echo "Stopped and disabled Debian's own lighttpd service (the project runs its own)."
fi
[ "${1:-}" = --web ] && npm_tools
exit 0
