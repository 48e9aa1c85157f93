#!/bin/sh
# soak.sh BUILD SEEDS STEPS: the long soak, each seed in a process and a Wine prefix of its own (a copy of the
# build's), SOAK_JOBS of them side by side (3 unless told); then every seed's output in the order given, and
# a failure when any seed failed. SEEDS "random" draws three new seeds and prints them first.
set -u
build=$(cd "$1" && pwd)
seeds=$2
steps=$3
jobs=${SOAK_JOBS:-3}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$seeds" = seed ]; then
    # One seed, as the run below starts it: soak.sh BUILD seed SEED STEPS
    seed=$3
    steps=$4
    run="$build/soak/$seed"
    rm -rf "$run"
    mkdir -p "$run"
    cp -a "$build/wineprefix" "$run/wineprefix"
    KELVANDRIX_PREFIX="$run/wineprefix" "$here/with-wineserver.sh" "$build" \
        env SOAK_SEEDS="$seed" SOAK_STEPS="$steps" "$build/wine-run" "$build/bin/soak.exe" >"$run/output" 2>&1
    echo $? >"$run/status"
    rm -rf "$run/wineprefix"
    exit 0
fi

if [ "$seeds" = random ]; then
    seeds=$(od -An -N12 -tu4 /dev/urandom | awk '{ print $1 "," $2 "," $3 }')
    echo "soak: seeds drawn at random: $seeds"
fi

echo "$seeds" | tr ',' '\n' | xargs -P "$jobs" -I SEED "$0" "$build" seed SEED "$steps"

failed=0
for seed in $(echo "$seeds" | tr ',' ' '); do
    cat "$build/soak/$seed/output"
    [ "$(cat "$build/soak/$seed/status" 2>/dev/null)" = 0 ] || failed=1
done
exit $failed
