#!/usr/bin/env bash
# Builds and runs the tests in two halves and prints one summary of both:
#   asan  every test, AddressSanitizer + UndefinedBehaviorSanitizer build (build/test)
#   tsan  the concurrency tests, ThreadSanitizer build of the core (build/tsan)
# and, as a third step, builds without running anything:
#   release  every target of the release configuration of "make run" and "make
#            bench", with warnings as errors (build/release-werror): a warning
#            in our code there fails the run (no third-party code is compiled)
# Every step always runs, whatever the ones before give; the script fails if any did.
# Each test program runs whole (all its cases in one process; the long ones as
# several GoogleTest shards), first in the programs' own order and then once more
# shuffled with the seed SEED, which the run prints: SEED=<n> runs the same order
# again. A crash fails its program; the output of a failed program ends with the
# case that was running.
# The last line counts GoogleTest cases (and each test that is not a GoogleTest
# program as one case), over both halves: "N passed, N failed, N skipped". A case
# counts as failed when it failed in either order (or was running when its
# program died), as skipped when it was skipped at run time (GTEST_SKIP) or
# disabled, and as passed otherwise; a program that failed without a failed
# case (a leak found at exit, a time-out) counts as one failed case.
# A test that fails, fails the run: nothing is retried.
#
# usage: scripts/test.sh [asan] [tsan] [release]     (all three when none is named)
# environment: JOBS (parallel jobs, default nproc), TESTS (a CTest -R regular
# expression that limits the tests of both halves: program names such as
# "test_utility", whose shards are "test_debug/1of4"...), SEED (the shuffled
# order, 1 to 99999, default 8383; "random" picks one), CMAKE (default cmake).
set -uo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
CMAKE=${CMAKE:-cmake}
TESTS=${TESTS:-}
SEED=${SEED:-8383}
if [[ $SEED == random ]]; then
  SEED=$((RANDOM % 99999 + 1))
fi
if ! [[ $SEED =~ ^[0-9]+$ ]] || ((SEED < 1 || SEED > 99999)); then
  echo "scripts/test.sh: SEED must be a number from 1 to 99999 or \"random\"" >&2
  exit 2
