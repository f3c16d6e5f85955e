#!/bin/sh
# Builds the web page for the web page's tests: make web into the given
# directory. Skipped (77) where emscripten is not installed.
# Usage: web_build.sh <source dir> <page dir> <werror ON|OFF>
set -eu
if ! command -v emcmake >/dev/null 2>&1; then
    echo "skipped: emscripten is not installed (scripts/install-deps test installs it)"
    exit 77
fi
make -C "$1" --no-print-directory web WEB_BUILD="$2" JOBS=2 WERROR="$3"
