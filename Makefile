# Thin wrapper over CMake presets. `make play` and `make test` install what they need.
JOBS ?= $(shell nproc)
PRESET ?= release
CMAKE_FLAGS ?=

.PHONY: deps configure build play test test-asan bench bench-storm bench-game fmt clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Only the game: tests and benchmarks are built by `make test` and `make bench`.
play: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target gatecrash
	@build/$(PRESET)/gatecrash $(ARGS)

test: build
	@SDL_AUDIODRIVER=dummy ctest --preset $(PRESET) -j $(JOBS)

test-asan: deps
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/$(PRESET)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

include tests/fuzz/Makefile.inc

# Our engine against the flat-array floor and Godot 3 on the "storm" workload.
bench-storm: build
	@bench/storm/run

# The game's frame times, memory and start-up against their goals, into bench/results/latest.md.
bench-game: build
	@bench/game/run

fmt:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
