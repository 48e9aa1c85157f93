#!/bin/sh
# with-wineserver.sh BUILD COMMAND...: keeps the build prefix's wineserver alive for a run, then stops it.
# Wine's background services are started here, detached from the command's output: started by a test,
# they would hold its output pipe open and CTest would wait for them.
set -u
build=$(cd "$1" && pwd)
shift
export WINEPREFIX="$build/wineprefix"
wineserver -p </dev/null >/dev/null 2>&1 &
HEAP_CHECK= "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
"$@"
status=$?
wineserver -k 2>/dev/null
exit $status
