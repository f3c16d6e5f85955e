#!/bin/sh
# Builds the web page for the web page's tests: make web into the given
# directory (registered only where emscripten is installed).
# Usage: web_build.sh <source dir> <page dir> <werror ON|OFF>
set -eu
make -C "$1" --no-print-directory web WEB_BUILD="$2" JOBS=2 WERROR="$3"
