#!/bin/sh
# The Debian package of this build tree, made by cpack into a scratch
# directory: its control fields, Depends naming run-time libraries only, and
# every file under /usr. Skipped (77) without cpack, dpkg-deb or
# dpkg-shlibdeps (package dpkg-dev, scripts/install-deps package).
# Usage: package_check.sh BUILD-DIR
set -u
build=$1
. "$(dirname "$0")/package_helpers.sh"
needs_tools cpack dpkg-deb dpkg-shlibdeps
make_package "$build"

field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=quorel" "Section=misc" "Priority=optional"; do
    [ "$(field "${expected%%=*}")" = "${expected#*=}" ] || fail "${expected%%=*}: $(field "${expected%%=*}")"
done
field Version | grep -q -E '^[0-9]+\.[0-9]+\.[0-9]+-[0-9]+$' || fail "Version: $(field Version)"
field Maintainer | grep -q -E '^[^<]+ <[^>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no paragraph after its first line"

# Each named package among the field's entries (a version after it or not).
names() {
    list="$1"; shift
    for package in "$@"; do
        case ", $list," in *", $package "* | *", $package,"*) ;; *) return 1 ;; esac
    done
}
depends=$(field Depends)
# console-data holds the window's VGA font.
for package in libc6 libstdc++6 libtinfo6 libsdl2-2.0-0 libpng16-16 zlib1g console-data; do
    names "$depends" "$package" || fail "Depends lacks $package: $depends"
done
echo "$depends" | grep -q -E -- '-dev\b|hershey' && fail "Depends names a build package: $depends"
# Recommended, not needed on X11: the plugin that decorates a native Wayland window.
names "$(field Recommends)" libdecor-0-plugin-1-cairo || fail "Recommends: $(field Recommends)"
names "$depends" libdecor-0-plugin-1-cairo && fail "Depends names the decoration plugin: $depends"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
icons=""
for size in 128 16 24 256 32 48 64; do
    icons="$icons
./usr/share/icons/hicolor/${size}x${size}/apps/quorel-reader.png
./usr/share/icons/hicolor/${size}x${size}/apps/quorel-title.png"
done
[ "$files" = "./usr/bin/reader
./usr/bin/title
./usr/lib/quorel/modules/quorel-window.so
./usr/share/applications/quorel-reader.desktop
./usr/share/applications/quorel-title.desktop
./usr/share/doc/quorel/NOTICE
./usr/share/doc/quorel/changelog.Debian.gz
./usr/share/doc/quorel/copyright$icons
./usr/share/lintian/overrides/quorel
./usr/share/man/man1/reader.1.gz
./usr/share/man/man1/title.1.gz
./usr/share/quorel/QUOREL.TXT" ] || fail "files in the package: $files"

# The newest changelog entry is the package's own version.
dpkg-deb -x "$deb" "$work/root"
top=$(gzip -dc "$work/root/usr/share/doc/quorel/changelog.Debian.gz" | sed -n '1s/^quorel (\([^)]*\)).*/\1/p')
[ "$top" = "$(field Version)" ] || fail "changelog names version '$top', the package is $(field Version)"

# The installed entries name the programs where the package puts them.
for program in reader title; do
    grep -q "^TryExec=/usr/bin/$program\$" "$work/root/usr/share/applications/quorel-$program.desktop" ||
        fail "quorel-$program.desktop: $(grep Exec "$work/root/usr/share/applications/quorel-$program.desktop")"
done

[ $failures -eq 0 ] && echo "package check passed"
exit $((failures > 0))