fi
halves=("$@")
((${#halves[@]})) || halves=(asan tsan release)

debug_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1")
declare -A dir config env_opts empty
dir[asan]=build/test
# The benchmarks are left out here: the release step builds every one of them
# with warnings as errors, and none runs in this half.
config[asan]="-DVU_SANITIZE=address -DVU_BUILD_BENCHMARKS=OFF"
env_opts[asan]=""
empty[asan]=error
dir[tsan]=build/tsan
config[tsan]="-DVU_SANITIZE=thread -DVU_CONCURRENCY_TESTS_ONLY=ON -DVU_BUILD_BENCHMARKS=OFF"
env_opts[tsan]="TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1"
# The ThreadSanitizer half holds only the concurrency tests: a TESTS filter may
# leave it none, but without a filter an empty half means that the concurrency
# tests were lost, which fails.
empty[tsan]=error
[[ -n "$TESTS" ]] && empty[tsan]=ignore

declare -A summary
failed_any=0
total_passed=0
total_failed=0
total_skipped=0

# Minutes and seconds since the run began, shown on each stage's line.
since_start() {
  printf '%d:%02d' $((SECONDS / 60)) $((SECONDS % 60))
}

# The release configuration of "make run" and "make bench" (Makefile), built
# whole with warnings as errors in a folder of its own, so that the flag never
# reaches the folder those commands build in; the compiler cache makes a build
# of unchanged sources cheap.
release_werror_dir=build/release-werror
build_release() {
  local d=$release_werror_dir
  echo "==== release: build in ${d}, warnings as errors (at $(since_start))"
  if "$CMAKE" -S . -B "$d" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVU_SANITIZE=none -DVU_BUILD_TESTS=OFF \
       -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null &&
     "$CMAKE" --build "$d" -j "$JOBS"; then
    summary[release]="built with no warning"
  else
    summary[release]="build FAILED (a warning or an error, see above)"
    failed_any=1
    total_failed=$((total_failed + 1))
  fi
}

run_half() {
  local half=$1 d=${dir[$1]}
  echo "==== ${half}: build in ${d} (at $(since_start))"
  # shellcheck disable=SC2086
  if ! "$CMAKE" -S . -B "$d" -G Ninja "${debug_flags[@]}" ${config[$half]} >/dev/null ||
     ! "$CMAKE" --build "$d" -j "$JOBS"; then
    summary[$half]="build FAILED (no test ran)"
    failed_any=1
    total_failed=$((total_failed + 1))
    return
  fi
  local select=()
  [[ -n "$TESTS" ]] && select=(-R "$TESTS")
  # A failed program's output is shown whole up to a megabyte; beyond that its
  # middle is cut, so that the seed at its start and the case that was running
  # at its end both stay in view.
  local ctest_args=(--output-on-failure -j "$JOBS" --test-output-size-failed 1048576
                    --test-output-truncation middle "${select[@]}")
  local rc=0 pass
  local logs=()
  for pass in ordered shuffled; do
    local log="$d/ctest-${pass}.log"
    rm -f "$d/Testing/Temporary/LastTest.log"
    if [[ $pass == ordered ]]; then
      echo "==== ${half}: tests, each program whole in its own order (at $(since_start))"
      (cd "$d" && env ${env_opts[$half]:+"${env_opts[$half]}"} \
         ctest "${ctest_args[@]}" --no-tests="${empty[$half]}") | tee "$log"
    else
      # Only the GoogleTest programs have an order to shuffle.
      echo "==== ${half}: tests, each program whole, shuffled with seed ${SEED} (at $(since_start))" \
           "(again: SEED=${SEED} scripts/test.sh ${half}, or GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=${SEED} ctest -R <test> in ${d})"
      (cd "$d" && env ${env_opts[$half]:+"${env_opts[$half]}"} GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$SEED" \
         ctest "${ctest_args[@]}" -L '^gtest$' --no-tests=ignore) | tee "$log"
    fi
    local status=${PIPESTATUS[0]}
    ((status == 0)) || rc=$status
    if [[ -f "$d/Testing/Temporary/LastTest.log" ]]; then
      cp "$d/Testing/Temporary/LastTest.log" "$d/ctest-${pass}-output.log"
      logs+=("$d/ctest-${pass}-output.log")
    fi
  done
  # Counts of cases over both orders, from the output of every test (CTest's
  # LastTest.log holds it whole, passed tests included).
  local counts
  counts=$(awk -f scripts/count-cases.awk "${logs[@]}" /dev/null)
  local passed=0 failed=0 skipped=0 names=""
  read -r passed failed skipped names <<<"$counts"
  if ((rc != 0 && failed == 0)); then
    # CTest itself failed (no test found, a test that could not start, ...).
    failed=1
    names="(ctest exit status $rc, see above)"
  fi
  summary[$half]="${passed} passed, ${failed} failed, ${skipped} skipped (seed ${SEED})"
  [[ -n "$names" ]] && summary[$half]+=": ${names}"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  ((failed == 0)) || failed_any=1
}

for half in "${halves[@]}"; do
  if [[ $half == release ]]; then
    build_release
    continue
  fi
  if [[ -z "${dir[$half]:-}" ]]; then
    echo "scripts/test.sh: unknown half '$half' (asan, tsan or release)" >&2
    exit 2
  fi
  run_half "$half"
done

echo
echo "==== summary (the run took $(since_start))"
for half in "${halves[@]}"; do
  printf '%-7s %s\n' "$half" "${summary[$half]}"
done
echo "${total_passed} passed, ${total_failed} failed, ${total_skipped} skipped"
exit $failed_any
