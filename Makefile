# Thin wrapper over CMake presets. `make play` and `make test` install what they need.
JOBS ?= $(shell nproc)
PRESET ?= release
CMAKE_FLAGS ?=

.PHONY: deps configure build play test test-asan bench bench-storm bench-game playtest soak-levels fmt clean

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

# The suite runs a short playtest, which plots with matplotlib.
test: build
	@scripts/install-deps playtest
	@SDL_AUDIODRIVER=dummy ctest --preset $(PRESET) -j $(JOBS)

test-asan: deps
	@scripts/install-deps playtest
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

# The bot plays 100 levels from a fresh store with three seeds and three shop policies:
# playtest/levels.csv, summary.md, difficulty.png. PLAYTEST_ARGS="--levels 20" and so on.
PLAYTEST_ARGS ?=
playtest: build
	@scripts/install-deps playtest
	@tools/playtest $(PLAYTEST_ARGS)

# 1,000 levels in one process of the ASan/UBSan build, memory sampled per level. The store
# starts with bullets strong enough to keep every level winnable (the summary says so).
SOAK_LEVELS ?= 1000
soak-levels: deps
	@scripts/install-deps playtest
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target gatecrash
	@tools/playtest --soak --levels $(SOAK_LEVELS) --seeds 1 --policies greedy --binary build/asan/gatecrash \
		--out soak-levels --set Damage=float:1000 --set FireRate=float:0.08

fmt:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
