#!/bin/sh
# Installs, from Debian's packages, whatever the build, the program and the
# tests need and the machine lacks.
set -e
packages="cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-translations-l10n
  libsqlcipher-dev sqlcipher libssl-dev libxlsxwriter-dev libminizip-dev zlib1g-dev libdeflate-dev mdbtools-dev libglib2.0-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-noto-cjk
  xvfb xauth trayer imagemagick"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends $missing
