#!/usr/bin/env bash
# Builds the Debian package of the game into build-package/ and prints its
# path: nubilo-mini_<version>_<arch>.deb, with Debian's hardening build flags.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
dir="$top/build-package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
"$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DNUBILO_TESTS=OFF -DNUBILO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
rm -f "$dir"/nubilo-mini_*.deb
(cd "$dir" && cpack -B "$dir" >&2)
ls "$dir"/nubilo-mini_*.deb
