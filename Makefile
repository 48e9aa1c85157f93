# make run: the item in a window on the display, with the device panel (SCRIPT=FILE runs a script first);
# make test: every test, then every test but the two long ones (the soak and the thousand lives) and the
# window's again under Wine's heap validation, and beside them the tests built with the trapping
# undefined-behaviour checks (in $(BUILD)-ubsan); make heapcheck: the two long ones under heap validation;
# make demo: the bundled tour of the item, screenshots included; make soak: the long soak of the item (100,000 steps on each of three
# seeds, side by side, each in a copy of the prefix); make bench: the benchmark, in real time and so never part
# of make test, its table also in $(BUILD)/bench/results.md, then the window's idle load and tap latency under
# a virtual display; make pictures: the pictures that make test compares are written anew as its references
# (look at them first), and the README's screenshots in docs/ are made from them; make readme: the README's
# annotated picture and tap map; make timings: how long each command takes, into the README; make accuracy:
# the estimate's accuracy lab, replays of discharge histories through the plug-in, its table in
# $(BUILD)/accuracy/results.md with a plot per history (never part of make test).
# make release: the product alone in $(BUILD)/release (the two DLLs, small, and Kelvandrix.cab); it prints their
# sizes and what fills them, and rewrites the README's release block. make test builds it too.
BUILD ?= build
JOBS ?= $(shell nproc)

