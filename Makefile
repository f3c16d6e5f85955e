# Front door over CMake. Every target first installs what it needs that is missing.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WERROR     ?= OFF
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUOREL_WERROR=$(WERROR)

# make test also runs every test in a tree built with AddressSanitizer and
# UndefinedBehaviorSanitizer (-O0 with line tables only: half the build time
# of an optimised tree, and the tests run about as fast). Their
# reports also go to files in the tree, so a finding inside a program that a
# test runs in a terminal fails the run even where the test itself passed.
ASAN_BUILD  ?= build-asan
ASAN_FLAGS   = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
               -DQUOREL_WERROR=$(WERROR) -DQUOREL_SANITIZE=ON -DQUOREL_BENCHMARKS=OFF
ASAN_LOGS    = $(CURDIR)/$(ASAN_BUILD)/sanitizer-reports
ASAN_ENV     = ASAN_OPTIONS=log_path=$(ASAN_LOGS)/asan:detect_leaks=1 \
               UBSAN_OPTIONS=log_path=$(ASAN_LOGS)/ubsan:print_stacktrace=1 \
               LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
               SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

# make fuzz: a clang tree with libFuzzer; each target runs FUZZ_SECONDS.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS    = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOREL_FUZZ=ON -DQUOREL_BENCHMARKS=OFF

# make install: PREFIX/bin, PREFIX/share/man/man1, PREFIX/share/quorel,
# PREFIX/share/doc/quorel, all under DESTDIR when a packager sets it. A
# leading ~ in PREFIX is the home directory, whichever shell expanded it or not.
PREFIX     ?= /usr/local
DESTDIR    ?=
PREFIX_DIR  = $(patsubst ~/%,$(HOME)/%,$(patsubst ~,$(HOME),$(PREFIX)))
# What make install put in place, one path a line, DESTDIR included (cmake's
# own manifest leaves it out). Installs add to it; it is kept apart since
# cpack and the tests' own installs rewrite the tree's install_manifest.txt.
INSTALLED   = $(BUILD)/installed-files.txt

# make run, make title and make install say in one line what they do and
# build just what they need; the build's own output shows only when it fails
# (in full) or warns. $(1): the targets. Files that make writes in the tree
# are removed before they are written again, so those a `sudo make install`
# left owned by root never stop the user's next build or install.
BUILD_LOG   = $(BUILD)/last-build.log
define quiet_build
	@scripts/install-deps build
	@echo "Building Quorel in $(BUILD)/ ..."
	@mkdir -p $(BUILD) && rm -f $(BUILD_LOG)
	@{ cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && \
	   MAKEFLAGS="$$MAKEFLAGS --no-print-directory" cmake --build $(BUILD) --target $(1) -j $(JOBS); } \
	   >$(BUILD_LOG) 2>&1; status=$$?; \
	 if [ $$status -ne 0 ] || grep -q 'warning:\|CMake Warning' $(BUILD_LOG); then cat $(BUILD_LOG); fi; \
	 exit $$status
endef

.PHONY: all build run title test bench fuzz pictures install uninstall package clean

all: build

build:
	@scripts/install-deps build
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run:
	$(call quiet_build,reader)
	@cd book && $(abspath $(BUILD))/bin/reader

title:
	$(call quiet_build,title)
	@$(BUILD)/bin/title

test:
	@scripts/install-deps build test
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@cmake -S . -B $(ASAN_BUILD) $(ASAN_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@rm -rf $(ASAN_LOGS) && mkdir -p $(ASAN_LOGS)
	@$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	 if [ -n "$$(ls -A $(ASAN_LOGS))" ]; then cat $(ASAN_LOGS)/*; echo "make test: sanitizer reports above"; status=1; fi; \
	 exit $$status

fuzz:
	@scripts/install-deps build fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(FUZZ_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	@fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench:
	@scripts/install-deps build bench
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bench/run $(BUILD)

install:
	$(call quiet_build,reader title man_pages)
	@rm -f $(BUILD)/install_manifest.txt
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX_DIR)"
	@{ sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt; echo; \
	   [ ! -f $(INSTALLED) ] || cat $(INSTALLED); } | grep . | sort -u > $(INSTALLED).new
	@mv $(INSTALLED).new $(INSTALLED)
	@echo "Installed reader and title in $(DESTDIR)$(PREFIX_DIR)/bin; make uninstall removes them."

uninstall:
	@scripts/uninstall $(INSTALLED)
	@rm -f $(INSTALLED)

package: build
	@scripts/install-deps package
	@rm -f $(BUILD)/quorel_*.deb
	@cd $(BUILD) && cpack -G DEB
	@deb=$$(ls $(BUILD)/quorel_*.deb) && echo "The Debian package is $$deb (install it with: sudo dpkg -i $$deb)"

pictures:
	@scripts/make-pictures $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
