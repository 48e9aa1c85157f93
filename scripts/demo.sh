#!/bin/sh
# demo.sh BUILD OUT: runs the tour of the item on the Today-screen host, installing the release's cabinet
# (copied into OUT); the event log and the screenshots land in OUT.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
cd "$out"
rm -f ./*.png events.log
cp "$build/release/Kelvandrix.cab" .
BUILD="$build" "$root/tools/today" "$root/tools/tour.today" | tee events.log
echo "demo: $(ls ./*.png | wc -l) screenshots and events.log in $out"
