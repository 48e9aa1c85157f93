# make test: every test; make demo: the bundled tour of the item, screenshots included; make bench: the
# benchmark, in real time and so never part of make test, its table also in $(BUILD)/bench/results.md.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build prefix test demo bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

prefix: deps
	scripts/make-prefix.sh $(BUILD)/wineprefix

test: build prefix
	scripts/with-wineserver.sh $(BUILD) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build prefix
	scripts/with-wineserver.sh $(BUILD) scripts/demo.sh $(BUILD) demo

bench: build prefix
	scripts/with-wineserver.sh $(BUILD) $(BUILD)/wine-run $(BUILD)/bin/kelvandrix_bench.exe "Z:$(abspath $(BUILD))/bench/results.md"

clean:
	rm -rf $(BUILD) demo
