# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test build configure bench bootstrap clean install

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Runs LOXE on a copy of the bundled station directory, so the repository's data stays as it is.
# Only the program is built for it: the test suite and the benchmarks wait for `make test`.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target loxe -- --no-print-directory
	@scripts/run-demo $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/loxe-bench

# Installs the program, the TNC simulator and the bundled station data (PREFIX, default /usr/local).
PREFIX ?= /usr/local
install:
	@scripts/bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory
	@cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
