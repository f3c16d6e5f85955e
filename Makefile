# Front door over CMake. Every target first installs what it needs that is missing.
# The four configurations (release, sanitizer, fuzz, web) are CMakePresets.json's;
# the settings below are given on top of them.
BUILD      ?= build
# Empty: the preset's (RelWithDebInfo).
BUILD_TYPE ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WERROR     ?= OFF
# More CMake arguments for the build tree, for example
# CMAKE_ARGS=-DHERSHEY_FONTS_DIR=/opt/hershey where the fonts live elsewhere.
CMAKE_ARGS ?=
CMAKE_FLAGS = --preset=release $(if $(BUILD_TYPE),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE)) \
              -DQUOREL_WERROR=$(WERROR) $(CMAKE_ARGS)

# One shell word for any text: $(call quote,$(BUILD)) puts it in single
# quotes, its own single quotes escaped. Every path reaches the shell this
# way, so a checkout, build tree or prefix whose path holds spaces or quotes
# stays one argument and nothing outside it is touched.
quote = '$(subst ','\'',$(1))'

# make test builds and runs every test in BUILD, then again in a tree built
# with AddressSanitizer and UndefinedBehaviorSanitizer (-O0 with line tables
# only: half the build time of an optimised tree, and the tests run about as
# fast). scripts/run-tests shows one progress line and a summary; the build
# and test logs stay in each tree and are shown when something fails.
ASAN_BUILD  ?= build-asan
ASAN_FLAGS   = --preset=sanitizer -DQUOREL_WERROR=$(WERROR) $(CMAKE_ARGS)

# make fuzz: a clang tree with libFuzzer; each target runs FUZZ_SECONDS.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS    = --preset=fuzz $(CMAKE_ARGS)

# make install: PREFIX/bin, PREFIX/share/man/man1, PREFIX/share/quorel,
# PREFIX/share/doc/quorel, the desktop entries and icons, all under
# DESTDIR when a packager sets it. A leading ~ in PREFIX is the home
# directory, whichever shell expanded it or not.
PREFIX     ?= /usr/local
DESTDIR    ?=
# What make install put in place, one path a line, DESTDIR included (cmake's
# own manifest leaves it out). Installs add to it. It lives beside the
# Makefile, not in the build tree, so that make clean keeps what make
# uninstall works from.
INSTALLED  ?= installed-files.txt

# make run, make title, make bench and make install say in one line what they
# do and build just what they need; the build's own output shows only when it
# fails (in full) or warns. $(1): the targets; $(2): more groups of
# scripts/install-deps than build. Files that make writes in the tree
# are removed before they are written again, so those a `sudo make install`
# left owned by root never stop the user's next build or install.
BUILD_LOG   = $(BUILD)/last-build.log
define quiet_build
	@scripts/install-deps build $(2)
	@echo Building Quorel in $(call quote,$(BUILD)/) ...
	@mkdir -p $(call quote,$(BUILD)) && rm -f $(call quote,$(BUILD_LOG))
	@{ cmake -S . -B $(call quote,$(BUILD)) $(CMAKE_FLAGS) && \
	   MAKEFLAGS="$$MAKEFLAGS --no-print-directory" \
	   cmake --build $(call quote,$(BUILD)) --target $(1) -j $(JOBS); } \
	   >$(call quote,$(BUILD_LOG)) 2>&1; status=$$?; \
	 if [ $$status -ne 0 ] || grep -q 'warning:\|CMake Warning' $(call quote,$(BUILD_LOG)); then \
	   cat $(call quote,$(BUILD_LOG)); fi; \
	 exit $$status
endef

