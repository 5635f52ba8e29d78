# Thin wrapper over CMake. `make run` builds the program (Release) and starts
# it; `make test` builds and runs the test suite with index checks on, as one
# process (TEST_ARGS passes options such as --gtest_filter=... to it).
# Ninja when installed; looked up when a recipe runs, after the packages are.
GENERATOR = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= $(if $(CI),ON,OFF)
# The library under test is compiled at -O1 without debug information: that
# nearly halves its compile time against -O2 -g, and the suite still runs in
# seconds (its console side, the Python module and the tests take no
# optimisation: see CMakeLists.txt). `make test TEST_OPT="-O2 -g"` gives a
# build for the debugger.
TEST_OPT ?= -O1 -g0
# The test build uses clang++ where it is installed: on this suite (mostly
# test-framework macros at -O0) it compiles in about half the time of g++.
# The sanitizer pass, the Release program and the benchmarks keep the
# default compiler, so CI runs the whole suite on both. `make test
# TEST_CXX=g++` builds the suite with g++ (use a fresh build/test).
TEST_CXX ?= $(shell command -v clang++ 2>/dev/null)
# The test build also builds and tests the Python module (make test installs
# Debian's pybind11, numpy and pytest with the rest); PYTHON_MODULE=OFF skips it.
PY := /usr/bin/python3
PYTHON_MODULE ?= ON
# Each target first installs the Debian packages it needs that are missing
# (one list, in tools/install-deps); nothing is run when all are present. They
# are prerequisites, so that a recipe sees what they installed (clang++).
DEPS := tools/install-deps

.PHONY: all build run test sanitize bench python transcripts fuzz mutants clean deps-run deps-test deps-python deps-ci

deps-run deps-test deps-python deps-ci:
	$(DEPS) $(@:deps-%=%)

all: build

build: deps-run
	cmake -S . -B build/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DDRAVIK_TESTS=OFF -DDRAVIK_WERROR=$(WERROR)
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/dravik

test: deps-test
	tests/tools/install_deps_test.sh
	tests/tools/check_layers_test.sh
	$(PY) tools/check-layers
	cmake -S . -B build/test $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_BOUNDS=ON -DDRAVIK_WERROR=$(WERROR) $(if $(TEST_CXX),-DCMAKE_CXX_COMPILER=$(TEST_CXX)) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(TEST_OPT)" -DDRAVIK_UNITY=ON -DDRAVIK_PYTHON=$(PYTHON_MODULE)
	cmake --build build/test -j $(JOBS)
	./build/test/dravik_tests --gtest_brief=1 $(TEST_ARGS)
ifeq ($(PYTHON_MODULE),ON)
	PYTHONPATH=build/test $(PY) -m pytest -q -p no:cacheprovider python/tests $(PYTEST_ARGS)
endif

sanitize: deps-test
	cmake -S . -B build/sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_BOUNDS=ON -DDRAVIK_SANITIZE=ON -DDRAVIK_UNITY=ON -DDRAVIK_WERROR=$(WERROR)
	cmake --build build/sanitize -j $(JOBS)
	./build/sanitize/dravik_tests --gtest_brief=1 $(TEST_ARGS)

# The Python module (Release) in build/python; use it with
# PYTHONPATH=build/python /usr/bin/python3.
python: deps-python
	cmake -S . -B build/python $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DDRAVIK_TESTS=OFF -DDRAVIK_PYTHON=ON -DDRAVIK_WERROR=$(WERROR)
	cmake --build build/python -j $(JOBS) --target dravik_py dravik

bench: deps-ci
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
fuzz: deps-ci
	CXX=clang++ cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_FUZZ=ON -DDRAVIK_TESTS=OFF -DDRAVIK_BOUNDS=ON -DDRAVIK_WERROR=$(WERROR) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run $(FUZZ_SECONDS)

# Mutation probe (not part of CI; about an hour): the single-point faults of
# tools/mutants/faults.py, one at a time, in a scratch build of HEAD under
# build/mutants; lists every fault no test catches. MUTANTS=name1,name2 runs a
# subset.
mutants: deps-test
	$(PY) tools/mutants/mutants.py --jobs $(JOBS) $(if $(MUTANTS),--only $(MUTANTS))

clean:
	rm -rf build
