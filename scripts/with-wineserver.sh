#!/bin/sh
# with-wineserver.sh BUILD COMMAND...: keeps the build prefix's wineserver alive for a run, then stops it.
# KELVANDRIX_PREFIX names another prefix of the build (one soak seed's own), for the command's wine-run too.
# PREFIXES=N: N-1 copies of the build's prefix as well (BUILD/wineprefix-2 ...), each with a wineserver of its
# own, and BUILD/wineprefixes.json, which lets ctest (--resource-spec-file) run N of the tests that need a
# prefix to themselves side by side; the build's wine-run runs each in the prefix that ctest allotted it.
# Wine's background services and the desktop are started here, detached from the command's output: started
# by a test, they would hold its output pipe open and CTest would wait for them. The desktop closes a second
# after its last program ends, so the build's desktop_keeper.exe holds it open for the run.
set -u
build=$(cd "$1" && pwd)
shift
export KELVANDRIX_PREFIX="${KELVANDRIX_PREFIX:-$build/wineprefix}"
export WINEPREFIX="$KELVANDRIX_PREFIX"
count=${PREFIXES:-1}
here=$(cd "$(dirname "$0")" && pwd)

# serve PREFIX: its wineserver, Wine's services and the desktop, until the wineserver is stopped.
serve()
{
    WINEPREFIX=$1 wineserver -p </dev/null >/dev/null 2>&1 &
    KELVANDRIX_PREFIX=$1 HEAP_CHECK= "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
    ready=$(mktemp -u)
    mkfifo "$ready"
    KELVANDRIX_PREFIX=$1 HEAP_CHECK= "$build/wine-run" "$build/bin/desktop_keeper.exe" </dev/null >"$ready" 2>/dev/null &
    read -r line <"$ready" || echo "with-wineserver.sh: the desktop of $1 did not open; tests may wait for it" >&2
    rm -f "$ready"
}

prefixes=$KELVANDRIX_PREFIX
slots='{"id": "1", "slots": 1}'
copy=2
while [ "$copy" -le "$count" ]; do
    "$here/copy-prefix.sh" "$build/wineprefix" "$build/wineprefix-$copy" || exit 1
    prefixes="$prefixes $build/wineprefix-$copy"
    slots="$slots, {\"id\": \"$copy\", \"slots\": 1}"
    copy=$((copy + 1))
done
printf '{"version": {"major": 1, "minor": 0}, "local": [{"wineprefix": [%s]}]}\n' "$slots" > "$build/wineprefixes.json"
started=
for prefix in $prefixes; do
    serve "$prefix" &
    started="$started $!"
done
wait $started
"$@"
status=$?
for prefix in $prefixes; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
done
exit $status
