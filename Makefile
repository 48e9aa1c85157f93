# make test: every test; make demo: the bundled tour of the item, screenshots included.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build prefix test demo clean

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

clean:
	rm -rf $(BUILD) demo
