#!/bin/sh
# The front door in a checkout whose path holds a space and a quote, as
# "~/My Projects/Bob's quorel" would: make, make run (its build, its size
# warning and the reader it starts, in tmux), make install PREFIX=... into a
# prefix with a space and a quote too, make package, make clean, make
# uninstall after the clean, and make test's set-up of its two trees (with
# `cmake --build` and ctest stood in for by recorders, so no second build of
# every test). Canaries beside the checkout, and where a path cut at its
# space would point, must come through untouched, and nothing may appear
# outside the checkout and the prefix.
# Usage: front_door.sh SOURCE-DIR
set -u
source_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tmux_helpers.sh"
for tool in make cmake tar; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done

top=$work/top
root="$top/My Projects"
checkout="$root/Bob's quorel"
prefix="$root/Bob's prefix"
mkdir -p "$checkout" "$top/My" "$root/Bob's"
for canary in "$top/My/canary" "$root/canary" "$root/Bob's/canary"; do
    echo "still here" >"$canary"
done
expected_top=$(ls -A "$top")
expected_root=$(ls -A "$root")

# The checkout: the files git knows (new ones too, not the ignored build
# trees), or the whole tree without its build trees where there is no git.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar -cf - --null -T -) | tar -xf - -C "$checkout"
else
    tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$checkout"
fi

# Each make runs in the checkout as a user's would, not as part of the make
# that runs this test. The benchmarks are left out: they add build time and
# nothing to what is checked here. Until make test, CMake may not even look
# for GoogleTest: building, installing and packaging the programs need none.
cmake_args="-DQUOREL_BENCHMARKS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
run_make() {
    (cd "$checkout" && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS -u DESTDIR \
        CMAKE_ARGS="$cmake_args" make "$@") >"$work/make.log" 2>&1
    status=$?
    [ $status -eq 0 ] || { cat "$work/make.log"; fail "make $*: status $status"; }
    return $status
}

run_make || finish "front door test"
for program in reader title; do
    [ -x "$checkout/build/bin/$program" ] || fail "make built no build/bin/$program"
done

# make run in a terminal of 80x25 opens the book; at 80x24 it says first
# what the reader needs, then the reader gives its own message.
make_run() {
    tm new-session -d -s "$1" -x 80 -y "$2" -c "$checkout" \
        "trap : INT; env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS CMAKE_ARGS='$cmake_args' \
         LANG=C.UTF-8 TERM=tmux-256color make run; echo \$? >'$work/status-$1'; sleep 60"
}
pane() { tm capture-pane -p -t "$1"; }
make_run fits 25
wait_until 'pane fits | grep -q "LANTERNS BEYOND THE STILL LAKE"' 3000
pane fits | grep -q "LANTERNS BEYOND THE STILL LAKE" || fail "make run: the book's first page: $(pane fits)"
tm send-keys -t fits Escape
wait_for "$work/status-fits"
[ "$(cat "$work/status-fits" 2>/dev/null)" = 0 ] || fail "make run: status $(cat "$work/status-fits" 2>/dev/null): $(pane fits)"

make_run short 24
wait_until "[ -s '$work/status-short' ]" 3000
pane short | grep -q "this terminal is 80x24; the reader needs at least 80x25" ||
    fail "make run at 80x24 does not say what the reader needs: $(pane short)"
pane short | grep -q "Cannot display book in current text mode" || fail "make run at 80x24: $(pane short)"
tm kill-session -t short

# make install and make uninstall, with make clean in between: the record
# of what was installed outlives the build tree.
run_make install PREFIX="$prefix"
for file in bin/reader bin/title share/applications/quorel-title.desktop share/quorel/QUOREL.TXT; do
    [ -f "$prefix/$file" ] || fail "make install put no $file in the prefix"
done
grep -q -F -x "$prefix/bin/reader" "$checkout/installed-files.txt" ||
    fail "the install record does not name $prefix/bin/reader: $(cat "$checkout/installed-files.txt")"

run_make package
ls "$checkout/build"/quorel_*.deb >/dev/null 2>&1 || fail "make package made no build/quorel_*.deb"
grep -q "^The Debian package is build/quorel_" "$work/make.log" ||
    fail "make package: $(cat "$work/make.log")"

run_make clean
[ ! -e "$checkout/build" ] || fail "make clean left build/"
[ -f "$checkout/installed-files.txt" ] || fail "make clean removed the install record"
run_make uninstall
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "make uninstall after make clean left: $left"
[ ! -e "$checkout/installed-files.txt" ] || fail "make uninstall kept its record"

# make test's set-up: both trees configured by the real cmake, the sanitizer
# reports' directory made in its tree, the builds and the tests handed the
# trees' paths whole.
fakes=$work/fakes
mkdir -p "$fakes"
real_cmake=$(command -v cmake)
cat >"$fakes/cmake" <<EOF
#!/bin/sh
if [ "\$1" = --build ]; then printf 'build %s\n' "\$2" >>'$work/recorded'; exit 0; fi
exec '$real_cmake' "\$@"
EOF
cat >"$fakes/ctest" <<EOF
#!/bin/sh
printf 'ctest %s %s\n' "\$2" "\${ASAN_OPTIONS:-}" >>'$work/recorded'
EOF
chmod +x "$fakes/cmake" "$fakes/ctest"
cmake_args=-DQUOREL_BENCHMARKS=OFF
PATH="$fakes:$PATH" run_make test
for tree in build build-asan; do
    grep -q -F -x "build $checkout/$tree" "$work/recorded" 2>/dev/null ||
        fail "make test did not build $tree/: $(cat "$work/recorded" 2>/dev/null)"
done
grep -q -F "ctest $checkout/build-asan log_path=\"$checkout/build-asan/sanitizer-reports/asan\"" \
    "$work/recorded" || fail "make test ran: $(cat "$work/recorded")"
[ -d "$checkout/build-asan/sanitizer-reports" ] || fail "make test made no sanitizer-reports directory"

for canary in "$top/My/canary" "$root/canary" "$root/Bob's/canary"; do
    [ "$(cat "$canary" 2>/dev/null)" = "still here" ] || fail "$canary is gone or changed"
done
[ "$(ls -A "$top")" = "$expected_top" ] || fail "beside the checkout's parent: $(ls -A "$top")"
[ "$(ls -A "$root" | grep -v -x -F "Bob's prefix")" = "$expected_root" ] ||
    fail "beside the checkout: $(ls -A "$root")"
finish "front door test"
