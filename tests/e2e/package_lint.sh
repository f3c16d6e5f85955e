#!/bin/sh
# The Debian package of this build tree as Debian's own tools judge it:
# lintian reports nothing above pedantic (overrides shown, but only those the
# package carries with their reasons), and the packaged programs are
# hardened: bound at start-up (BIND_NOW), read-only relocations (GNU_RELRO),
# fortified C library calls (__*_chk), the stack protector, and no sections
# Debian strips (.comment, debug information). Skipped (77) without cpack,
# lintian or readelf (make test installs them).
# Usage: package_lint.sh BUILD-DIR
set -u
build=$1
. "$(dirname "$0")/package_helpers.sh"
needs_tools cpack dpkg-deb lintian readelf
make_package "$build"

# lintian warns on its standard error when it runs as root (CI does).
lintian --display-level '>=pedantic' --show-overrides --tag-display-limit 0 "$deb" \
    >"$work/lintian.out" 2>"$work/lintian.err"
status=$?
grep -v 'running with root privileges' "$work/lintian.err" >&2
above_pedantic=$(grep -E '^[EWIX]: ' "$work/lintian.out")
[ -z "$above_pedantic" ] || fail "lintian: $above_pedantic"
[ $status -eq 0 ] || fail "lintian status $status: $(cat "$work/lintian.out")"
# Every override is one the package means: the reader's entry starting the
# reader through env, the sample book's place and the changelog of a
# package that is not uploaded to Debian.
overridden=$(sed -n 's/^O: quorel: \([^ ]*\).*/\1/p' "$work/lintian.out" | LC_ALL=C sort)
[ "$overridden" = "desktop-command-not-in-package
initial-upload-closes-no-bugs
package-contains-documentation-outside-usr-share-doc" ] || fail "lintian overrides in use: $overridden"

dpkg-deb -x "$deb" "$work/root"
for program in reader title; do
    file=$work/root/usr/bin/$program
    readelf -dW "$file" | grep -q -E 'FLAGS.*BIND_NOW' || fail "$program is not bound at start-up (bindnow)"
    readelf -lW "$file" | grep -q GNU_RELRO || fail "$program has no read-only relocations (relro)"
    readelf --dyn-syms -W "$file" | grep -q -E ' __[a-z]+_chk@' || fail "$program calls no fortified function"
    readelf --dyn-syms -W "$file" | grep -q ' __stack_chk_fail@' || fail "$program has no stack protector"
    sections=$(readelf -SW "$file" | grep -o -E '\.(comment|debug_[a-z]+|symtab)' | sort -u | tr '\n' ' ')
    [ -z "$sections" ] || fail "$program keeps sections Debian strips: $sections"
done

[ $failures -eq 0 ] && echo "package lint passed"
exit $((failures > 0))
