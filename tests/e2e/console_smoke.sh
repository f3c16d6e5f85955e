#!/bin/sh
# The terminal console in a real terminal: tmux runs the probe program in a
# 100x30 window; the test types keys and reads the window back.
# Usage: console_smoke.sh PATH-TO-console_probe
set -u
probe=$1
. "$(dirname "$0")/tmux_helpers.sh"
# Starts the probe; its exit status lands in $work/status.
start() {
    rm -f "$work/status"
    tm kill-session -t probe 2>/dev/null
    tm new-session -d -s probe -x "${2:-100}" -y "${3:-30}" \
        "env LANG=C.UTF-8 TERM=${1:-tmux-256color} '$probe' </dev/null; echo \$? > '$work/status'; sleep 60"
    wait_until 'row 1 | grep -q mode'
}
row() { tm capture-pane -p -t probe | sed -n "$1p"; }
expect_row() {
    got=$(row "$1")
    [ "$got" = "$2" ] || fail "$3: row $1 is '$got', expected '$2'"
}
keys_row() {
    want=" keys:$1"
    wait_until '[ "$(row 4)" = "$want" ]'
    expect_row 4 " keys:$1" "$2"
}

start
expect_row 1 "╔══ mode 3 ══╗ ☺ café ░▒▓ «»" "code page 437 glyphs"
expect_row 25 " Esc ends" "bottom bar"
expect_row 26 "" "nothing below the 80x25 screen"
tm send-keys -t probe a F1 F10 Home End PageUp PageDown Up Down Left Right BSpace Enter C-j é
keys_row " 97 0 59 0 68 0 71 0 79 0 73 0 81 0 72 0 80 0 75 0 77 8 13 10 130" "key codes"
tm send-keys -t probe Escape
wait_for "$work/status"
[ "$(cat "$work/status")" = 0 ] || fail "Esc: exit status $(cat "$work/status")"
expect_row 1 "" "Esc leaves a clear screen"

start
tm send-keys -t probe -H 1b 5b 31 7e 1b 5b 34 7e 1b 5b 48 1b 5b 46 1b 4f 48 1b 4f 46 1b 5b 37 7e 1b 5b 38 7e
keys_row " 0 71 0 79 0 71 0 79 0 71 0 79 0 71 0 79" "Home and End forms"
tm resize-window -t probe -x 60 -y 20
tm resize-window -t probe -x 100 -y 30
sleep 0.2
expect_row 1 "╔══ mode 3 ══╗ ☺ café ░▒▓ «»" "repaint after resize"
tm send-keys -t probe q
wait_for "$work/status"

start
tm send-keys -t probe m
wait_for "$work/status"
expect_row 1 "Unable to find file PROBE.TXT" "final message stays in view"
expect_row 3 "Program terminated..." "final message keeps its blank row"

start
tm send-keys -t probe C-c
wait_for "$work/status"
[ "$(cat "$work/status")" = 130 ] || fail "Ctrl-C: exit status $(cat "$work/status")"

start tmux-256color 79 30
expect_row 1 "╔══ mode 1 ══╗ ☺ café ░▒▓ «»" "narrow terminal"
start tmux-256color 80 24
expect_row 1 "╔══ mode 64 ══╗ ☺ café ░▒▓ «»" "short terminal"
start vt100 80 25
expect_row 1 "╔══ mode 7 ══╗ ☺ café ░▒▓ «»" "terminal without colours"

finish "console smoke test"
