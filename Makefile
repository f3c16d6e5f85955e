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

.PHONY: all build run title test bench fuzz pictures clean

all: build

build:
	@scripts/install-deps build
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd book && ../$(BUILD)/bin/reader

title: build
	$(BUILD)/bin/title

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

pictures:
	@scripts/make-pictures $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
