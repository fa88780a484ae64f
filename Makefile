# Front door of the project. Every target installs what is missing first.
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
GEN     := -G Ninja
TEST_DIR  := build/test
TSAN_DIR  := build/tsan
REL_DIR   := build/release

.PHONY: all setup build test test-asan test-tsan bench run clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	$(CMAKE) -S . -B $(TEST_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVU_SANITIZE=address -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
	$(CMAKE) --build $(TEST_DIR) -j $(JOBS)

# Every test in the AddressSanitizer + UndefinedBehaviorSanitizer build, then the
# concurrency tests in a ThreadSanitizer build of the core (scripts/test.sh). Both
# halves run whatever the first gives, one summary of both closes the output, and
# the run fails if a test of either half failed. Nothing is retried.
# TESTS='regex' runs only the matching tests of each half.
export JOBS CMAKE TESTS

test: setup
	@bash scripts/test.sh asan tsan

test-asan: setup
	@bash scripts/test.sh asan

test-tsan: setup
	@bash scripts/test.sh tsan

bench: setup
	$(CMAKE) -S . -B $(REL_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DVU_SANITIZE=none -DVU_BUILD_TESTS=OFF
	$(CMAKE) --build $(REL_DIR) -j $(JOBS) --target run_benchmarks

# The sample application, in a build without sanitizers: in a window when a
# display is available, headless otherwise; ARGS passes options, for example
# make run ARGS="--headless --automation-port 0".
run: setup
	$(CMAKE) -S . -B $(REL_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DVU_SANITIZE=none -DVU_BUILD_TESTS=OFF
	$(CMAKE) --build $(REL_DIR) -j $(JOBS) --target VuroEngineVaruzoSample
	$(REL_DIR)/samples/VuroEngineVaruzoSample $(ARGS)

clean:
	rm -rf build
