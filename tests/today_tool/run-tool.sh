#!/bin/sh
# run-tool.sh BUILD: what tools/today says before a script runs: with no build, with a build but no prefix,
# --help, and its own options. Each check prints what differs.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work="$build/tool-checks"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failed=0

. "$root/tests/today_tool/check.sh"

check "tools/today, no build" 2 \
    "tools/today: no build in $work/none (its bin/today.exe is missing): run 'make build BUILD=$work/none' in $root" \
    env BUILD="$work/none" "$root/tools/today" script.today

mkdir -p unmade/bin
cp "$build/wine-run" unmade/
touch unmade/bin/today.exe
check "tools/today, no prefix" 2 \
    "tools/today: the build's Wine prefix $work/unmade/wineprefix is not made: run 'make prefix BUILD=$work/unmade' in $root" \
    env BUILD="$work/unmade" "$root/tools/today" script.today

usage="use: tools/today [--keep] [--settings-only] [--trace] [--plugins FOLDER] SCRIPT|-
     tools/today --window [--keep] [--trace] [--plugins FOLDER] [SCRIPT]"
check "tools/today, no script" 2 "$usage
(tools/today --help lists the commands)" env BUILD="$build" "$root/tools/today"
check "tools/today, an unknown option" 2 "unknown option --quiet
$usage" env BUILD="$build" "$root/tools/today" --quiet script.today
check "tools/today, a missing script" 2 "cannot read $work/missing.today" env BUILD="$build" "$root/tools/today" missing.today

# A script saved with a UTF-8 byte-order mark (as editors on Windows save it) runs as written, from a file
# and from standard input.
printf '\357\273\277query\n' > marked.today
check "tools/today, a script that starts with a byte-order mark" 0 "height 42" env BUILD="$build" "$root/tools/today" marked.today
check "tools/today, standard input that starts with a byte-order mark" 0 "height 42" \
    env BUILD="$build" sh -c '"$0" - < marked.today' "$root/tools/today"

# --help: the usage first, then every command; the table of commands in docs/scenarios.md names each of them.
BUILD="$build" "$root/tools/today" --help > help 2>&1
status=$?
[ "$status" -eq 0 ] || { echo "tools/today --help: exit status $status"; failed=1; }
[ "$(head -n 2 help)" = "$usage" ] || { echo "tools/today --help begins: $(head -n 2 help)"; failed=1; }
commands=$(awk -F '  +' '/^  [a-z]/ { print $2 }' help)
[ "$(echo "$commands" | wc -l)" -ge 30 ] || { echo "tools/today --help lists only: $commands"; failed=1; }
echo "$commands" | while read -r command; do
    grep -q "^| .*\`$command[ \`]" "$root/docs/scenarios.md" ||
        echo "docs/scenarios.md: no row for \`$command\` in the table of commands"
done | tee missing
[ -s missing ] && failed=1
# The queued lines come before the one that opens what they act on: --help says so.
grep -q "queued: write them before the line that opens the dialog" help ||
    { echo "tools/today --help does not say that dialog actions come before the line that opens the dialog"; failed=1; }
exit $failed
