#!/bin/sh
# run-script-files.sh BUILD: script files the host must refuse before running any line, and their neighbours
# that it runs: names that open a device (with any extension, in any case) and a NUL byte inside a line.
# Each case is a file name, its bytes (printf's format), the exit status and the output.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work="$build/script-files"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
. "$root/tests/today_tool/check.sh"
failed=0
ran="height 42"
device() { echo "cannot read $work/$1: the name of a device, not of a script"; }

while IFS='|' read -r name bytes status output; do
    [ -z "$name" ] && continue
    printf "$bytes" > "$name"
    check "script file $name" "$status" "$(eval "echo \"$output\"")" env BUILD="$build" "$root/tools/today" "$name"
    rm -f "$name"
done <<'CASES'
nul.today|query\n|2|$(device nul.today)
NUL|query\n|2|$(device NUL)
aux.today|query\n|2|$(device aux.today)
Con.txt|query\n|2|$(device Con.txt)
prn.today|query\n|2|$(device prn.today)
com1.today|query\n|2|$(device com1.today)
COM9.x.today|query\n|2|$(device COM9.x.today)
lpt1.today|query\n|2|$(device lpt1.today)
conin$.today|query\n|2|$(device conin\$.today)
com0.today|query\n|0|$ran
com10.today|query\n|0|$ran
lpt.today|query\n|0|$ran
nullify.today|query\n|0|$ran
zero.today|query\nregistry set "Bat Red\0 Level" dword 5\n|2|line 2: a NUL byte, which no script holds
zero-first.today|\0query\n|2|line 1: a NUL byte, which no script holds
CASES
exit $failed
