#!/bin/sh
# The Debian package of this build tree, made by cpack into a scratch
# directory: its control fields, Depends naming run-time libraries only, and
# every file under /usr. Skipped (77) without cpack, dpkg-deb or
# dpkg-shlibdeps (package dpkg-dev, scripts/install-deps package).
# Usage: package_check.sh BUILD-DIR
set -u
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
deb=$(ls "$work"/quorel_*.deb)

field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=quorel" "Section=misc" "Priority=optional"; do
    [ "$(field "${expected%%=*}")" = "${expected#*=}" ] || fail "${expected%%=*}: $(field "${expected%%=*}")"
done
field Version | grep -q -E '^[0-9]+\.[0-9]+\.[0-9]+-[0-9]+$' || fail "Version: $(field Version)"
field Maintainer | grep -q -E '^[^<]+ <[^>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no paragraph after its first line"

depends=$(field Depends)
for library in libc6 libstdc++6 libncursesw6 libsdl2-2.0-0 libpng16-16; do
    case ", $depends," in *", $library "* | *", $library,"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done
echo "$depends" | grep -q -E -- '-dev\b|hershey' && fail "Depends names a build package: $depends"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
[ "$files" = "./usr/bin/reader
./usr/bin/title
./usr/share/doc/quorel/NOTICE
./usr/share/doc/quorel/copyright
./usr/share/man/man1/reader.1.gz
./usr/share/man/man1/title.1.gz
./usr/share/quorel/QUOREL.TXT" ] || fail "files in the package: $files"

[ $failures -eq 0 ] && echo "package check passed"
exit $((failures > 0))
