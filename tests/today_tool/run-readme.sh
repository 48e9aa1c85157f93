#!/bin/sh
# run-readme.sh BUILD: what README.md and the docs/ pages claim that the build can check. Every marked block
# ("<!-- NAME:begin -->" ... "<!-- NAME:end -->") is either checked against the build or named below as a
# measurement of this machine; a block of another name fails, so a new block cannot go unchecked. Checked:
# a scenario's script (NAME-script) is tests/scenarios/NAME.today, its events (NAME-events) are NAME.expected,
# which its scenario test compares with the host's output, and a traced run (NAME-trace) is what
# tools/today --trace prints for the script; the tap map is the tap-map program's; the release sizes are what
# scripts/release-report says of BUILD/release. Every link between the pages leads to a page and a heading
# that exist.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work="$build/readme-check"
rm -rf "$work"
mkdir -p "$work"
cd "$root" || exit 1
pages="README.md $(ls docs/*.md)"
failed=0

# block PAGE NAME: the lines between the block's markers, code fences and the indentation of a code block
# dropped.
block()
{
    sed -n "/^<!-- $2:begin -->\$/,/^<!-- $2:end -->\$/p" "$1" | sed -e '1d' -e '$d' -e '/^```/d' -e 's/^    //'
}

# compare PAGE WHAT WANT GOT: GOT is what the page shows, WANT what the build gives.
compare()
{
    if ! diff -u "$3" "$4"; then
        echo "$1: $2 differs as shown above (- the build, + the page)"
        failed=1
    fi
}

# The blocks, one line "PAGE NAME" each; a block begun and not ended once, or on two pages, fails.
for page in $pages; do
    for name in $(sed -n 's/^<!-- \([a-z0-9_-]*\):begin -->$/\1/p' "$page"); do
        if [ "$(grep -c "^<!-- $name:end -->\$" "$page")" -ne 1 ]; then
            echo "$page: the block $name has not exactly one end marker"
            failed=1
        fi
        echo "$page $name" >> "$work/blocks"
    done
done
[ -s "$work/blocks" ] || { echo "no marked blocks in $pages"; exit 1; }
sort -k2 "$work/blocks" | awk '$2 == last { print "the block " $2 " is on " page " and " $1; bad = 1 }
    { last = $2; page = $1 } END { exit bad }' || failed=1
# make test builds the release beside the test build only, not beside the UBSan one.
grep -q '^KELVANDRIX_UBSAN:BOOL=ON$' "$build/CMakeCache.txt" && ubsan=1 || ubsan=0

while read -r page name; do
    got="$work/$name.page"
    want="$work/$name.build"
    block "$page" "$name" > "$got"
    case $name in
    timings|bench|window-bench|accuracy)
        # This machine's measurements: make readme copies the last ones; nothing here can check them.
        continue ;;
    *-script)
        scenario=${name%-script}
        grep -v '^#' "tests/scenarios/$scenario.today" > "$want"
        compare "$page" "the scenario of tests/scenarios/$scenario.today" "$want" "$got" ;;
    *-events)
        scenario=${name%-events}
        compare "$page" "the events of tests/scenarios/$scenario.expected" "tests/scenarios/$scenario.expected" "$got" ;;
    *-trace)
        scenario=${name%-trace}
        grep -v '^#' "tests/scenarios/$scenario.today" > "$work/$scenario.today"
        (cd "$work" && BUILD="$build" "$root/tools/today" --trace "$scenario.today" 2>&1) | tr -d '\r' > "$want"
        compare "$page" "the traced events of tests/scenarios/$scenario.today (tools/today --trace)" "$want" "$got" ;;
    tapmap)
        "$build/wine-run" "$build/bin/kelvandrix_tapmap.exe" | tr -d '\r' > "$want"
        compare "$page" "the tap map (make readme writes it)" "$want" "$got" ;;
    release)
        if [ "$ubsan" -eq 1 ]; then
            echo "$page: the release sizes are checked by the test build's run (no release beside the UBSan build)"
        elif [ ! -f "$build/release/Kelvandrix.dll" ]; then
            echo "$page: no release in $build/release to check the sizes against (make release-build)"
            failed=1
        else
            "$root/scripts/release-report" "$build/release" "$want" > /dev/null
            compare "$page" "the release sizes (make readme writes them)" "$want" "$got"
        fi ;;
    *)
        echo "$page: the block $name is neither checked here nor named as a measurement"
        failed=1 ;;
    esac
done < "$work/blocks"

# Links: a relative link names a file that exists, and its #anchor a heading of that page (as the pages are
# shown: lower case, spaces to hyphens, other punctuation dropped).
python3 - $pages <<'EOF' || failed=1
import pathlib
import re
import sys

def anchors(page):
    found = set()
    inFence = False
    for line in page.read_text().splitlines():
        inFence = inFence != line.startswith("```")
        heading = re.match(r"#+ (.*)", line)
        if heading and not inFence:
            found.add(re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-"))
    return found

bad = False
for name in sys.argv[1:]:
    page = pathlib.Path(name)
    for target in re.findall(r"\]\(([^)\s]+)\)", page.read_text()):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        linked = (page.parent / path).resolve() if path else page.resolve()
        if not linked.exists():
            print(f"{name}: the link {target} leads to no file")
            bad = True
        elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
            print(f"{name}: the link {target} leads to no heading of {path or name}")
            bad = True
sys.exit(1 if bad else 0)
EOF
exit $failed
