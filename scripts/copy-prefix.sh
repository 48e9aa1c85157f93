#!/bin/sh
# copy-prefix.sh PREFIX COPY: COPY becomes a copy of the made prefix PREFIX, unless it already is one of its
# latest making.
set -eu
[ -f "$2/.kelvandrix-ready" ] && ! [ "$2/.kelvandrix-ready" -ot "$1/.kelvandrix-ready" ] && exit 0
rm -rf "$2"
cp -a "$1" "$2"
