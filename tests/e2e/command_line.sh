#!/bin/sh
# Both programs answer --help and --version on standard output with status 0,
# and any other argument with one line of usage on standard error and status 2,
# before they touch the terminal or a display.
set -u
fail=0
check() {  # description, then the condition's words
    what=$1; shift
    if "$@"; then :; else echo "FAIL: $what"; fail=1; fi
}
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
for program in "$@"; do
    name=$(basename "$program")
    # No terminal and no display: an answer here cannot come from the program's screen.
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >"$scratch/out" 2>"$scratch/err" </dev/null
    check "$name --help status" [ $? -eq 0 ]
    check "$name --help usage first" [ "$(head -n 1 "$scratch/out")" = "usage: $name [--help | --version]" ]
    check "$name --help says nothing on stderr" [ ! -s "$scratch/err" ]
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version >"$scratch/out" 2>"$scratch/err" </dev/null
    check "$name --version status" [ $? -eq 0 ]
    check "$name --version line" grep -qx "$name (Quorel) [0-9][0-9.]*" "$scratch/out"
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" --bogus >"$scratch/out" 2>"$scratch/err" </dev/null
    check "$name bad argument status" [ $? -eq 2 ]
    check "$name bad argument: one line on stderr" [ "$(wc -l <"$scratch/err")" -eq 1 ]
    check "$name bad argument: nothing on stdout" [ ! -s "$scratch/out" ]
done
[ $fail -eq 0 ] && echo "command line: ok"
exit $fail
