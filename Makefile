# Set-up and test entry points; see README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

.PHONY: all deps configure compile build test check asan fuzz run clean install

all: build

deps:
	@scripts/install-deps

# The tests' build: the program with the end-to-end scenarios' test hooks (FERLANE_TEST_HOOKS).
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERLANE_TEST_HOOKS=ON

configure: $(BUILD)/CMakeCache.txt
	@grep -q '^FERLANE_TEST_HOOKS:BOOL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DFERLANE_TEST_HOOKS=ON

# The build alone, without looking for missing packages (a first configure still installs them).
compile: configure
	cmake --build $(BUILD) -j $(JOBS)

build: deps compile

# Ends with how long each end-to-end scenario took beside its limit, whether the tests passed or not.
test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300; \
	  status=$$?; cd $(CURDIR) && scripts/e2e-times $(BUILD); exit $$status

# The unit tests alone (label "unit": no servers, daemons, other programs or windows), each test
# program in a few whole processes; the cases that failed are named at the end. It depends on
# the build alone: `make deps` (or `make test`) installs what is missing.
check: compile
	@scripts/check $(BUILD) $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERLANE_SANITIZE=ON -DFERLANE_TEST_HOOKS=ON

asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) --timeout 600

# Runs every fuzz target for FUZZ_SECONDS, several at once; findings land in build-fuzz/findings.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	@scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The programs look for their data under the prefix they were configured with, so the build
# is configured with PREFIX before it is installed there (DESTDIR is honoured for packaging).
# A program for users carries no test hooks.
install: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DFERLANE_TEST_HOOKS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

# Starts the program on the user's display with the program folder ~/.local/share/ferlane
# (created and seeded from the shipped data by the program itself).
run: build
	@if [ -z "$$DISPLAY" ]; then echo "make run: no display (DISPLAY is not set); run it from a desktop session." >&2; exit 1; fi
	FERLANE_DATA_DIR=$(CURDIR)/$(BUILD)/share/ferlane $(BUILD)/app/ferlane

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
