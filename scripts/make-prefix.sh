#!/bin/sh
# make-prefix.sh PREFIX [DRIVER]: creates one of the project's own 32-bit Wine prefixes (never the user's): the
# display driver DRIVER, null (headless, the default) or x11 (real windows on DISPLAY, for the window), and the
# look of a Pocket PC where the desktop's differs and the item's pixels depend on it: Tahoma as the only
# user-interface font ("MS Sans Serif" drawn as Tahoma, as the device substitutes it), and the system colours
# of a settings page (white faces, black text, plain grey shadows). A prefix made by an older form of this
# script is made again.
set -eu
prefix=$1
driver=${2:-null}
stamp=$(cat "$0" "$(dirname "$0")/font-alias.py" | cksum)
[ -f "$prefix/.kelvandrix-ready" ] && [ "$(cat "$prefix/.kelvandrix-ready")" = "$stamp" ] && exit 0
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wineboot -i
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$driver" /f >/dev/null
fonts="$WINEPREFIX/drive_c/windows/Fonts"
dpkg -L fonts-wine | grep -E '/tahoma[^/]*\.ttf$' | while read -r font; do
    cp "$font" "$fonts/"
done
# The device has no "MS Sans Serif" and draws it as Tahoma. Wine's own "MS Sans Serif" would win over a
# substitution, so Tahoma goes in under that name as well.
/usr/bin/python3 "$(dirname "$0")/font-alias.py" "$fonts/tahoma.ttf" "MS Sans Serif" "$fonts/mssansserif.ttf"
# The device has no visual styles: controls draw themselves in the system colours. A settings page is white
# edge to edge: statics, check boxes, buttons and the tab page share the face colour.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /d 0 /f >/dev/null
while read -r name colour; do
    wine reg add 'HKCU\Control Panel\Colors' /v "$name" /d "$colour" /f >/dev/null
done <<EOF
ButtonFace 255 255 255
ButtonHilight 255 255 255
ButtonLight 255 255 255
ButtonShadow 128 128 128
ButtonDkShadow 0 0 0
ButtonText 0 0 0
GrayText 128 128 128
Window 255 255 255
WindowText 0 0 0
EOF
wineserver -w
echo "$stamp" > "$WINEPREFIX/.kelvandrix-ready"
