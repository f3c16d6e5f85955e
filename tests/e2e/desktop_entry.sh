#!/bin/sh
# The title's desktop entry as a desktop meets it, installed from this build
# tree into a scratch prefix: desktop-file-validate reports nothing, the
# entry starts the installed title, and its icon is there in every size of
# the hicolor theme, each a PNG of that size. (title_window.py checks that
# the window's class is the entry's StartupWMClass.) Skipped (77) without
# desktop-file-validate (package desktop-file-utils; make test installs it).
# Usage: desktop_entry.sh BUILD-DIR
set -u
build=$1
command -v desktop-file-validate >/dev/null 2>&1 || { echo "desktop-file-validate not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
prefix=$work/prefix

if ! cmake --install "$build" --prefix "$prefix" --component quorel >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
entry=$prefix/share/applications/quorel-title.desktop
[ -f "$entry" ] || { echo "FAIL: no desktop entry installed"; exit 1; }

report=$(desktop-file-validate "$entry" 2>&1)
[ $? -eq 0 ] && [ -z "$report" ] || fail "desktop-file-validate: $report"

key() { sed -n "s/^$1=//p" "$entry"; }
program=$(key Exec | cut -d' ' -f1)
[ "$(PATH="$prefix/bin" command -v "$program")" = "$prefix/bin/title" ] ||
    fail "Exec=$(key Exec) does not start the installed title"
[ "$(key Terminal)" = false ] || fail "Terminal=$(key Terminal): the title opens its own window"
[ -n "$(key StartupWMClass)" ] || fail "no StartupWMClass"

# Each icon's PNG header: the signature, then the header chunk's width and height.
icon=$(key Icon)
for size in 16 24 32 48 64 128 256; do
    file=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    header=$(od -An -tx1 -N24 "$file" 2>/dev/null | tr -d ' \n')
    expected=89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")
    [ "$header" = "$expected" ] || fail "$file is not a ${size}x${size} PNG (header $header)"
done

[ $failures -eq 0 ] && echo "desktop entry check passed"
exit $((failures > 0))
