#!/usr/bin/env bash
# Builds and runs the tests in two halves and prints one summary of both:
#   asan  every test, AddressSanitizer + UndefinedBehaviorSanitizer build (build/test)
#   tsan  the concurrency tests, ThreadSanitizer build of the core (build/tsan)
# Both halves always run, whatever the first gives; the script fails if either did.
# The last line counts both: "N passed, N failed, N skipped" (a test skipped at
# run time or disabled is counted as skipped, never as passed).
# A test that fails, fails the run: nothing is retried.
#
# usage: scripts/test.sh [asan] [tsan]     (both when none is named)
# environment: JOBS (parallel jobs, default nproc), TESTS (a CTest -R regular
# expression that limits the tests of both halves), CMAKE (default cmake).
set -uo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
CMAKE=${CMAKE:-cmake}
TESTS=${TESTS:-}
halves=("$@")
((${#halves[@]})) || halves=(asan tsan)

debug_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1")
declare -A dir config env_opts empty
dir[asan]=build/test
config[asan]="-DVU_SANITIZE=address"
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

run_half() {
  local half=$1 d=${dir[$1]}
  echo "==== ${half}: build in ${d}"
  # shellcheck disable=SC2086
  if ! "$CMAKE" -S . -B "$d" -G Ninja "${debug_flags[@]}" ${config[$half]} >/dev/null ||
     ! "$CMAKE" --build "$d" -j "$JOBS"; then
    summary[$half]="build FAILED (no test ran)"
    failed_any=1
    total_failed=$((total_failed + 1))
    return
  fi
  echo "==== ${half}: tests"
  local select=()
  [[ -n "$TESTS" ]] && select=(-R "$TESTS")
  local log="$d/ctest-summary.log"
  rm -f "$d/Testing/Temporary/LastTestsFailed.log"
  (cd "$d" && env ${env_opts[$half]:+"${env_opts[$half]}"} \
     ctest --output-on-failure -j "$JOBS" --no-tests="${empty[$half]}" "${select[@]}") | tee "$log"
  local rc=${PIPESTATUS[0]}
  # CTest's "out of N" counts the tests it started, a skipped one (GTEST_SKIP)
  # among them; a disabled one it does not start. Both are listed under "The
  # following tests did not run:", and both count as skipped, never as passed.
  local run=0 failed=0 skipped=0 disabled=0
  local counts
  counts=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [[ $counts =~ ^([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+)$ ]]; then
    failed=${BASH_REMATCH[1]}
    run=${BASH_REMATCH[2]}
  fi
  local not_run
  not_run=$(awk '/^The following tests did not run:/ { list = 1; next }
                 list && /^[[:space:]]*$/ { list = 0 }
                 list' "$log")
  skipped=$(grep -c ' (Skipped)$' <<<"$not_run")
  disabled=$(grep -c ' (Disabled)$' <<<"$not_run")
  local names=""
  if [[ -f "$d/Testing/Temporary/LastTestsFailed.log" ]]; then
    names=$(cut -d: -f2- "$d/Testing/Temporary/LastTestsFailed.log" | paste -sd ' ' -)
  fi
  if ((rc != 0 && failed == 0)); then
    # CTest itself failed (no test found, a test that could not start, ...).
    failed=1
    [[ -n "$names" ]] || names="(ctest exit status $rc, see above)"
  fi
  local passed=$((run - failed - skipped))
  ((passed < 0)) && passed=0
  skipped=$((skipped + disabled))
  summary[$half]="${passed} passed, ${failed} failed, ${skipped} skipped"
  [[ -n "$names" ]] && summary[$half]+=": ${names}"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  ((failed == 0)) || failed_any=1
}

for half in "${halves[@]}"; do
  if [[ -z "${dir[$half]:-}" ]]; then
    echo "scripts/test.sh: unknown half '$half' (asan or tsan)" >&2
    exit 2
  fi
  run_half "$half"
done

echo
echo "==== summary"
for half in "${halves[@]}"; do
  printf '%-5s %s\n' "$half" "${summary[$half]}"
done
echo "${total_passed} passed, ${total_failed} failed, ${total_skipped} skipped"
exit $failed_any
