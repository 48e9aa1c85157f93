#!/bin/sh
# copy-prefix.sh PREFIX COPY: COPY becomes a copy of the made prefix PREFIX, unless it already is one of its
# latest making. The copy is made under another name and renamed whole, so that a copy cut short (a full disk)
# is never taken for a made one.
set -eu
[ -f "$2/.kelvandrix-ready" ] && ! [ "$2/.kelvandrix-ready" -ot "$1/.kelvandrix-ready" ] && exit 0
rm -rf "$2" "$2.partial"
cp -a "$1" "$2.partial"
mv "$2.partial" "$2"
