#!/bin/sh
# cab_lists.sh CABINET: an independent reader lists the package: the manifest first, then the setup hook and
# the plug-in under their 8.3 names, with no error.
set -u
listing=$(cabextract -l "$1") || { echo "$listing"; echo "cabextract cannot list $1"; exit 1; }
echo "$listing"
names=$(echo "$listing" | sed -n 's/^ *[0-9][0-9]* | [0-9.]* [0-9:]* | //p' | tr '\n' ' ')
[ "$names" = "KELVAN~1.000 000setup.999 KELVAN~1.001 " ] || { echo "unexpected files: $names"; exit 1; }
echo "$listing" | grep -q "All done, no errors." || exit 1
