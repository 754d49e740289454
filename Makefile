# Thin wrapper over CMake: every target installs what it needs first, so a fresh Debian 12 machine
# needs nothing but `make run` or `make test`.

BUILD_DIR := build
PRESET    := dev

.PHONY: all deps deps-build configure configure-build build run test test-fast test-desktops package screenshots install bench clean

all: build

# Everything the tests need; deps-build only what building and running Plovix needs.
deps:
	@./tools/install-deps

deps-build:
	@./tools/install-deps build

configure: deps
	@cmake --preset $(PRESET) >/dev/null

configure-build: deps-build
	@cmake --preset $(PRESET) >/dev/null

build: configure-build
	@cmake --build --preset $(PRESET)

# Only what it runs: the executable (its icons are inside it), not the tests and benchmarks.
run: configure-build
	@cmake --build --preset $(PRESET) --target plovix
	@./tools/run-plovix

# Every test of the dev build, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer and a minute of fuzzing (clang, build-sanitize/).
test: configure
	@cmake --build --preset $(PRESET)
	@ctest --preset $(PRESET)
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

# Quick local work: every test of the dev build but the real desktop sessions.
test-fast: configure
	@cmake --build --preset $(PRESET)
	@ctest --preset $(PRESET) -LE sessions

# Only Plovix in the real desktop sessions (Xfce, MATE, Cinnamon, GNOME, KDE Plasma).
test-desktops: configure
	@cmake --build --preset $(PRESET)
	@ctest --preset $(PRESET) -L sessions

# The Debian package from the release build: build-release/plovix_<version>_<arch>.deb.
package: deps-build
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@cd build-release && cpack -G DEB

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
