# Each command's line for make help is the "## " comment above its rule.
BUILD ?= build
JOBS ?= $(shell nproc)

UBSAN_BUILD = $(BUILD)-ubsan
RELEASE_BUILD = $(BUILD)/release
TOOLCHAIN = -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
CONFIGURE = cmake -S . $(TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release

.PHONY: all help deps build prefix prefix-window run ubsan release-build release test test-all test-heap test-ubsan heapcheck demo soak bench readme timings pictures accuracy fuzz clean
SOAK_SEEDS ?= 1,2,3
SOAK_STEPS ?= 100000
SOAK_JOBS ?= 3
# Several times slower under heap validation: make heapcheck runs them so, make test without.
LONG_TESTS = ^(soak|lifecycle_test)$$

all: build

## this list
help:
	@echo "make COMMAND [BUILD=FOLDER, not build/] [JOBS=N jobs], where COMMAND is one of:"
	@awk '/^## / { line = substr($$0, 4); next } \
	     /^[a-z-]+:/ && line { sub(/:.*/, ""); printf "  %-14s %s\n", $$0, line } { line = "" }' $(firstword $(MAKEFILE_LIST))

## what a fresh Debian machine lacks, installed (as root or by sudo) by every command
deps:
	@scripts/install-deps.sh

# Configured once, after the packages are in: the build itself configures again when a CMakeLists.txt
# changes. The stamp is written only by a configure that succeeded, and a configure starts from no cache,
# so one that failed is simply run again next time.
CONFIGURED = .configured
define configure
	rm -f $(1)/$(CONFIGURED) $(1)/CMakeCache.txt
	$(2) -B $(1)
	touch $(1)/$(CONFIGURED)
endef

$(BUILD)/$(CONFIGURED): | deps
	$(call configure,$(BUILD),$(CONFIGURE))

$(UBSAN_BUILD)/$(CONFIGURED): | deps
	$(call configure,$(UBSAN_BUILD),$(CONFIGURE) -DKELVANDRIX_UBSAN=ON)

$(RELEASE_BUILD)/$(CONFIGURED): | deps
	$(call configure,$(RELEASE_BUILD),cmake -S . $(TOOLCHAIN) -DCMAKE_BUILD_TYPE=MinSizeRel -DKELVANDRIX_PRODUCT_ONLY=ON)

## configures (once) and builds into build/
build: deps $(BUILD)/$(CONFIGURED)
	cmake --build $(BUILD) -j $(JOBS)

## the project's own Wine prefix, build/wineprefix (headless)
prefix: deps
	scripts/make-prefix.sh $(BUILD)/wineprefix

## the window's Wine prefix, build/wineprefix-window (on your display)
prefix-window: deps
	scripts/make-prefix.sh $(BUILD)/wineprefix-window x11

# $(call quiet-build,COMMAND,TARGETS,LOG): the targets built with their output kept in LOG, whose last lines
# are shown only when the build fails, so that a command prints what it measures or shows and little else.
define quiet-build
	@mkdir -p $(dir $(3))
	@echo "make $(1): building into $(BUILD) (log: $(3))"
	@$(MAKE) --no-print-directory $(2) BUILD=$(BUILD) JOBS=$(JOBS) > $(3) 2>&1 || \
		{ tail -n 40 $(3); echo "make $(1): the build failed; the whole log is $(3)"; exit 1; }
endef

# TRACE=1 passes --trace.
## the item in a window on your display, with the device panel (SCRIPT=FILE, TRACE=1)
run: deps
	$(call quiet-build,run,build prefix-window,$(BUILD)/run-build.log)
	@BUILD=$(BUILD) tools/today --window $(if $(TRACE),--trace) $(SCRIPT)

## the build with the trapping undefined-behaviour checks, into build-ubsan/
ubsan: deps $(UBSAN_BUILD)/$(CONFIGURED)
	cmake --build $(UBSAN_BUILD) -j $(JOBS)
	scripts/make-prefix.sh $(UBSAN_BUILD)/wineprefix

## the product alone, small, into build/release/: the two DLLs and Kelvandrix.cab
release-build: deps $(RELEASE_BUILD)/$(CONFIGURED)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

## the release build, and its DLLs' sizes against their goals: build/release/sizes.md
release: release-build
	@scripts/release-report $(RELEASE_BUILD) $(RELEASE_BUILD)/sizes.md

# CTEST BUILD: ctest on that build, the tests that need a prefix to themselves side by side in PREFIXES prefixes
# (the build's and its copies: as many as jobs, at most four). The fault walk's long form (label
# faultwalk-long) is left out: ctest -L faultwalk-long runs it. A test that fails runs once more, and only a
# second failure fails the run: under a full load Wine itself now and then dies of a signal as a program that
# passed exits. The first failure stays in the output, whole.
PREFIXES = $(shell if [ $(JOBS) -gt 4 ]; then echo 4; else echo $(JOBS); fi)
CTEST = PREFIXES=$(PREFIXES) scripts/with-wineserver.sh $(1) ctest --test-dir $(1) --output-on-failure -j $(JOBS) \
	--resource-spec-file $(abspath $(1))/wineprefixes.json -LE faultwalk-long --repeat until-pass:2

# The build's two runs and the UBSan build with its run go side by side, so that the cores stay busy while
# one of them waits; the output of each step is shown whole once the step is done.
## every test, again under heap validation but the long two, the UBSan build's beside
test:
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-heap test-ubsan

# Every test of the build, once.
test-all: build release-build prefix prefix-window
	$(call CTEST,$(BUILD))

# The product-only build and the check of the set-up run no Windows program: under heap validation they would
# only run again.
test-heap: test-all
	HEAP_CHECK=1 $(call CTEST,$(BUILD)) -E '$(LONG_TESTS)|^window_|^release_product_only_build$$|^make_configure$$'

# The UBSan build's tests, without the scenarios, the pictures and the window.
test-ubsan: ubsan
	$(call CTEST,$(UBSAN_BUILD)) -E '^(scenario|picture|window)_'

# The host's manifest and script readers in-process, side by side, on FUZZ_SEEDS (FIRST-LAST or N,N,...; by
# default FUZZ_COUNT seeds from a random start), then the first FUZZ_HOST_COUNT of them through the host
# (cabinets installed, scripts run); each failure is saved under $(BUILD)/fuzz/.
FUZZ_COUNT ?= 10000
FUZZ_HOST_COUNT ?= 500
ifeq ($(origin FUZZ_SEEDS),undefined)
FUZZ_FIRST := $(shell od -An -N3 -tu4 /dev/urandom | tr -d ' ')
FUZZ_SEEDS = $(FUZZ_FIRST)-$(shell expr $(FUZZ_FIRST) + $(FUZZ_COUNT) - 1)
FUZZ_HOST_SEEDS = $(FUZZ_FIRST)-$(shell expr $(FUZZ_FIRST) + $(FUZZ_HOST_COUNT) - 1)
else
FUZZ_HOST_SEEDS = $(FUZZ_SEEDS)
endif
## the readers' fuzzers on FUZZ_COUNT=10000 seeds each (or FUZZ_SEEDS), 500 via the host
fuzz: build prefix
	@echo "make fuzz: seeds $(FUZZ_SEEDS) of each reader, $(FUZZ_HOST_SEEDS) through the host"
	scripts/with-wineserver.sh $(BUILD) sh -c 'tests/fuzz/run-fuzz.sh $(BUILD) manifest $(FUZZ_SEEDS) & manifest=$$!; \
	    tests/fuzz/run-fuzz.sh $(BUILD) script $(FUZZ_SEEDS); script=$$?; wait $$manifest && [ $$script -eq 0 ]'
	scripts/with-wineserver.sh $(BUILD) sh -c 'python3 tests/fuzz/host_fuzz.py $(BUILD) manifest $(FUZZ_HOST_SEEDS) && \
	    python3 tests/fuzz/host_fuzz.py $(BUILD) script $(FUZZ_HOST_SEEDS)'

## the two long tests (the soak and the thousand lives) under Wine's heap validation
heapcheck: build prefix
	HEAP_CHECK=1 $(call CTEST,$(BUILD)) -R '$(LONG_TESTS)'

## the long soak: SOAK_STEPS=100000 steps on each of SOAK_SEEDS=1,2,3, side by side
soak: build prefix
	SOAK_JOBS=$(SOAK_JOBS) scripts/soak.sh $(BUILD) $(SOAK_SEEDS) $(SOAK_STEPS)

## the tour, installed from the release's cabinet: screenshots and events.log in demo/
demo: build release-build prefix
	scripts/with-wineserver.sh $(BUILD) scripts/demo.sh $(BUILD) demo

BENCH = $(BUILD)/bench
# Both measurements run whatever the first found; a goal missed in either table is named at the end, and
# fails the command.
## the benchmark, in real time (not in make test): build/bench/results.md, window.md
bench: deps
	$(call quiet-build,bench,build prefix prefix-window,$(BENCH)/build.log)
	@rm -f $(BENCH)/results.md $(BENCH)/window.md
	@echo "make bench: measuring in real time (about 15 s; keep other runs off this build's prefix)"
	@scripts/with-wineserver.sh $(BUILD) $(BUILD)/wine-run $(BUILD)/bin/kelvandrix_bench.exe \
		"Z:$(abspath $(BENCH))/results.md"; item=$$?; \
	echo "make bench: the window, under a virtual display (about 70 s)"; \
	python3 bench/window_bench.py $(BUILD) $(BENCH)/window.md; window=$$?; \
	echo "make bench: the tables are in $(BENCH)/results.md and $(BENCH)/window.md"; \
	[ $$item -eq 0 ] && [ $$window -eq 0 ] && exit 0; \
	cat $(BENCH)/results.md $(BENCH)/window.md 2>/dev/null | awk -F ' *[|] *' \
		'/^[|]/ && $$(NF-1) ~ /^no/ { over = $$(NF-1); sub(/^no,? */, "", over); missed = 1; \
		    print "make bench: NOT MET: " $$2 ": " $$(NF-3) ", goal " $$(NF-2) (over == "" ? "" : ", " over) } \
		END { exit !missed }' || echo "make bench: a measurement failed; its output is above"; \
	exit 1

# README.md and docs/, the one command that writes them: the annotated picture and the tap map made anew from
# the build, the release's sizes reported anew, and the figures that make timings, make bench and make
# accuracy last wrote under $(BUILD) copied into their blocks (a block whose command has not run stays).
## README.md and docs/: the picture, tap map, release sizes and the last figures
readme: build release-build prefix
	scripts/with-wineserver.sh $(BUILD) scripts/readme-picture $(BUILD)
	scripts/release-report $(RELEASE_BUILD) $(BUILD)/readme/sizes.md > /dev/null || [ -s $(BUILD)/readme/sizes.md ]
	scripts/readme-block docs/release.md release $(BUILD)/readme/sizes.md
	@set -e; copy() { \
	    if [ -f "$$3" ]; then scripts/readme-block "$$1" "$$2" "$$3"; echo "make readme: $$1 ($$2) from $$3"; \
	    else echo "make readme: $$1 keeps its $$2 block ($$3 is not there)"; fi; }; \
	copy README.md timings $(BUILD)/timings.md; \
	copy docs/benchmark.md bench $(BUILD)/bench/results.md; \
	copy docs/window.md window-bench $(BUILD)/bench/window.md; \
	copy docs/accuracy.md accuracy $(BUILD)/accuracy/readme.md
	@if [ -f $(BUILD)/accuracy/readme.png ]; then cp $(BUILD)/accuracy/readme.png docs/accuracy.png; \
	    echo "make readme: docs/accuracy.png from $(BUILD)/accuracy/readme.png"; fi

## how long each command takes here, from a fresh build folder: build/timings.md
timings: deps
	scripts/time-commands $(BUILD)-timings $(JOBS) $(BUILD)/timings.md

PICTURES = tests/pictures/tour
## writes anew the pictures that make test compares (look at them first), and docs/'s
pictures: build prefix
	for script in tools/tour.today tests/pictures/*.today; do \
	    scripts/with-wineserver.sh $(BUILD) tests/run-pictures.sh $(BUILD) $$script --write || exit 1; \
	done
	python3 scripts/pictures.py column docs/today.png $(PICTURES)/02-six-hours-on-battery.png \
	    $(PICTURES)/03-card-inserted.png $(PICTURES)/05-charging.png
	python3 scripts/pictures.py row docs/settings.png $(PICTURES)/06-settings-general.png \
	    $(PICTURES)/07-settings-gauges.png

## the estimate's accuracy lab: build/accuracy/results.md and a plot per history
accuracy: deps
	@scripts/install-deps.sh gnuplot-nox
	$(call quiet-build,accuracy,build prefix,$(BUILD)/accuracy/build.log)
	@python3 accuracy/accuracy.py $(BUILD) $(JOBS)

## removes build/, build-ubsan/ and demo/
clean:
	rm -rf $(BUILD) $(UBSAN_BUILD) demo
