#!/bin/sh
# Creates the project's own 32-bit Wine prefix (never the user's): null display driver, Tahoma and MS Sans Serif.
set -eu
prefix=$1
[ -f "$prefix/.kelvandrix-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wineboot -i
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
dpkg -L fonts-wine | grep -E '/(tahoma[^/]*\.ttf|sserife\.fon)$' | while read -r font; do
    cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done
wineserver -w
touch "$WINEPREFIX/.kelvandrix-ready"
