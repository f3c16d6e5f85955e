# Shared by the tmux end-to-end scripts (sourced): a private tmux server, a
# scratch directory, failure counting and short polling waits.
#   . "$(dirname "$0")/tmux_helpers.sh"
#   tm new-session -d -s name "program"; ...; finish "name of the test"
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed"; exit 77; }
socket="quorel-e2e-$$"
work=$(mktemp -d)
tm() { tmux -L "$socket" "$@"; }
# A session's command line starts with "trap : INT" so that the shell running
# it survives the Ctrl-C a test types and still records the program's status
# (dash, a common /bin/sh, would otherwise end with its child).
# Keep the server when its last session ends: a script that ends one session
# and makes the next would otherwise race with the server's own exit.
tm -f /dev/null start-server \; set-option -s exit-empty off
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
# One shell word for a path in a command line that tmux hands to a shell:
# in single quotes, its own single quotes escaped (a build tree's path may
# hold spaces and quotes).
quoted() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits up to two seconds for a file to be written.
wait_for() {
    i=0
    while [ ! -s "$1" ] && [ $i -lt 200 ]; do sleep 0.01; i=$((i + 1)); done
}
# Waits up to two seconds (or $2 hundredths) for a shell condition to hold.
wait_until() {
    i=0
    until eval "$1" || [ $i -ge "${2:-200}" ]; do sleep 0.01; i=$((i + 1)); done
}
finish() {
    [ $failures -eq 0 ] && echo "$1 passed"
    exit $((failures > 0))
}
