#!/bin/sh
# configure.sh: the Makefile's set-up on a machine where the packages are missing, with stand-ins on the PATH
# for the package tools and cmake (no compiler, no Wine). The package install takes a moment and leaves a
# marker; the stand-in cmake configures only once the marker is there, as the real one finds the cross
# compiler only then, and like the real one a configure that fails still leaves a CMakeCache.txt.
# - make -j8 build ubsan release-build: every configure waits for the packages, and all three build.
# - a configure that fails: the next make build configures again and builds; the one after configures no more.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"
failed=0

stand_in()
{
    cat > "$bin/$1"
    chmod +x "$bin/$1"
}

stand_in dpkg-query <<EOF
#!/bin/sh
[ -e "$work/installed" ] || { echo "dpkg-query: no packages found matching \$3" >&2; exit 1; }
printf 'install ok installed'
EOF
stand_in dpkg <<'EOF'
#!/bin/sh
[ "$1" = --print-foreign-architectures ] && echo i386
exit 0
EOF
stand_in apt-get <<EOF
#!/bin/sh
[ "\$1" = install ] || exit 0
echo "installing" >> "$work/log"
sleep 2
touch "$work/installed"
echo "installed" >> "$work/log"
EOF
stand_in sudo <<'EOF'
#!/bin/sh
exec "$@"
EOF
for program in wine wineboot wineserver; do
    stand_in $program <<EOF
#!/bin/sh
echo "configure.sh: $program ran; the set-up under test runs no Wine" >&2
exit 1
EOF
done
# cmake -S SOURCE OPTIONS... -B FOLDER configures; cmake --build FOLDER builds what was configured there.
# FAIL_NEXT, while it exists, fails one configure.
stand_in cmake <<EOF
#!/bin/sh
if [ "\$1" = --build ]; then
    echo "build \$2" >> "$work/log"
    [ -e "\$2/Makefile" ] || { echo "gmake: *** No rule to make target 'Makefile'.  Stop." >&2; exit 1; }
    exit 0
fi
while [ \$# -gt 1 ] && [ "\$1" != -B ]; do shift; done
folder=\$2
mkdir -p "\$folder"
touch "\$folder/CMakeCache.txt"
if [ ! -e "$work/installed" ]; then
    echo "configure \$folder before the packages" >> "$work/log"
    echo "CMake Error: The CMAKE_CXX_COMPILER: i686-w64-mingw32-g++-posix is not a full path and was not found in the PATH." >&2
    exit 1
fi
if rm "$work/FAIL_NEXT" 2>/dev/null; then
    echo "configure \$folder failed" >> "$work/log"
    echo "CMake Error: configuring failed" >&2
    exit 1
fi
echo "configure \$folder" >> "$work/log"
touch "\$folder/Makefile"
EOF

# run WANT LABEL MAKE-ARGUMENTS...: make in the source tree with the stand-ins first on the PATH, into the
# temporary build folder; WANT is pass or fail. The log is started anew for each run.
run()
{
    want=$1 label=$2
    shift 2
    : > "$work/log"
    # A make that runs this test must not hand its own flags or variables down.
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL PATH="$bin:$PATH" make -C "$root" --no-print-directory \
        BUILD="$work/build" "$@" > "$work/output" 2>&1
    status=$?
    if { [ "$want" = pass ] && [ $status -ne 0 ]; } || { [ "$want" = fail ] && [ $status -eq 0 ]; }; then
        echo "$label: make $* exited with status $status, where it should $want; it printed:"
        cat "$work/output"
        failed=1
    fi
}

# logged LABEL LINES: the log of the last run must be LINES (sorted, as parallel steps log in any order).
logged()
{
    found=$(sort "$work/log")
    want=$(printf '%s\n' "$2" | sort)
    if [ "$found" != "$want" ]; then
        printf '%s: the stand-ins logged\n%s\ninstead of\n%s\n' "$1" "$(cat "$work/log")" "$want"
        failed=1
    fi
}

# The UBSan build's prefix is taken as made: making it would run Wine.
mkdir -p "$work/build-ubsan/wineprefix"
cat "$root/scripts/make-prefix.sh" "$root/scripts/font-alias.py" | cksum > "$work/build-ubsan/wineprefix/.kelvandrix-ready"

label="packages missing, make -j8 build ubsan release-build"
run pass "$label" -j8 build ubsan release-build
# The install first, then each configure and build once.
if [ "$(head -n 2 "$work/log")" != "$(printf 'installing\ninstalled')" ]; then
    printf '%s: something came before the packages were in:\n%s\n' "$label" "$(cat "$work/log")"
    failed=1
fi
logged "$label" "installing
installed
configure $work/build
configure $work/build-ubsan
configure $work/build/release
build $work/build
build $work/build-ubsan
build $work/build/release"

rm -rf "$work/build"
touch "$work/FAIL_NEXT"
run fail "a configure that fails" build
logged "a configure that fails" "configure $work/build failed"
run pass "make build after a configure that failed" build
logged "make build after a configure that failed" "configure $work/build
build $work/build"
run pass "make build once configured" build
logged "make build once configured" "build $work/build"

[ $failed -eq 0 ] && echo "configure: every configure waited for the packages; one that failed ran again"
exit $failed
