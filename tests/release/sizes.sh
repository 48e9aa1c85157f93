#!/bin/sh
# sizes.sh ROOT RELEASE WORK: the release DLLs meet the size goals of scripts/release-report, and the report
# fails a copy of the release whose plug-in is one byte past its goal.
set -u
root=$1 release=$2 work=$3
if ! "$root/scripts/release-report" "$release"; then
    echo "sizes: a release DLL is past its goal"
    exit 1
fi
rm -rf "$work"
mkdir -p "$work"
cp "$release/Kelvandrix.dll" "$release/Kelvandrix.map" "$release/setup.dll" "$release/setup.map" "$work/"
goal=$((44 * 1024))
size=$(stat -c %s "$work/Kelvandrix.dll")
head -c $((goal + 1 - size)) /dev/zero >> "$work/Kelvandrix.dll"
if "$root/scripts/release-report" "$work" > "$work/report.md"; then
    cat "$work/report.md"
    echo "sizes: the report passed a plug-in of $((goal + 1)) bytes"
    exit 1
fi
grep -q '^| `Kelvandrix.dll` | 45,057 bytes .* | no |' "$work/report.md" || {
    cat "$work/report.md"
    echo "sizes: the report did not name the plug-in as past its goal"
    exit 1
}
