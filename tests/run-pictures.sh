#!/bin/sh
# run-pictures.sh BUILD SCRIPT [--write]: runs a script on the Today-screen host and compares every picture it
# takes, pixel for pixel, with the reference of the same name in tests/pictures/NAME/ (NAME: the script's name).
# Each line "# same A.png B.png" of the script asks instead for two of its pictures to be equal. A picture that
# differs is kept next to the build's test log with a picture of the difference, and both are named. With
# --write the other pictures become the references.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
name=$(basename "$script" .today)
references="$root/tests/pictures/$name"
kept="$build/Testing/Temporary"
work="$build/pictures/$name"
rm -rf "$work"
mkdir -p "$work" "$kept"
cd "$work" || exit 1
if ! BUILD="$build" "$root/tools/today" "$script" > events 2>&1; then
    cat events
    echo "pictures $name: the script stopped"
    exit 1
fi
pairs=$(sed -n 's/^# same \([^ ]*\) \([^ ]*\)$/\1 \2/p' "$script")
paired() {
    for shot in $pairs; do
        [ "$shot" = "$1" ] && return 0
    done
    return 1
}
if [ "${3:-}" = --write ]; then
    rm -rf "$references"
    for picture in ./*.png; do
        picture=${picture#./}
        paired "$picture" || { mkdir -p "$references"; cp "$picture" "$references/"; }
    done
    echo "pictures $name: references written to $references"
    exit 0
fi
status=0
differs() {
    new="$kept/pictures-$name-${2%.png}.new.png"
    diff="$kept/pictures-$name-${2%.png}.diff.png"
    if ! python3 "$root/scripts/pictures.py" compare "$1" "$2" "$diff"; then
        cp "$2" "$new"
        echo "pictures $name: $2 differs from $1; now $new, difference $diff"
        return 1
    fi
}
for picture in ./*.png; do
    picture=${picture#./}
    if paired "$picture"; then
        continue
    elif [ -f "$references/$picture" ]; then
        differs "$references/$picture" "$picture" || status=1
    else
        echo "pictures $name: $picture has no reference in $references"
        status=1
    fi
done
for reference in "$references"/*.png; do
    [ -f "$reference" ] && [ ! -f "$(basename "$reference")" ] && {
        echo "pictures $name: the script took no $(basename "$reference")"
        status=1
    }
done
set -- $pairs
while [ $# -ge 2 ]; do
    differs "$1" "$2" || status=1
    shift 2
done
exit $status
