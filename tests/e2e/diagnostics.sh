#!/bin/sh
# What the platform says on standard error after a program's own message:
# no book (the directory looked in), no graphics (the reason), a setting's
# value with its control bytes escaped.
# Usage: diagnostics.sh PATH-TO-reader PATH-TO-title
set -u
reader=$1
title=$2
. "$(dirname "$0")/tmux_helpers.sh"

# The reader in an empty directory, in an 80x25 terminal.
mkdir -p "$work/empty"
tm new-session -d -s nobook -x 80 -y 25 -c "$work/empty" \
    "env LANG=C.UTF-8 TERM=tmux-256color $(quoted "$reader") 2>'$work/reader.err'; echo \$? > '$work/status'; sleep 60"
wait_for "$work/status"
[ "$(cat "$work/status")" = 0 ] || fail "no book: status $(cat "$work/status")"
[ "$(cat "$work/reader.err")" = "reader: QUOREL.TXT cannot be opened in $work/empty (No such file or directory)" ] ||
    fail "no book: standard error: $(cat "$work/reader.err")"

# The title without a display and without a terminal (setsid: no
# controlling terminal): its own message on standard output, the reasons on
# standard error. Then the same with the window asked for.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QUOREL_ADAPTER -u QUOREL_OUTPUT -u QUOREL_GRAPHICS \
    setsid -w "$title" </dev/null >"$work/title.out" 2>"$work/title.err"
[ $? = 1 ] || fail "no graphics: status"
grep -q "^Graphics error: Graphics hardware not detected$" "$work/title.out" || fail "no graphics: the title's message"
[ "$(cat "$work/title.err")" = "title: no graphics: no display: DISPLAY and WAYLAND_DISPLAY are not set; no terminal: /dev/tty: No such device or address" ] ||
    fail "no graphics: standard error: $(cat "$work/title.err")"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QUOREL_ADAPTER -u QUOREL_OUTPUT QUOREL_GRAPHICS=window \
    "$title" </dev/null >"$work/title.out" 2>"$work/title.err"
[ $? = 1 ] || fail "no window: status"
grep -q "^Graphics error: Graphics hardware not detected$" "$work/title.out" || fail "no window: the title's message"
[ "$(cat "$work/title.err")" = "title: no graphics: no display: DISPLAY and WAYLAND_DISPLAY are not set" ] ||
    fail "no window: standard error: $(cat "$work/title.err")"

# A display that cannot be opened is named, with its variable and the reason,
# its control bytes escaped; each display tried is named.
env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QUOREL_ADAPTER -u QUOREL_OUTPUT -u SDL_VIDEODRIVER \
    DISPLAY="$(printf ':77\033[2J')" "$title" </dev/null >"$work/display.out" 2>"$work/display.err"
[ $? = 1 ] || fail "no display: status"
grep -q '^title: no graphics: the X display ":77\\x1B\[2J" (DISPLAY) cannot be opened: .' "$work/display.err" ||
    fail "no display: standard error: $(cat -v "$work/display.err")"
env -u QUOREL_ADAPTER -u QUOREL_OUTPUT -u SDL_VIDEODRIVER DISPLAY=:77 WAYLAND_DISPLAY=quorel-none-$$ \
    XDG_RUNTIME_DIR="$work" "$title" </dev/null >"$work/displays.out" 2>"$work/displays.err"
for display in 'the X display ":77" (DISPLAY)' 'the Wayland display "quorel-none-[0-9]*" (WAYLAND_DISPLAY)'; do
    grep -q "^title: no graphics: .*$display cannot be opened: " "$work/displays.err" ||
        fail "no displays: $display not named: $(cat -v "$work/displays.err")"
done

# A setting's value with an escape sequence in it reaches the terminal escaped.
QUOREL_ADAPTER="$(printf 'ega\033[2J')" "$title" </dev/null >"$work/adapter.out" 2>&1
grep -q 'QUOREL_ADAPTER "ega\\x1B\[2J" is none of' "$work/adapter.out" || fail "bad adapter: $(cat -v "$work/adapter.out")"
if tr -d '\n' <"$work/adapter.out" | grep -q "$(printf '\033')"; then fail "bad adapter: a raw Esc reached the output"; fi

finish "diagnostics"
