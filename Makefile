# The two everyday commands:
#   make run   -- set up what running needs, build the programs and the data, play the demo
#   make check -- set up what testing needs, build everything, run all tests:
#                 the native suite, the browser test, the sanitizer build and
#                 the Debian package in a fresh root (what CI runs)
# and their parts:
#   make test  -- the native test suite alone (the quick one)
#   make web   -- the demo for a web browser, built in build-web/
#   make web-dist -- make web, then what a static host serves: build-web/dist/,
#                 its zip and the demo in one file, build-web/t_nebula.html
#   make web-test -- make web-dist, then play it in headless Chromium and Firefox and check it
#   make web-bench -- make web, then time its frames in the browsers next to the native ones
#   make test-asan -- all the tests again in the clang ASan+UBSan build
#                 (build-asan/), with a short run of every fuzz target
#   make fuzz-long -- long runs of every fuzz target (FUZZ_TIME seconds each,
#                 FUZZ_JOBS at a time), what they find kept in fuzz/corpus
#   make deb   -- the Debian package (.deb, .changes) in build-deb/, checked by lintian
#   make deb-test -- make deb, then install it into a fresh Debian 12 root and try it
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run check test build setup setup-run configure clean web web-dist web-test web-bench web-clean test-asan deb deb-test fuzz-long

# What running needs, and what testing needs (scripts/setup.sh says which
# packages each takes).
setup-run:
	@bash scripts/setup.sh run

setup:
	@bash scripts/setup.sh test

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# Only what `run` runs and what `cmake --install` installs: the programs
# (the recorder plugin comes with t_nebula), the data and the icons.
# tests/e2e/installed_test.cpp builds these same targets before it installs.
RUN_TARGETS = t_nebula t_nebula-setup t_nebula-forge nebula_data nebula_icons
run: setup-run
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	cd $(BUILD)/data && ../t_nebula $(ARGS)

build: setup
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test there is, one build after the other.
check: test web-test test-asan deb-test

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-asan:
	@bash scripts/setup.sh sanitize
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Long runs of every fuzz target (FUZZ_TIME seconds each, FUZZ_JOBS at a
# time); what they find is kept, minimised, in fuzz/corpus.
FUZZ_TIME ?= 600
FUZZ_JOBS ?= 1
fuzz-long:
	@bash scripts/setup.sh sanitize
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	FUZZ_TIME=$(FUZZ_TIME) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz-long.sh

clean:
	rm -rf $(BUILD) build-asan

# The browser build: its own set-up (Emscripten, Chromium, Node.js, the
# Debian sources of SDL2 and libxmp), then everything inside $(WEB_BUILD).
WEB_BUILD ?= build-web

web: setup
	@bash scripts/setup-web.sh
	@WEB_BUILD=$(WEB_BUILD) NATIVE_BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/build-web.sh

# BENCH=1 puts the bench page (?bench) into dist/ too.
web-dist: web
	@NEBULA_WEB_DIST_BENCH=$(BENCH) cmake --build $(WEB_BUILD)/demo --target nebula_web_dist -- --no-print-directory -s

web-test: web-dist
	@WEB_BUILD=$(WEB_BUILD) NATIVE_BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/web-test.sh

# The browser's frame times next to the native ones, in one table (the
# README's Benchmarks section says how to read it), e.g.
#   make web-bench BENCH_ARGS="--rounds 5 --browsers chromium"
BENCH_ARGS ?= --rounds 3
web-bench: web
	@WEB_BUILD=$(WEB_BUILD) NATIVE_BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/web-test.sh bench $(BENCH_ARGS)

web-clean:
	rm -rf $(WEB_BUILD)

# The Debian package: dpkg-buildpackage on a copy of the checkout, the
# files in $(DEB_BUILD), then lintian (no error, no warning).
DEB_BUILD ?= build-deb

deb:
	@bash scripts/setup.sh deb
	@DEB_BUILD_DIR=$(DEB_BUILD) bash scripts/build-deb.sh

# A fresh Debian 12 root (mmdebstrap) that installs the package with apt
# and tries it as a new user would (scripts/deb-test.sh says what).
deb-test: deb
	@DEB_BUILD_DIR=$(DEB_BUILD) bash scripts/deb-test.sh
