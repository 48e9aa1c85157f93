#!/bin/sh
# install-deps.sh [PACKAGE...]: installs what the build and the tests need on a Debian machine, and the
# packages named (a command's own tools), when something is missing.
set -eu
packages="cmake make python3 g++-mingw-w64-i686-posix mingw-w64-tools wine wine32:i386 fonts-wine python3-fonttools googletest imagemagick gcab cabextract xvfb xdotool $*"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
