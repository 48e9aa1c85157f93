#!/bin/sh
# run-scenario.sh BUILD SCRIPT: runs a scenario on the Today-screen host and compares its events with
# SCRIPT's .expected file and its exit status with the one the script declares. The built plug-in's folder prints
# as <bin> and the scenario's own folder, where its relative file names land, as <work>, so the expectation holds
# on any machine.
# RELEASE=1: the same with the release build's plug-in and setup.dll (BUILD/release) in place of the test build's.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
expected=${script%.today}.expected
name=$(basename "$script" .today)
plugins="$build/bin"
[ -n "${RELEASE:-}" ] && plugins="$build/release" && name="release_$name"
work="$build/scenarios/$name"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
bin="Z:$(echo "$plugins" | sed 's|/|\\\\\\\\|g')"
# HEAP_CHECK=1 passes to the build's wine-run: a heap fault that Wine finds prints, and the events differ.
# A line "# options ..." passes options to the host, such as --settings-only.
options=$(sed -n 's/^# options //p' "$script" | head -n 1)
BUILD="$build" "$root/tools/today" --plugins "$plugins" $options "$script" > actual.raw 2>&1
status=$?
sed -e "s|$bin|<bin>|g" -e "s|$work|<work>|g" actual.raw > actual
if ! diff -u "$expected" actual; then
    echo "scenario $name: events differ from $expected (exit status $status)"
    exit 1
fi
# A script that is meant to stop declares its exit status in a line "# exit N".
want=$(sed -n 's/^# exit \([0-9][0-9]*\)$/\1/p' "$script" | head -n 1)
[ "$status" -eq "${want:-0}" ] || { echo "scenario $name: exit status $status, not ${want:-0}"; exit 1; }
exit 0
