#!/usr/bin/env bash
# Installs the game's package on a fresh minimal Debian 12 (a debootstrap
# chroot) and plays one game there as a new user, started by the desktop
# entry's Exec line; then checks that user's per-user folder. Needs root.
#   scripts/check-fresh-debian.sh DEB [CHROOT_DIR] [SHOTS_DIR]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-/tmp/nubilo-fresh-debian}
shots=${3:-/tmp/nubilo-fresh-shots}
mkdir -p "$shots"
[ -e "$root/etc/debian_version" ] ||
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
trap 'umount "$root/tmp/.X11-unix"; umount "$root/proc"' EXIT
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
in_root apt-get install -y -qq "/tmp/$(basename "$deb")"
in_root sh -c 'id -u player >/dev/null 2>&1 || useradd -m player'
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.nubilomini.NubiloMini.desktop")
echo "Exec line: $exec_line"
# The X server runs outside; the game inside reaches it through the bind
# mount. START, a game left alone until it ends, the title again, Escape.
n=$((200 + RANDOM % 300))
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid; umount "$root/tmp/.X11-unix"; umount "$root/proc"' EXIT
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
chroot "$root" su -l player -c "DISPLAY=$DISPLAY $exec_line" >"$shots/game.log" 2>&1 &
gpid=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Nubilo mini$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no game window; see $shots/game.log"; exit 1; }
sleep 1
import -window "$win" "$shots/title.png"
xdotool mousemove --window "$win" 290 37 click 1
sleep 2
import -window "$win" "$shots/game.png"
sleep 25
import -window "$win" "$shots/after.png"
xdotool key --window "$win" Escape
status=0
wait $gpid || status=$?
echo "game exited with $status"
folder="$root/home/player/.local/share/nubilo-mini"
ls -l "$folder"
for f in NB.dat j.wav b.wav y.wav; do [ -s "$folder/$f" ] || { echo "missing: $f"; exit 1; }; done
echo "fresh Debian: package installed, game played, files in ~player/.local/share/nubilo-mini"
