# Front door of the project. Every target installs what is missing first.
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
GEN     := -G Ninja
TEST_DIR  := build/test
TSAN_DIR  := build/tsan
REL_DIR   := build/release

.PHONY: all setup build test test-asan test-tsan test-release timeline-seeds bench run fuzz clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	$(CMAKE) -S . -B $(TEST_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVU_SANITIZE=address -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVU_BUILD_BENCHMARKS=ON
	$(CMAKE) --build $(TEST_DIR) -j $(JOBS)

# Every test in the AddressSanitizer + UndefinedBehaviorSanitizer build, then the
# concurrency tests in a ThreadSanitizer build of the core (scripts/test.sh). Each
# test program runs whole, in its own order and then shuffled with the seed SEED
# (printed; default fixed). Last, the release configuration of "make run" and
# "make bench" is built whole with warnings as errors (build/release-werror).
# Each step runs whatever the ones before give, one summary of all closes the
# output, and the run fails if a test failed or the release build did (a warning).
# Nothing is retried. TESTS='regex' runs only the matching programs of each half.
# The release step builds the benchmarks, to keep them building; "make bench" runs them.
export JOBS CMAKE TESTS SEED

test: setup
	@bash scripts/test.sh asan tsan release

test-asan: setup
	@bash scripts/test.sh asan

test-tsan: setup
	@bash scripts/test.sh tsan

test-release: setup
	@bash scripts/test.sh release

# The random play of timelines and groups over many seeds in the test build,
# each seed in a process of its own (docs/testing.md); SEEDS=first-last picks them.
SEEDS ?= 1-250
timeline-seeds: setup
	$(CMAKE) -S . -B $(TEST_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVU_SANITIZE=address -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVU_BUILD_BENCHMARKS=ON
	VU_TIMELINE_SEEDS=$(SEEDS) $(CMAKE) --build $(TEST_DIR) -j $(JOBS) --target timeline_seeds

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

# The fuzz harnesses of tests/fuzz as libFuzzer programs (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer), each run for FUZZ_SECONDS, one after the other.
# New inputs collect in build/fuzz/corpus/<name>/, crashes in
# build/fuzz/artifacts/<name>/; for example make fuzz FUZZ_SECONDS=1800 FUZZ_TARGETS=layout.
FUZZ_DIR     := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= layout timeline markup command url image paragraph
fuzz: setup
	@bash scripts/setup.sh scripts/packages-fuzz.txt
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(FUZZ_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DVU_SANITIZE=address -DVU_FUZZ=ON -DVU_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1"
	$(CMAKE) --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/artifacts/$$t && \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s" && \
	  $(FUZZ_DIR)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/$$t/ \
	    $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/tests/fuzz/seeds/$$t tests/fuzz/regressions/$$t || exit 1; \
	done

clean:
	rm -rf build
