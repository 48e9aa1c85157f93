#!/bin/sh
# run-readme.sh BUILD: the README's claims that the build can check: the scenarios it shows are those in
# tests/scenarios (which their scenario tests run) with the events it shows, the height example traced prints
# what it shows, and its tap map is the item's layout as the tap-map program prints it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work="$build/readme-check"
rm -rf "$work"
mkdir -p "$work"
readme="$root/README.md"
failed=0

# The lines of the README between a line "<!-- NAME:begin -->" and "<!-- NAME:end -->", code fences and the
# indentation of a code block dropped.
block()
{
    sed -n "/^<!-- $1:begin -->\$/,/^<!-- $1:end -->\$/p" "$readme" | sed -e '1d' -e '$d' -e '/^```/d' -e 's/^    //'
}

compare()
{
    if ! diff -u "$2" "$3"; then
        echo "README.md: $1 differs as shown above"
        failed=1
    fi
}

# Each scenario the README shows, with its events: blocks NAME-script and NAME-events.
for name in readme_first readme_height; do
    block "$name-script" > "$work/$name.today"
    grep -v '^#' "$root/tests/scenarios/$name.today" > "$work/$name.today.want"
    compare "the scenario of tests/scenarios/$name.today" "$work/$name.today.want" "$work/$name.today"
    block "$name-events" > "$work/$name.events"
    compare "the events of tests/scenarios/$name.expected" "$root/tests/scenarios/$name.expected" "$work/$name.events"
done

# The height example once more, traced: which query prints each height.
block readme_height-trace > "$work/readme_height.trace"
(cd "$work" && BUILD="$build" "$root/tools/today" --trace readme_height.today 2>&1) | tr -d '\r' > "$work/readme_height.trace.want"
compare "the traced events of the height example (tools/today --trace)" "$work/readme_height.trace.want" "$work/readme_height.trace"

block tapmap > "$work/tapmap"
"$build/wine-run" "$build/bin/kelvandrix_tapmap.exe" | tr -d '\r' > "$work/tapmap.want"
compare "the tap map (make readme writes it)" "$work/tapmap.want" "$work/tapmap"
exit $failed