# The reader needs 80x25 and most terminals open at 80x24: say so before the
# reader starts (it then gives its own message and ends).
define check_terminal_size
	@set -- $$(stty size 2>/dev/null </dev/tty); \
	 if [ $$# -eq 2 ] && { [ "$$1" -lt 25 ] || [ "$$2" -lt 80 ]; }; then \
	   echo "make run: this terminal is $${2}x$$1; the reader needs at least 80x25."; \
	   echo "make run: make the window larger (see the top of README.md)."; \
	 fi
endef

# make web: the page in WEB_BUILD with Debian's emscripten (the web preset);
# its tools find their node modules (acorn) in Debian's node directory.
# make serve-web serves the page on WEB_PORT of 127.0.0.1 only.
WEB_BUILD ?= build-web
WEB_PORT  ?= 8000
WEB_ENV    = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
define web_build
	@scripts/install-deps web
	@mkdir -p $(call quote,$(WEB_BUILD))
	@$(WEB_ENV) cmake -S . -B $(call quote,$(WEB_BUILD)) --preset=web \
	    -DQUOREL_WERROR=$(WERROR) $(CMAKE_ARGS) >$(call quote,$(WEB_BUILD))/configure.log 2>&1 || \
	    { cat $(call quote,$(WEB_BUILD))/configure.log; exit 1; }
	@$(WEB_ENV) MAKEFLAGS="$$MAKEFLAGS --no-print-directory" cmake --build $(call quote,$(WEB_BUILD)) -j $(JOBS)
endef

.PHONY: all build run title test bench fuzz pictures install uninstall package clean web serve-web

all: build

build:
	@scripts/install-deps build
	@cmake -S . -B $(call quote,$(BUILD)) $(CMAKE_FLAGS) >/dev/null
	@MAKEFLAGS="$$MAKEFLAGS --no-print-directory" cmake --build $(call quote,$(BUILD)) -j $(JOBS)

run:
	$(call quiet_build,reader)
	$(check_terminal_size)
	@reader="$$(cd $(call quote,$(BUILD)) && pwd)/bin/reader" && cd book && "$$reader"

title:
	$(call quiet_build,title)
	@$(call quote,$(BUILD))/bin/title

test:
	@scripts/install-deps build test
	@scripts/run-tests --jobs $(JOBS) \
	    --tree $(call quote,$(BUILD)) $(CMAKE_FLAGS) -DQUOREL_TESTS=ON \
	    --sanitizer-tree $(call quote,$(ASAN_BUILD)) $(ASAN_FLAGS)

fuzz:
	@scripts/install-deps build fuzz
	@cmake -S . -B $(call quote,$(FUZZ_BUILD)) $(FUZZ_FLAGS) >/dev/null
	@cmake --build $(call quote,$(FUZZ_BUILD)) --target fuzz_targets -j $(JOBS)
	@fuzz/run $(call quote,$(FUZZ_BUILD)) $(FUZZ_SECONDS)

bench:
	$(call quiet_build,all,bench)
	$(web_build) >/dev/null
	@bench/run $(call quote,$(BUILD)) $(call quote,$(WEB_BUILD))

install:
	$(call quiet_build,reader title man_pages title_icons)
	@DESTDIR=$(call quote,$(DESTDIR)) scripts/install $(call quote,$(BUILD)) $(call quote,$(PREFIX)) \
	    $(call quote,$(INSTALLED))

uninstall:
	@scripts/uninstall $(call quote,$(INSTALLED)) && rm -f $(call quote,$(INSTALLED))

package: build
	@scripts/install-deps package
	@rm -f $(call quote,$(BUILD))/quorel_*.deb
	@cd $(call quote,$(BUILD)) && cpack -G DEB
	@deb=$$(ls $(call quote,$(BUILD))/quorel_*.deb) && \
	 echo "The Debian package is $$deb" && echo "Install it with: sudo dpkg -i '$$deb'"

pictures:
	@scripts/make-pictures $(call quote,$(BUILD))

web:
	$(web_build)
	@echo "The page is in $(WEB_BUILD)/ (index.html); make serve-web serves it."

serve-web:
	$(web_build)
	@echo "Serving the page at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(call quote,$(WEB_BUILD)) $(WEB_PORT) >/dev/null

clean:
	rm -rf $(call quote,$(BUILD)) $(call quote,$(ASAN_BUILD)) $(call quote,$(FUZZ_BUILD)) $(call quote,$(WEB_BUILD))
