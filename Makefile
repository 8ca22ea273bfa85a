# Thin front for CMake: `make run` starts the menu, `make test` builds and runs every test;
# `make windows` cross-builds the Windows programs, `make test-windows` tests them under wine.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps build run test package clean windows-deps windows windows-package test-windows

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/wahl

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-*

package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls package/*.deb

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
