#!/bin/sh
# scripts/install-deps on a system without apt-get, as on another
# distribution: with what the build and the tests need present it goes on
# (status 0) and says which optional tools are missing; with libraries
# missing it names them by their usual names and stops (status 1); an
# unknown group is refused (status 2). The system is this one, seen through
# a PATH that holds every tool the script looks for except apt-get and dpkg.
# Usage: install_deps_elsewhere.sh SOURCE-DIR
set -u
install_deps=$1/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tools="sh stty fold sed grep cat rm mktemp id pkg-config cmake c++ make python3 tmux Xvfb xauth man
       desktop-file-validate"
mkdir "$work/bin" "$work/no-modules"
for tool in $tools; do
    path=$(command -v "$tool") || { echo "$tool not installed"; exit 77; }
    ln -s "$path" "$work/bin/$tool"
done
[ -e /usr/share/hershey-fonts/rowmant.jhf ] || { echo "hershey-fonts-data not installed"; exit 77; }

# Runs with the PATH of that system; NAME=VALUE words first set more.
# Runs with that system's PATH; NAME=VALUE words before the command set more.
elsewhere() { env PATH="$work/bin" "$@" </dev/null >"$work/out" 2>"$work/err"; }

# Everything the build and the tests need is there; lintian and dpkg are not
# (left out of the PATH), and the tests that use them would be skipped.
elsewhere "$install_deps" build test
status=$?
[ $status -eq 0 ] || fail "all present: status $status: $(cat "$work/err")"
grep -q "no apt-get here" "$work/out" || fail "all present: $(cat "$work/out")"
grep -q -- "- lintian$" "$work/out" || fail "the missing optional lintian is not named: $(cat "$work/out")"
grep -q -- "- dpkg " "$work/out" || fail "the missing optional dpkg is not named: $(cat "$work/out")"
grep -q "desktop-file-utils" "$work/out" && fail "desktop-file-validate is there, yet named: $(cat "$work/out")"
[ -s "$work/err" ] && fail "all present, yet on standard error: $(cat "$work/err")"

# No library that pkg-config can find.
elsewhere PKG_CONFIG_LIBDIR="$work/no-modules" PKG_CONFIG_PATH= "$install_deps" build
status=$?
[ $status -eq 1 ] || fail "libraries missing: status $status"
for name in "the terminfo library of ncurses (development files)" "SDL2 (development files)" "libpng (development files)" \
            "zlib (development files)"; do
    grep -q -F -- "- $name" "$work/err" || fail "libraries missing: $name not named: $(cat "$work/err")"
done
grep -q -F "CMake" "$work/err" && fail "cmake is there, yet named: $(cat "$work/err")"

elsewhere "$install_deps" build nonsense
status=$?
[ $status -eq 2 ] || fail "an unknown group: status $status"
grep -q "unknown group 'nonsense'" "$work/err" || fail "an unknown group: $(cat "$work/err")"

[ $failures -eq 0 ] && echo "install-deps without apt-get passed"
exit $((failures > 0))
