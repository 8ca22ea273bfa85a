# Thin front for CMake: `make run` builds the programs and starts the menu, `make test` builds
# and runs every test, `make docs` renews the README's pictures.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps build run test docs package clean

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

package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls package/*.deb
