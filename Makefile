SHELL := /bin/bash
# A thin wrapper over CMake. It never installs anything: when something is
# missing it says what, and `./quickstart run|test` or `make deps` installs it.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON (as CI sets it) makes every warning an error in the builds below.
WERROR ?= OFF
CMAKE_FLAGS = -DDODOVEZE_WERROR=$(WERROR)

.PHONY: all deps configure with-tests run test bench check tsan fuzz install uninstall deb format format-check clean
# No "Entering directory" lines from the builds below.
MAKEFLAGS += --no-print-directory

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# What the goals ask for is checked before anything runs: the run set for
# building, running and installing, the package set (the run set, dpkg-dev,
# file and lintian) for make deb, the test set for the rest.
GOALS := $(or $(MAKECMDGOALS),all)
ifneq ($(filter-out deps format format-check clean uninstall,$(GOALS)),)
  NEEDED_SET := $(if $(filter-out all configure run install deb,$(GOALS)),test,$(if $(filter deb,$(GOALS)),package,run))
  MISSING := $(shell tools/install-deps --check $(NEEDED_SET) 2>&1)
  ifneq ($(MISSING),)
    $(error $(MISSING))
  endif
endif

# Installs the whole test set (apt-get, through sudo when not root).
deps:
	@tools/install-deps test

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run: all
	./$(BUILD)/dodoveze

# The tests and benchmarks are part of the build from here on.
with-tests: configure
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DDODOVEZE_TESTS=ON -DDODOVEZE_BENCHMARKS=ON >/dev/null

test: with-tests all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# make install PREFIX=/usr DESTDIR=/tmp/stage: the program (stripped), its man
# page, the documents. make uninstall removes what the last install put there.
PREFIX ?= /usr/local
install: all
	@DESTDIR=$(DESTDIR) tools/install-build install $(BUILD) $(PREFIX)

uninstall:
	@tools/install-build uninstall $(BUILD)

# The Debian package for this system's release, in build-deb/: hardened,
# stripped, checked by lintian where it is installed.
deb:
	@tools/build-deb build-deb

bench: with-tests all
	./$(BUILD)/bench/dodoveze_bench

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
check:
	@test -f build-check/CMakeCache.txt || cmake -S . -B build-check $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug \
		-DDODOVEZE_SANITIZE=address,undefined -DDODOVEZE_BENCHMARKS=OFF
	cmake --build build-check -j $(JOBS)
	cd build-check && ctest --output-on-failure -j $(JOBS) -E "$(CHECK_SKIP)"

# The storm of stops and continues, in the AddressSanitizer build beside the
# rest of the suite, leaves the program stopped again after fg in about one
# run in six (the plain build passes it every time, six copies at once); it
# runs in the plain build alone until that is understood.
CHECK_SKIP = RealTerminal\.AStorm

# The whole suite built with ThreadSanitizer: the sound thread, its devices
# and the signal handling against the main thread.
tsan:
	@test -f build-tsan/CMakeCache.txt || cmake -S . -B build-tsan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug \
		-DDODOVEZE_SANITIZE=thread -DDODOVEZE_BENCHMARKS=OFF
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
		ctest --output-on-failure -j $(JOBS) -E "$(TSAN_SKIP)"

# Under ThreadSanitizer a signal from outside can be held back until the
# thread's next call into the sanitizer, and one that comes as the thread
# enters a wait is then never acted on; the tests that send signals to the
# program run in the other builds.
TSAN_SKIP = RealTerminal\.(EverySignal|KeysLeftInTheTerminal|ATerminalThatStopsReading|Suspended|ASuspended|AStorm|ContinuedInTheBackground|WhileItWaits|SigtermWhileTheTune)

# Each libFuzzer target for FUZZ_SECONDS, from the seeds in tests/fuzz/corpus.
FUZZ_SECONDS ?= 15
FUZZ_TARGETS = key_decoder line_entry file_read_item headless_run
fuzz:
	@test -f build-fuzz/CMakeCache.txt || cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DDODOVEZE_FUZZ=ON -DDODOVEZE_TESTS=OFF -DDODOVEZE_BENCHMARKS=OFF
	cmake --build build-fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p build-fuzz/corpus/$$t && \
		echo "fuzz_$$t: $(FUZZ_SECONDS) s" && \
		build-fuzz/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
			build-fuzz/corpus/$$t tests/fuzz/corpus/$$t 2>&1 | grep -E 'stat::number_of_executed_units|DONE|ERROR|SUMMARY' ; \
		test $${PIPESTATUS[0]} -eq 0 || exit 1; \
	done

# The layout of .clang-format: applied, or checked (as CI does).
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
format:
	clang-format -i $(SOURCES)
format-check:
	clang-format --dry-run --Werror $(SOURCES)

# The record of what `make install` put in place outlives the build, so that
# `make uninstall` still removes it.
clean:
	@if [ -f $(BUILD)/install_record.txt ]; then \
		find $(BUILD) -mindepth 1 -maxdepth 1 ! -name install_record.txt -exec rm -rf {} +; \
	else rm -rf $(BUILD); fi
	rm -rf build-check build-tsan build-fuzz build-deb
