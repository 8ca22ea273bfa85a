# Thin front for CMake: `make run` builds the programs and starts the menu, `make test` builds
# and runs every test, `make docs` renews the README's pictures; `make windows` and `make web`
# build the other platforms, `make test-windows` and `make test-web` test them.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# The build's own makes say nothing of the folders they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build run test docs package clean web test-web serve bench-web \
	windows-deps windows windows-package test-windows

all: build

deps:
	@scripts/install-deps.sh test

build: deps
	@cmake -S . -B $(BUILD) -DSCHUL_TESTS=ON -DSCHUL_BENCHMARKS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@scripts/install-deps.sh run
	@BUILD=$(BUILD) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run.sh

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

docs: deps
	@cmake -S . -B $(BUILD) -DSCHUL_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target readme_pictures >/dev/null
	@$(BUILD)/tests/e2e/readme_pictures docs

clean:
	rm -rf build build-*

package:
	@scripts/install-deps.sh package
	@BUILD=$(BUILD) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/package.sh

# The browser build: build-web/ holds the page (index.html, schulprog.js, schulprog.wasm and the
# page's assets). Debian's emscripten finds its own node modules through NODE_PATH. `make serve`
# serves it on HOST (127.0.0.1; 0.0.0.0 for the machines of a class) and PORT.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
PORT ?= 8000
HOST ?= 127.0.0.1

web:
	@scripts/install-web-deps.sh
	@$(WEB_ENV) cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null \
	  -DCMAKE_TOOLCHAIN_FILE=$$($(WEB_ENV) em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target schulprog_page

test-web: web
	@scripts/install-web-deps.sh --tests
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS)
	@node --test tests/web/

serve: web
	@python3 scripts/serve.py --host $(HOST) --port $(PORT) $(WEB_BUILD)

bench-web: web
	@scripts/install-web-deps.sh --tests
	@node bench/web_bench.mjs
	@python3 bench/wasm_sizes.py $(WEB_BUILD)/web/schulprog_named/schulprog_named.wasm

# Windows: cross-built with mingw-w64 into $(WINDOWS_BUILD), tested under wine; the end-to-end
# tests are a program of the native build that starts wine in a pseudo-terminal.
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	-DSCHUL_HOST_BUILD_DIR=$(abspath $(BUILD))

windows-deps:
	@scripts/install-windows-deps.sh

windows: windows-deps
	@$(WINDOWS_CMAKE) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target wahl ruckel

windows-package: windows
	@cmake --build $(WINDOWS_BUILD) --target windows_package
	@ls $(WINDOWS_BUILD)/*.zip

test-windows: windows-deps build
	@$(WINDOWS_CMAKE) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
