#!/bin/sh
# make-prefix.sh PREFIX [DRIVER]: creates one of the project's own 32-bit Wine prefixes (never the user's):
# Tahoma and MS Sans Serif, and the display driver DRIVER, null (headless, the default) or x11 (real windows
# on DISPLAY, for the window front end).
set -eu
prefix=$1
driver=${2:-null}
[ -f "$prefix/.kelvandrix-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wineboot -i
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$driver" /f >/dev/null
dpkg -L fonts-wine | grep -E '/(tahoma[^/]*\.ttf|sserife\.fon)$' | while read -r font; do
    cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done
wineserver -w
touch "$WINEPREFIX/.kelvandrix-ready"
