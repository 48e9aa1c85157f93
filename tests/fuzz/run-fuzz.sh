#!/bin/sh
# run-fuzz.sh BUILD manifest|script SEEDS: the fuzzer of one reader on SEEDS (FIRST-LAST or N,N,...), its bases
# the package's manifest or the scenario files; reproducers of failures go to BUILD/fuzz/KIND, and replaying
# one is run-fuzz.sh BUILD KIND - FILE...
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
kind=$2 seeds=$3
shift 3
windows() { echo "Z:$1" | sed 's|/|\\|g'; }
out="$build/fuzz/$kind"
mkdir -p "$out"
if [ "$#" -gt 0 ]; then
    bases=$*
elif [ "$kind" = manifest ]; then
    bases="$build/tests/fuzz/Kelvandrix.000"
else
    bases=$(ls "$root"/tests/scenarios/*.today)
fi
set --
for base in $bases; do
    set -- "$@" "$(windows "$(cd "$(dirname "$base")" && pwd)/$(basename "$base")")"
done
exec "$build/wine-run" "$build/bin/fuzz_readers.exe" "$kind" "$(windows "$out")" "$seeds" "$@"