UBSAN_BUILD = $(BUILD)-ubsan
RELEASE_BUILD = $(BUILD)/release
TOOLCHAIN = -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
CONFIGURE = cmake -S . $(TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps build prefix prefix-window run ubsan release-build release test test-all test-heap test-ubsan heapcheck demo soak bench readme timings pictures accuracy clean
SOAK_SEEDS ?= 1,2,3
SOAK_STEPS ?= 100000
SOAK_JOBS ?= 3
# Several times slower under heap validation: make heapcheck runs them so, make test without.
LONG_TESTS = ^(soak|lifecycle_test)$$

all: build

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

build: deps $(BUILD)/$(CONFIGURED)
	cmake --build $(BUILD) -j $(JOBS)

prefix: deps
	scripts/make-prefix.sh $(BUILD)/wineprefix

prefix-window: deps
	scripts/make-prefix.sh $(BUILD)/wineprefix-window x11

# The build's output is kept in a log and shown only when the build fails; TRACE=1 passes --trace.
run: deps
	@mkdir -p $(BUILD)
	@echo "make run: building into $(BUILD) (log: $(BUILD)/run-build.log)"
	@$(MAKE) --no-print-directory build prefix-window BUILD=$(BUILD) JOBS=$(JOBS) > $(BUILD)/run-build.log 2>&1 || \
		{ tail -n 40 $(BUILD)/run-build.log; echo "make run: the build failed; the whole log is $(BUILD)/run-build.log"; exit 1; }
	@BUILD=$(BUILD) tools/today --window $(if $(TRACE),--trace) $(SCRIPT)

ubsan: deps $(UBSAN_BUILD)/$(CONFIGURED)
	cmake --build $(UBSAN_BUILD) -j $(JOBS)
	scripts/make-prefix.sh $(UBSAN_BUILD)/wineprefix

release-build: deps $(RELEASE_BUILD)/$(CONFIGURED)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

release: release-build
	scripts/release-report $(RELEASE_BUILD) > $(RELEASE_BUILD)/sizes.md; status=$$?; \
	cat $(RELEASE_BUILD)/sizes.md; scripts/readme-block release $(RELEASE_BUILD)/sizes.md; exit $$status

# CTEST BUILD: ctest on that build, the tests that need a prefix to themselves side by side in PREFIXES prefixes
# (the build's and its copies: as many as jobs, at most four). The fault walk's long form (label
# faultwalk-long) is left out: ctest -L faultwalk-long runs it.
PREFIXES = $(shell if [ $(JOBS) -gt 4 ]; then echo 4; else echo $(JOBS); fi)
CTEST = PREFIXES=$(PREFIXES) scripts/with-wineserver.sh $(1) ctest --test-dir $(1) --output-on-failure -j $(JOBS) \
	--resource-spec-file $(abspath $(1))/wineprefixes.json -LE faultwalk-long

# The build's two runs and the UBSan build with its run go side by side, so that the cores stay busy while
# one of them waits; the output of each step is shown whole once the step is done.
test:
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-heap test-ubsan

test-all: build release-build prefix prefix-window
	$(call CTEST,$(BUILD))

# The product-only build runs no Windows program: under heap validation it would only be built again.
test-heap: test-all
	HEAP_CHECK=1 $(call CTEST,$(BUILD)) -E '$(LONG_TESTS)|^window_|^release_product_only_build$$'

test-ubsan: ubsan
	$(call CTEST,$(UBSAN_BUILD)) -E '^(scenario|picture|window)_'

heapcheck: build prefix
	HEAP_CHECK=1 $(call CTEST,$(BUILD)) -R '$(LONG_TESTS)'

soak: build prefix
	SOAK_JOBS=$(SOAK_JOBS) scripts/soak.sh $(BUILD) $(SOAK_SEEDS) $(SOAK_STEPS)

demo: build release-build prefix
	scripts/with-wineserver.sh $(BUILD) scripts/demo.sh $(BUILD) demo

# The build's output goes to a log, shown only when the build fails; the README's bench block is rewritten.
bench: deps
	@mkdir -p $(BUILD)/bench
	@echo "make bench: building into $(BUILD) (log: $(BUILD)/bench/build.log)"
	@$(MAKE) --no-print-directory build prefix prefix-window BUILD=$(BUILD) JOBS=$(JOBS) > $(BUILD)/bench/build.log 2>&1 || \
		{ tail -n 40 $(BUILD)/bench/build.log; echo "make bench: the build failed; the whole log is $(BUILD)/bench/build.log"; exit 1; }
	@echo "make bench: measuring in real time (about 15 s; keep other runs off this build's prefix)"
	@scripts/with-wineserver.sh $(BUILD) $(BUILD)/wine-run $(BUILD)/bin/kelvandrix_bench.exe "Z:$(abspath $(BUILD))/bench/results.md"
	@scripts/readme-block bench $(BUILD)/bench/results.md
	@echo "make bench: the window, under a virtual display (about 70 s)"
	@python3 bench/window_bench.py $(BUILD) $(BUILD)/bench/window.md
	@scripts/readme-block window-bench $(BUILD)/bench/window.md
	@echo "make bench: the Markdown table is in $(BUILD)/bench/results.md and README.md's bench block"

# README.md and docs/, the one command that writes them: the annotated picture and the tap map made anew from
# the build, the release's sizes reported anew, and the figures that make timings, make bench and make
# accuracy last wrote under $(BUILD) copied into their blocks (a block whose command has not run stays).
## README.md and docs/ from the build: the picture, the tap map, the release sizes and the last figures
readme: build release-build prefix
	scripts/with-wineserver.sh $(BUILD) scripts/readme-picture $(BUILD)
	scripts/release-report $(RELEASE_BUILD) > $(BUILD)/readme/sizes.md || [ -s $(BUILD)/readme/sizes.md ]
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

# How long each command takes here, from a fresh build folder: the README's timings block.
timings: deps
	scripts/time-commands $(BUILD)-timings $(JOBS)

PICTURES = tests/pictures/tour
pictures: build prefix
	for script in tools/tour.today tests/pictures/*.today; do \
	    scripts/with-wineserver.sh $(BUILD) tests/run-pictures.sh $(BUILD) $$script --write || exit 1; \
	done
	python3 scripts/pictures.py column docs/today.png $(PICTURES)/02-six-hours-on-battery.png \
	    $(PICTURES)/03-card-inserted.png $(PICTURES)/05-charging.png
	python3 scripts/pictures.py row docs/settings.png $(PICTURES)/06-settings-general.png \
	    $(PICTURES)/07-settings-gauges.png

accuracy: build prefix
	@scripts/install-deps.sh gnuplot-nox
	python3 accuracy/accuracy.py $(BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(UBSAN_BUILD) demo
