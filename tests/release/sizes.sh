#!/bin/sh
# sizes.sh ROOT RELEASE WORK: the release DLLs meet the size goals of scripts/release-report, and the report
# fails a copy of the release whose plug-in is one byte past the goal it names.
set -u
root=$1 release=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$root/scripts/release-report" "$release" "$work/release.md" || { echo "sizes: a release DLL is past its goal"; exit 1; }
goal=$(sed -n 's/^| `Kelvandrix.dll` | .* | <= \([0-9]*\) KB | .*/\1/p' "$work/release.md")
[ -n "$goal" ] || { echo "sizes: the report names no goal for Kelvandrix.dll"; exit 1; }
over=$((goal * 1024 + 1))
mkdir "$work/over"
cp "$release/Kelvandrix.dll" "$release/Kelvandrix.map" "$release/setup.dll" "$release/setup.map" "$work/over/"
size=$(stat -c %s "$work/over/Kelvandrix.dll")
head -c $((over - size)) /dev/zero >> "$work/over/Kelvandrix.dll"
if "$root/scripts/release-report" "$work/over" "$work/over.md" > /dev/null; then
    cat "$work/over.md"
    echo "sizes: the report passed a plug-in of $over bytes"
    exit 1
fi
shown=$(echo "$over" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')  # 45,057, as the report writes it
grep -q "^| \`Kelvandrix.dll\` | $shown bytes .* | no |" "$work/over.md" || {
    cat "$work/over.md"
    echo "sizes: the report did not name the plug-in of $over bytes as past its goal"
    exit 1
}
