#!/bin/sh
# The desktop entries as a desktop meets them, installed from this build tree
# into a scratch prefix whose path holds a space, a quote and a dollar sign:
# desktop-file-validate reports nothing on them nor on their sources in
# packaging/, TryExec and Exec name the installed program by its full path
# (no DESTDIR in it), so that Exec starts it with a PATH that lacks the
# prefix, and each icon is there in every size of the hicolor theme, a PNG
# of that size. (title_window.py checks that the window's class is the
# entry's StartupWMClass; desktop_start.py starts the reader's entry as a
# menu does.) Skipped (77) without desktop-file-validate (package
# desktop-file-utils; make test installs it).
# Usage: desktop_entry.sh BUILD-DIR SOURCE-DIR
set -u
build=$1
source=$2
command -v desktop-file-validate >/dev/null 2>&1 || { echo "desktop-file-validate not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
prefix="$work/pre fix's \$HOME"
stage=$work/stage

if ! DESTDIR=$stage cmake --install "$build" --prefix "$prefix" --component quorel >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
# The staged tree, moved to where its entries say it is.
mv "$stage$prefix" "$prefix"

for program in title reader; do
    entry=$prefix/share/applications/quorel-$program.desktop
    [ -f "$entry" ] || { fail "no desktop entry quorel-$program.desktop installed"; continue; }
    for file in "$entry" "$source/packaging/quorel-$program.desktop"; do
        report=$(desktop-file-validate "$file" 2>&1)
        [ $? -eq 0 ] && [ -z "$report" ] || fail "desktop-file-validate $file: $report"
    done

    key() { sed -n "s/^$1=//p" "$entry"; }
    [ "$(key TryExec)" = "$prefix/bin/$program" ] || fail "TryExec=$(key TryExec)"
    # The Exec value without its string escapes (\\ for \) is a command line
    # whose quoting sh reads as the desktop entry format does.
    command=$(key Exec | sed 's/\\\\/\\/g')
    version=$(env -i PATH=/usr/bin:/bin sh -c "exec $command --version" 2>&1)
    [ "$version" = "$("$build/bin/$program" --version)" ] ||
        fail "Exec=$(key Exec) with PATH=/usr/bin:/bin: $version"
    [ "$(key Terminal)" = false ] || fail "Terminal=$(key Terminal): the $program opens its own window"
    [ "$(key StartupWMClass)" = "quorel-$program" ] || fail "StartupWMClass=$(key StartupWMClass)"

    # Each icon's PNG header: the signature, then the header chunk's width and height.
    icon=$(key Icon)
    [ "$icon" = "quorel-$program" ] || fail "Icon=$icon"
    for size in 16 24 32 48 64 128 256; do
        file=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
        header=$(od -An -tx1 -N24 "$file" 2>/dev/null | tr -d ' \n')
        expected=89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")
        [ "$header" = "$expected" ] || fail "$file is not a ${size}x${size} PNG (header $header)"
    done
done
grep -q "$stage" "$prefix"/share/applications/*.desktop && fail "DESTDIR in an installed entry"

[ $failures -eq 0 ] && echo "desktop entry check passed"
exit $((failures > 0))
