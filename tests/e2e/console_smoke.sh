#!/bin/sh
# The terminal console in a real terminal: tmux runs the probe program in a
# 100x30 window; the test types keys and reads the window back.
# Usage: console_smoke.sh PATH-TO-console_probe
set -u
probe=$1
. "$(dirname "$0")/tmux_helpers.sh"
# The probe under its own process id, written to $work/pid.
cat > "$work/run" <<END
#!/bin/sh
echo \$\$ > '$work/pid'
exec $(quoted "$probe") </dev/null
END
chmod +x "$work/run"
# Starts the probe; its exit status lands in $work/status and the terminal's
# modes after it in $work/stty.
start() {
    rm -f "$work/status" "$work/stty" "$work/pid"
    tm kill-session -t probe 2>/dev/null
    tm new-session -d -s probe -x "${2:-100}" -y "${3:-30}" \
        "trap : INT; env LANG=C.UTF-8 TERM=${1:-tmux-256color} '$work/run'; s=\$?; stty -a > '$work/stty'; echo \$s > '$work/status'; sleep 60"
    wait_until 'row 1 | grep -q mode'
}
row() { tm capture-pane -p -t probe | sed -n "$1p"; }
expect_status() {
    wait_for "$work/status"
    [ "$(cat "$work/status")" = "$1" ] || fail "$2: exit status $(cat "$work/status"), expected $1"
}
# The user's terminal modes are back: canonical input, echo, flow control,
# the quit character. $1: the file `stty -a` wrote, $2: what ended the probe.
expect_modes_restored() {
    [ -s "$1" ] || { fail "$2: no terminal modes written"; return; }
    for mode in ' icanon' ' echo ' ' ixon' 'quit = ^\\;'; do
        grep -q -- "$mode" "$1" || fail "$2: terminal mode '$mode' not restored"
    done
}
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
expect_status 0 "Esc"
expect_row 1 "" "Esc leaves a clear screen"
expect_modes_restored "$work/stty" "Esc"

# Alt with a letter comes as Esc and the letter at once: the PC's Alt key,
# never Esc. Keys with modifiers are their keys: Ctrl with a function key
# the plain one, Shift with it the PC's shifted one, Ctrl with a cursor key
# that key; a sequence of no key (xterm's Meta-Up) is dropped whole.
# Ctrl-S, Ctrl-Q and Ctrl-\ are keys.
start xterm-256color
tm send-keys -t probe M-x M-Q C-Up C-F1 C-F10 S-F5
tm send-keys -t probe -H 1b 5b 31 3b 39 41
tm send-keys -t probe Up C-s C-q 'C-\' a
keys_row " 0 45 0 16 0 72 0 59 0 68 0 88 0 72 19 17 28 97" "Alt keys, modified keys, control keys"
tm send-keys -t probe Escape
expect_status 0 "Esc after Alt keys"
# Esc pressed twice at once is Esc, not Alt with Esc.
start xterm-256color
tm send-keys -t probe M-Escape
expect_status 0 "Esc Esc"
start screen
tm send-keys -t probe C-Up C-F1 M-x a
keys_row " 0 72 0 59 0 45 97" "Ctrl-Up, Ctrl-F1 and Alt-x where the terminal type has no such keys"
tm send-keys -t probe Escape
expect_status 0 "Esc on screen"

start
tm send-keys -t probe -H 1b 5b 31 7e 1b 5b 34 7e 1b 5b 48 1b 5b 46 1b 4f 48 1b 4f 46 1b 5b 37 7e 1b 5b 38 7e
keys_row " 0 71 0 79 0 71 0 79 0 71 0 79 0 71 0 79" "Home and End forms"
tm resize-window -t probe -x 60 -y 20
tm resize-window -t probe -x 100 -y 30
sleep 0.2
expect_row 1 "╔══ mode 3 ══╗ ☺ café ░▒▓ «»" "repaint after resize"
tm send-keys -t probe C-s C-q
keys_row " 0 71 0 79 0 71 0 79 0 71 0 79 0 71 0 79 19 17" "Ctrl-S and Ctrl-Q after resize"
tm send-keys -t probe q
wait_for "$work/status"

start
tm send-keys -t probe m
wait_for "$work/status"
expect_row 1 "Unable to find file PROBE.TXT" "final message stays in view"
expect_row 3 "Program terminated..." "final message keeps its blank row"

start
tm send-keys -t probe C-c
expect_status 130 "Ctrl-C"
expect_modes_restored "$work/stty" "Ctrl-C"

start
kill -QUIT "$(cat "$work/pid")"
expect_status 131 "SIGQUIT"
expect_modes_restored "$work/stty" "SIGQUIT"

# Suspended from an interactive shell: the user's modes while stopped, the
# program's own (Ctrl-S a key) again after fg.
tm kill-session -t probe
tm new-session -d -s probe -x 100 -y 30 "env PS1='$ ' LANG=C.UTF-8 TERM=tmux-256color sh -i"
tm send-keys -t probe "$(quoted "$probe")" Enter
wait_until 'row 1 | grep -q mode'
tm send-keys -t probe C-s
keys_row " 19" "Ctrl-S before suspending"
tm send-keys -t probe C-z
wait_until 'tm capture-pane -p -t probe | grep -q Stopped'
tm send-keys -t probe "stty -a > '$work/stty-stopped'" Enter
wait_for "$work/stty-stopped"
expect_modes_restored "$work/stty-stopped" "Ctrl-Z"
tm send-keys -t probe fg Enter
wait_until 'row 1 | grep -q mode'
tm send-keys -t probe C-q 'C-\' C-s
keys_row " 19 17 28 19" "control keys after resuming"
tm send-keys -t probe Escape
wait_until '[ "$(row 1)" = "$ " ]'
tm send-keys -t probe "stty -a > '$work/stty-after'" Enter
wait_for "$work/stty-after"
expect_modes_restored "$work/stty-after" "Esc after resuming"

start tmux-256color 79 30
expect_row 1 "╔══ mode 1 ══╗ ☺ café ░▒▓ «»" "narrow terminal"
start tmux-256color 80 24
expect_row 1 "╔══ mode 64 ══╗ ☺ café ░▒▓ «»" "short terminal"
start vt100 80 25
expect_row 1 "╔══ mode 7 ══╗ ☺ café ░▒▓ «»" "terminal without colours"

finish "console smoke test"
