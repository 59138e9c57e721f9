# The one entry point for a newcomer: `make run`, `make test`, `make bench`.
BUILD ?= build
FILE ?=
JOBS ?= 2

.PHONY: all deps build run test bench install clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
ifeq ($(strip $(FILE)),)
	$(BUILD)/cli/nimbrell-convert examples/prices.html
else
	$(BUILD)/cli/nimbrell-convert "$(FILE)"
endif

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	bench/run-bench $(BUILD)

install: build
	cmake --install $(BUILD) --prefix "$(or $(PREFIX),/usr/local)"

clean:
	rm -rf $(BUILD)
