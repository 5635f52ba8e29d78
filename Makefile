# Thin wrapper over CMake. `make run` builds the program (Release) and starts
# it; `make test` builds and runs the test suite with index checks on, as one
# process (TEST_ARGS passes options such as --gtest_filter=... to it).
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= $(if $(CI),ON,OFF)
# The library under test is compiled at -O1 without debug information: that
# nearly halves its compile time against -O2 -g, and the suite still runs in
# seconds. `make test TEST_OPT="-O2 -g"` gives a build for the debugger.
TEST_OPT ?= -O1 -g0

.PHONY: all build run test sanitize bench transcripts fuzz clean

all: build

build:
	cmake -S . -B build/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DDRAVIK_TESTS=OFF -DDRAVIK_WERROR=$(WERROR)
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/dravik

test:
	cmake -S . -B build/test $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_BOUNDS=ON -DDRAVIK_WERROR=$(WERROR) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(TEST_OPT)"
	cmake --build build/test -j $(JOBS)
	./build/test/dravik_tests --gtest_brief=1 $(TEST_ARGS)

sanitize:
	cmake -S . -B build/sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_BOUNDS=ON -DDRAVIK_SANITIZE=ON -DDRAVIK_WERROR=$(WERROR)
	cmake --build build/sanitize -j $(JOBS)
	./build/sanitize/dravik_tests --gtest_brief=1 $(TEST_ARGS)

bench:
	cmake -S . -B build/bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DDRAVIK_TESTS=OFF -DDRAVIK_BENCH=ON -DDRAVIK_WERROR=$(WERROR)
	cmake --build build/bench -j $(JOBS)
	./build/bench/dravik_bench

# Console transcripts of the examples and of the generated sessions in
# build/transcripts/current; with BASE=<rev> also those of that revision,
# compared byte for byte.
transcripts: build
	/usr/bin/python3 tools/transcripts/transcripts.py --bin build/release/dravik --out build/transcripts/current $(if $(BASE),--base $(BASE))

# libFuzzer targets (clang): every input channel for FUZZ_SECONDS each,
# seeded from examples/. Any crash, hang, sanitizer report or broken
# invariant fails, with the input printed.
FUZZ_SECONDS ?= 30
fuzz:
	CXX=clang++ cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_FUZZ=ON -DDRAVIK_TESTS=OFF -DDRAVIK_BOUNDS=ON -DDRAVIK_WERROR=$(WERROR) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf build
