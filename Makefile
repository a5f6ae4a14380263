# A thin wrapper over CMake: `make`, `make run`, `make test` on a fresh machine.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure run test bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)

run: all
	./$(BUILD)/dodoveze

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	./$(BUILD)/bench/dodoveze_bench

clean:
	rm -rf $(BUILD)
