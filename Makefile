# Thin wrapper over CMake: every target installs what it needs first, so a fresh Debian 12 machine
# needs nothing but `make run` or `make test`, and a Mac with Homebrew the same two commands.

BUILD_DIR := build
SYSTEM    := $(shell uname -s)
ifeq ($(SYSTEM),Darwin)
# On a Mac: Apple's clang and Homebrew's Qt; the build makes $(BUILD_DIR)/Plovix.app.
PRESET         := mac
RELEASE_PRESET := mac-release
INSTALL_DEPS   := ./tools/install-deps-macos
else
PRESET         := dev
RELEASE_PRESET := release
INSTALL_DEPS   := ./tools/install-deps
endif

.PHONY: all deps deps-build configure configure-build build run test test-fast test-desktops package screenshots install bench clean

all: build

# Everything the tests need; deps-build only what building and running Plovix needs.
deps:
	@$(INSTALL_DEPS)

deps-build:
	@$(INSTALL_DEPS) build

configure: deps
	@cmake --preset $(PRESET) >/dev/null

configure-build: deps-build
	@cmake --preset $(PRESET) >/dev/null

build: configure-build
	@cmake --build --preset $(PRESET)

# Only what it runs: the executable (its icons are inside it), not the tests and benchmarks. On a
# Mac, the application bundle, opened as the Finder opens it.
run: configure-build
	@cmake --build --preset $(PRESET) --target plovix
ifeq ($(SYSTEM),Darwin)
	@open $(BUILD_DIR)/Plovix.app
else
	@./tools/run-plovix
endif

# Every test of the dev build, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer and a minute of fuzzing (clang, build-sanitize/). On a Mac, the unit
# tests and the checks of the bundle.
test: configure
	@cmake --build --preset $(PRESET)
	@ctest --preset $(PRESET)
ifneq ($(SYSTEM),Darwin)
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize
endif

# Quick local work: every test of the dev build but the real desktop sessions.
test-fast: configure
	@cmake --build --preset $(PRESET)
	@ctest --preset $(PRESET) -LE sessions

# Only Plovix in the real desktop sessions (Xfce, MATE, Cinnamon, GNOME, KDE Plasma).
test-desktops: configure
	@cmake --build --preset $(PRESET)
	@ctest --preset $(PRESET) -L sessions

# The Debian package from the release build: build-release/plovix_<version>_<arch>.deb. On a Mac,
# the release build's Plovix.app with Qt deployed into it, zipped:
# build-release/Plovix-<version>-macos.zip.
package: deps-build
	@cmake --preset $(RELEASE_PRESET) >/dev/null
	@cmake --build --preset $(RELEASE_PRESET)
ifeq ($(SYSTEM),Darwin)
	@cmake --build --preset $(RELEASE_PRESET) --target plovix_zip
else
	@cd build-release && cpack -G DEB
endif

screenshots: build
	@build/tests/plovix_screenshots docs

# Figures, not tests: the work paths (Google Benchmark), then start-up, memory, threads and idle
# cost against a minimal Qt tray program, in an XEmbed tray and with a StatusNotifierWatcher, the
# Linux actions, and what watching for shared screens through PipeWire costs, on private virtual
# desktops.
bench:
	@./tools/install-deps bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@build-bench/bench/plovix_work_paths_bench
	@build-bench/bench/plovix_desktop_bench 10 30
	@build-bench/bench/plovix_dbus_toggle_bench 1000
	@build-bench/bench/plovix_share_watch_bench 10 30

# Installs into /usr/local, or PREFIX=...
install: build
	@cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-release build-bench
