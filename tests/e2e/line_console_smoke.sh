#!/bin/sh
# The line console on a real terminal (tmux): one key without Enter, escape
# sequences and Alt keys decoded, the terminal's modes restored after the
# read and after Ctrl-C; from a pipe or /dev/null, bytes and then Esc at once.
# Usage: line_console_smoke.sh PATH-TO-line_probe
set -u
probe=$1
. "$(dirname "$0")/tmux_helpers.sh"
# Runs the probe in a terminal; afterwards the terminal's modes and the
# probe's status land in $work.
start() {
    rm -f "$work/status"
    tm kill-session -t line 2>/dev/null
    tm new-session -d -s line -x 80 -y 10 \
        "trap : INT; env LANG=C.UTF-8 $(quoted "$probe"); echo \$? > '$work/code'; stty -a > '$work/stty'; mv '$work/code' '$work/status'; sleep 60"
    wait_until 'tm capture-pane -p -t line | grep -q "Press a key"'
}
check_restored() {
    grep -q -- " icanon" "$work/stty" || fail "$1: canonical mode not restored"
    grep -q -- " echo " "$work/stty" || fail "$1: echo not restored"
}

start
[ "$(tm capture-pane -p -t line | sed -n 1p)" = "Press a key »" ] || fail "message on a cleared terminal"
tm send-keys -t line x
wait_for "$work/status"
tm capture-pane -p -t line | grep -qx "key 120" || fail "one key without Enter"
[ "$(cat "$work/status")" = 1 ] || fail "status $(cat "$work/status")"
check_restored "after a key"

start
tm send-keys -t line F3
wait_for "$work/status"
tm capture-pane -p -t line | grep -qx "key 0 61" || fail "F3 as 0 61"

start
tm send-keys -t line Escape
wait_for "$work/status"
tm capture-pane -p -t line | grep -qx "key 27" || fail "Esc alone"

# Alt-x arrives as Esc x: Alt with x, as in the terminal console.
start
tm send-keys -t line M-x
wait_for "$work/status"
tm capture-pane -p -t line | grep -qx "key 0 45" || fail "Alt-x as 0 45"

start
tm send-keys -t line C-c
wait_for "$work/status"
[ "$(cat "$work/status")" = 130 ] || fail "Ctrl-C: status $(cat "$work/status")"
check_restored "after Ctrl-C"

out=$(printf 'ab' | env LANG=C.UTF-8 "$probe")
[ "$out" = "Press a key »
key 97" ] || fail "key from a pipe: '$out'"
out=$(env LANG=C.UTF-8 "$probe" </dev/null)
[ "$out" = "Press a key »
key 27" ] || fail "end of input gives Esc: '$out'"

finish "line console smoke test"
