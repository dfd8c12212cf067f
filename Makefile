# The two everyday commands:
#   make run   -- set up what is missing, build, make the data, play the demo
#   make test  -- set up what is missing, build, run all tests
#   make web   -- the demo for a web browser, in build-web/
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test build setup clean web web-clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/data && ../t_nebula $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# The browser build: its own set-up (Emscripten, Chromium, Node.js, the
# Debian sources of SDL2 and libxmp), then everything inside $(WEB_BUILD).
WEB_BUILD ?= build-web

web: setup
	@bash scripts/setup-web.sh
	@WEB_BUILD=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/build-web.sh

web-clean:
	rm -rf $(WEB_BUILD)
