# Thin wrapper over CMake: every target installs what it needs first, so a fresh Debian 12 machine
# needs nothing but `make run` or `make test`.

BUILD_DIR := build
PRESET    := dev

.PHONY: all deps configure build run test screenshots install clean

all: build

deps:
	@./tools/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@./tools/run-plovix

test: build
	@ctest --preset $(PRESET)

screenshots: build
	@build/tests/plovix_screenshots docs

# Installs into /usr/local, or PREFIX=...
install: build
	@cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD_DIR)
