#!/bin/sh
# run-mistakes.sh BUILD CASES: runs each case of CASES on the Today-screen host and checks that it stops with
# exit status 2 and prints exactly the case's lines. A case starts with "== TITLE", its script follows, and each
# line the host must print is written "=> LINE". The case's folder, where relative file names land, prints as
# <work>.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
cases=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work="$build/mistakes"
rm -rf "$work"
mkdir -p "$work"
awk -v work="$work" '
    /^== / { n++; title = substr($0, 4); print title > (work "/" n ".title"); next }
    /^=> / { print substr($0, 4) > (work "/" n ".expected"); next }
    n { print > (work "/" n ".today") }
' "$cases"
failed=0
for script in "$work"/*.today; do
    case=${script%.today}
    title=$(cat "$case.title")
    mkdir -p "$case.d"
    (cd "$case.d" && BUILD="$build" "$root/tools/today" "$script") > "$case.raw" 2>&1
    status=$?
    sed "s|$case.d|<work>|g" "$case.raw" > "$case.actual"
    if ! diff -u "$case.expected" "$case.actual"; then
        echo "mistake \"$title\": the host's lines differ as shown above"
        failed=1
    fi
    if [ "$status" -ne 2 ]; then
        echo "mistake \"$title\": exit status $status, not 2"
        failed=1
    fi
done
exit $failed
