# make test: every test; make demo: the bundled tour of the item, screenshots included; make soak: the long
# soak of the item (100,000 steps on each of three seeds, about an hour).
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build prefix test demo soak clean
SOAK_SEEDS ?= 1,2,3
SOAK_STEPS ?= 100000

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

soak: build prefix
	scripts/with-wineserver.sh $(BUILD) env SOAK_SEEDS=$(SOAK_SEEDS) SOAK_STEPS=$(SOAK_STEPS) $(BUILD)/wine-run $(BUILD)/bin/soak.exe

demo: build prefix
	scripts/with-wineserver.sh $(BUILD) scripts/demo.sh $(BUILD) demo

clean:
	rm -rf $(BUILD) demo
