# Thin wrapper over CMake presets. `make play` and `make test` install what they need.
JOBS ?= $(shell nproc)
PRESET ?= release
CMAKE_FLAGS ?=

.PHONY: deps configure build play test test-asan bench bench-storm bench-game playtest soak-levels fmt clean web web-play web-test serve bench-collector docs-layers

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

# The browser build: build/web/ holds the page, gatecrash.{js,wasm,data}.
PORT ?= 8080
WEB_CMAKE = NODE_PATH=/usr/share/nodejs
# Where the browser build's libraries are built once and kept (scripts/install-deps web).
export WEB_DEPS ?= $(CURDIR)/build/web-deps
web:
	@scripts/install-deps web
	@$(WEB_CMAKE) emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DGATECRASH_WEB_DEPS="$(abspath $(WEB_DEPS))/prefix" \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" $(CMAKE_FLAGS) >/dev/null
	@$(WEB_CMAKE) cmake --build build/web-obj -j $(JOBS) --target web_page

# Serves build/web on this machine only, its files precompressed and with cache headers
# (docs/WEB_SERVING.md); HOST=0.0.0.0 offers it to the local network.
HOST ?= 127.0.0.1
web-play: web
	@echo "Gatecrash: http://$(HOST):$(PORT)/  (Ctrl-C stops)"
	@scripts/web/serve build/web --port $(PORT) --bind $(HOST)

# The collector on SQLite in serve/ with the browser build at / (SERVE_PORT=8787, HOST as above);
# it prints the game's and the dashboard's addresses, the dashboard's with a fresh read token.
SERVE_PORT ?= 8787
serve: web configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target gatecrash-collector
	@mkdir -p serve
	@echo "Fill it: tools/playtest --collector http://$(HOST):$(SERVE_PORT) --levels 20  (Ctrl-C stops)"
	@build/$(PRESET)/gatecrash-collector --db sqlite:serve/collector.sqlite --web build/web \
	  --listen $(HOST):$(SERVE_PORT)

# Needs the desktop build too: the browser build's dumps are held against it.
web-test: web build
	@$(WEB_CMAKE) cmake --build build/web-obj -j $(JOBS) --target web_tests
	@web/test/run-all build/web-obj build/web build/$(PRESET)/gatecrash

# Our engine against the flat-array floor and Godot 3 on the "storm" workload.
bench-storm: build
	@bench/storm/run

# The collector on SQLite and PostgreSQL under thousands of simulated installs, beside each
# database's raw insert rate, into bench/collector/results.md.
bench-collector: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target gatecrash-collector collector_load
	@bench/collector/run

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
# starts with bullets strong enough to keep every level winnable (the summary says so). A small
# quarantine: ASan's default 256 MB fills over the whole run and would hide the game's own growth.
# The same campaign plays side by side in the release build, whose memory is the one judged: the
# sanitizer's allocator grows by itself while what the game holds stays flat.
SOAK_LEVELS ?= 1000
soak-levels: deps
	@scripts/install-deps playtest
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target gatecrash
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target gatecrash
	@ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16 tools/playtest --soak --levels $(SOAK_LEVELS) --seeds 1 \
		--policies greedy --binary build/asan/gatecrash --memory-binary build/release/gatecrash \
		--out soak-levels --set Damage=float:1000 --set FireRate=float:0.08

# The picture of the layers of src/ (docs/layers.svg) redrawn from the include lines; the
# `layers` test checks the rules and that the picture is current.
docs-layers:
	@tools/layers/layers

fmt:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
