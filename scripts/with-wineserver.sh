#!/bin/sh
# with-wineserver.sh BUILD COMMAND...: keeps the build prefix's wineserver alive for a run, then stops it.
# KELVANDRIX_PREFIX names another prefix of the build (one soak seed's own), for the command's wine-run too.
# Wine's background services and the desktop are started here, detached from the command's output: started
# by a test, they would hold its output pipe open and CTest would wait for them. The desktop closes a second
# after its last program ends, so the build's desktop_keeper.exe holds it open for the run.
set -u
build=$(cd "$1" && pwd)
shift
export KELVANDRIX_PREFIX="${KELVANDRIX_PREFIX:-$build/wineprefix}"
export WINEPREFIX="$KELVANDRIX_PREFIX"
wineserver -p </dev/null >/dev/null 2>&1 &
HEAP_CHECK= "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
ready=$(mktemp -u)
mkfifo "$ready"
HEAP_CHECK= "$build/wine-run" "$build/bin/desktop_keeper.exe" </dev/null >"$ready" 2>/dev/null &
read -r line <"$ready" || echo "with-wineserver.sh: the desktop did not open; tests may wait for it" >&2
rm -f "$ready"
"$@"
status=$?
wineserver -k 2>/dev/null
exit $status
