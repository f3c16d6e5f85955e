#!/bin/sh
# The programs as a user installs them: cmake --install of this build tree
# into a scratch prefix, the installed title off-screen, the installed reader
# in tmux on the installed sample book, the installed manual pages; then
# scripts/uninstall (what make uninstall runs) leaves nothing of the project.
# Usage: install_smoke.sh BUILD-DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tmux_helpers.sh"
prefix=$work/prefix
# Only the project's component: its manifest is this test's own and the
# tree's install_manifest.txt (make install's) is left alone.
manifest=$build/install_manifest_quorel.txt

if ! cmake --install "$build" --prefix "$prefix" --component quorel >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    finish "install smoke test"
fi

icons=""
for size in 128 16 24 256 32 48 64; do
    icons="$icons
share/icons/hicolor/${size}x${size}/apps/quorel-reader.png
share/icons/hicolor/${size}x${size}/apps/quorel-title.png"
done
expected="bin/reader
bin/title
lib/quorel/modules/quorel-window.so
share/applications/quorel-reader.desktop
share/applications/quorel-title.desktop
share/doc/quorel/NOTICE
share/doc/quorel/copyright$icons
share/man/man1/reader.1.gz
share/man/man1/title.1.gz
share/quorel/QUOREL.TXT"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files: $installed"
listed=$(sed "s|^$prefix/||" "$manifest" | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "install manifest: $listed"
if command -v readelf >/dev/null 2>&1; then
    for program in reader title; do
        readelf -d "$prefix/bin/$program" | grep -q -E '\((RPATH|RUNPATH)\)' &&
            fail "$program carries a run path"
    done
fi

# The title off-screen: status 0 at the end of its input, a 640x480 PNG
# (the signature, then the header chunk's width and height).
(cd "$work" && env -u QUOREL_ADAPTER QUOREL_OUTPUT="$work/title.png" "$prefix/bin/title" \
    </dev/null >"$work/title.out" 2>&1)
status=$?
[ $status -eq 0 ] || fail "title off-screen: status $status: $(cat "$work/title.out")"
header=$(od -An -tx1 -N24 "$work/title.png" 2>/dev/null | tr -d ' \n')
[ "$header" = "89504e470d0a1a0a0000000d4948445200000280000001e0" ] ||
    fail "title.png is not a 640x480 PNG (header $header)"

# The reader in a directory holding a copy of the installed book.
mkdir "$work/book" && cp "$prefix/share/quorel/QUOREL.TXT" "$work/book/"
tm new-session -d -s reader -x 80 -y 25 -c "$work/book" \
    "trap : INT; env -u ESCDELAY LANG=C.UTF-8 TERM=tmux-256color '$prefix/bin/reader'; echo \$? > '$work/status'; sleep 60"
row() { tm capture-pane -p -t reader | sed -n "$1p"; }
# The page rolls in row by row (slower in a sanitizer build): wait up to 10 s
# for its last row, the underlined 23rd line.
wait_until 'row 25 | grep -q "^ Page   1" && row 24 | grep -q "_░$"' 1000
row 1 | grep -q "^ QUOREL:  Lanterns Beyond the Still Lake" || fail "title bar: $(row 1)"
row 4 | grep -q "LANTERNS BEYOND THE STILL LAKE" || fail "page 1 of the installed book: $(row 4)"
row 25 | grep -q "^ Page   1" || fail "key bar on page 1: $(row 25)"
tm send-keys -t reader Escape
wait_for "$work/status"
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "Esc: reader status $(cat "$work/status" 2>/dev/null)"
[ -z "$(row 1)" ] || fail "Esc leaves a clear screen: $(row 1)"

# The manual pages render without a warning, and man finds them by name.
if command -v man >/dev/null 2>&1 && command -v groff >/dev/null 2>&1; then
    for page in reader title; do
        file=$prefix/share/man/man1/$page.1.gz
        MANWIDTH=80 man -l "$file" 2>"$work/man.err" | grep -q "^NAME" || fail "man -l $page.1.gz: $(cat "$work/man.err")"
        [ -s "$work/man.err" ] && fail "man -l $page.1.gz: $(cat "$work/man.err")"
        warnings=$(gzip -dc "$file" | groff -man -ww -z 2>&1)
        [ -z "$warnings" ] || fail "groff warnings in $page.1: $warnings"
        [ "$(MANPATH="$prefix/share/man" man -w "$page")" = "$file" ] || fail "man -w $page"
    done
    # apropos finds both pages by the project's name, from their NAME lines
    # (indexed in a copy, so that the prefix holds only what was installed).
    cp -R "$prefix/share/man" "$work/man"
    if mandb -q "$work/man" >"$work/mandb.log" 2>&1; then
        found=$(MANPATH="$work/man" apropos quorel 2>&1 | cut -d' ' -f1 | LC_ALL=C sort | tr '\n' ' ')
        [ "$found" = "reader title " ] || fail "apropos quorel: $found"
    else
        fail "mandb: $(cat "$work/mandb.log")"
    fi
else
    echo "man or groff not installed: the manual pages are not rendered"
fi

# Uninstall removes the project's files and its own directories, and nothing
# another program put beside them.
touch "$prefix/bin/other-program" "$prefix/share/man/man1/other.1"
"$here/../../scripts/uninstall" "$manifest" >"$work/uninstall.log" 2>&1 ||
    fail "scripts/uninstall: $(cat "$work/uninstall.log")"
left=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -name quorel \) | LC_ALL=C sort)
[ "$left" = "./bin/other-program
./share/man/man1/other.1" ] || fail "left after uninstall: $left"
rm -f "$manifest"

finish "install smoke test"
