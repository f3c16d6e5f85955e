# Shared by the Debian package checks (sourced): the tools they need, a
# scratch directory, failure counting, and the package of a build tree made
# by cpack in that directory.
#   . "$(dirname "$0")/package_helpers.sh"
#   needs_tools cpack dpkg-deb ...; make_package BUILD-DIR   (sets $deb)
needs_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
    done
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

make_package() {
    if ! cpack --config "$1/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        echo "FAIL: cpack"
        exit 1
    fi
    deb=$(ls "$work"/quorel_*.deb)
}
