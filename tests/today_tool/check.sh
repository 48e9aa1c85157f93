# check WHAT STATUS EXPECTED COMMAND...: runs the command in the current folder and compares what it printed
# (both streams) and its exit status with those expected; on a difference it shows both under WHAT and sets
# failed=1. Sourced by the tool's checks.
check()
{
    what=$1 want_status=$2 want=$3
    shift 3
    "$@" > output 2>&1
    status=$?
    if [ "$(cat output)" != "$want" ] || [ "$status" -ne "$want_status" ]; then
        echo "$what: exit status $status (want $want_status), printed:"
        cat output
        echo "instead of:"
        echo "$want"
        failed=1
    fi
}
