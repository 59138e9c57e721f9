# The one entry point for a newcomer: `make run`, `make test`; also
# `make check` (build, CTest, the engine's floors and the naming check: the
# quick loop while working), `make lint` (the naming check alone),
# `make bench`, `make fuzz`, `make screenshot`, `make install`,
# `make uninstall`, and `make model` (the reading of table kinds trained
# again from understand/).
BUILD ?= build
# The two programs, without the test suites: what `make run` and
# `make install` build.
PROGRAMS = nimbrell nimbrell-convert
# Where `make install` puts them: /usr/local for root, else ~/.local, which
# needs no sudo.
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)
FILE ?=
JOBS ?= 2
# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets (built with clang), each in a build directory of its own.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs: a minute in `make test`, three in `make fuzz`.
FUZZ_SECONDS ?=
# Debian's Python, which python3-sklearn installs into (`make model`).
MODEL_PYTHON ?= /usr/bin/python3

.PHONY: all deps build programs run check lint test fuzz bench screenshot model install uninstall clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

programs: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# The converter is built too, for the commands the README shows next.
run: programs
ifeq ($(strip $(FILE)),)
	$(BUILD)/shell/nimbrell
else
	$(BUILD)/shell/nimbrell "$(FILE)"
endif

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	scripts/check-floors
	scripts/lint $(BUILD) $(JOBS)

lint: deps $(BUILD)/build.ninja
	scripts/lint $(BUILD) $(JOBS)

test: check
	scripts/sanitizer-tests $(ASAN_BUILD) $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD) $(or $(FUZZ_SECONDS),60) $(JOBS)

fuzz: deps
	scripts/run-fuzz $(FUZZ_BUILD) $(or $(FUZZ_SECONDS),180) $(JOBS)

bench: build
	bench/run-bench $(BUILD)

screenshot: build
	scripts/screenshot $(BUILD)

# The features of every table of the corpus (the dump), the forest trained
# on the train pages' (its figures on the held-out pages printed), the C++
# it is written as (engine/understand/table_kind_forest.cpp, with
# understand/model/predictions.tsv that the tests check it against), and the
# build with it.
model: build
	$(BUILD)/understand/tools/nimbrell-table-features understand/corpus > $(BUILD)/table-features.csv.part
	mv $(BUILD)/table-features.csv.part $(BUILD)/table-features.csv
	$(MODEL_PYTHON) understand/tools/train.py $(BUILD)/table-features.csv $(BUILD)/table-kind-forest.json --by-generator
	$(MODEL_PYTHON) understand/tools/generate.py $(BUILD)/table-kind-forest.json
	cmake --build $(BUILD) -j $(JOBS)

install: programs
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes what the last `make install` from this build put in place, as
# CMake's install manifest lists it, and then the program's own data folder
# when it is left empty; folders shared with other programs stay.
MANIFEST = $(BUILD)/install_manifest.txt
uninstall:
	@test -f $(MANIFEST) || { echo "make uninstall: no $(MANIFEST): nothing was installed from $(BUILD)"; exit 1; }
	xargs -r -d '\n' rm -fv -- < $(MANIFEST)
	sed -n 's|/[^/]*$$||p' $(MANIFEST) | sort -u | grep '/nimbrell$$' \
	  | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
