#!/usr/bin/env bash
# Installs everything needed to build, run and test the game on Debian 12.
# Usage: scripts/install-deps.sh [--content] [--i386]   (--i386 also brings the 32-bit toolchain)
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# --content (first argument): also the packages of the asset generators in tools/content/.
if [ "${1:-}" = "--content" ]; then "$(dirname "$0")/../tools/content/install-deps.sh"; shift; fi

PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  libwxgtk3.2-dev libglew-dev libglu1-mesa-dev libgl-dev
  libopenal-dev libopenal1 libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libtinyobjloader-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick python3 python3-xlib python3-numpy python3-pil vorbis-tools
  libgl1-mesa-dri mesa-utils
)
I386_PKGS=(
  g++-multilib qemu-user
  libwxgtk3.2-dev:i386 libglew-dev:i386 libglu1-mesa-dev:i386 libgl-dev:i386
  libopenal-dev:i386 libvorbis-dev:i386 libgtest-dev:i386
)

want_i386=0
[ "${1:-}" = "--i386" ] && want_i386=1

# installed NAME[:ARCH]: dpkg has the package for ARCH (the machine's own
# when none is named) or for all. (dpkg -s refuses a name installed for two
# architectures, as the i386 libraries are, which sent every run to apt.)
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} arch=$native
  [ "$name" != "$1" ] && arch=${1#*:}
  dpkg-query -W -f='${db:Status-Abbrev}${Architecture}\n' "$name" 2>/dev/null | grep -Eq "^ii +($arch|all)\$"
}

missing=()
for p in "${PKGS[@]}"; do installed "$p" || missing+=("$p"); done
if [ $want_i386 = 1 ]; then
  dpkg --print-foreign-architectures | grep -qx i386 || { $SUDO dpkg --add-architecture i386; need_update=1; }
  for p in "${I386_PKGS[@]}"; do installed "$p" || missing+=("$p"); done
fi
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  $SUDO apt-get update -q
  [ ${#missing[@]} -gt 0 ] && $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
exit 0
