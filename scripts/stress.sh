#!/usr/bin/env bash
# Runs test programs of a built folder again and again, whole, each run in a
# new shuffled order (seeds 1, 2, 3, ...), and reports every failed run with its
# seed; nothing is retried, one failure fails the script. For the suites that
# depend on timing, threads and load.
#
# usage: scripts/stress.sh [-n RUNS] [-s SEED] [-j JOBS] [-d BUILD] [-f FILTER] [-t SECONDS] [-k] PROGRAM[:FILTER]...
#   PROGRAM  a test program of BUILD (test_player, tsan_thread, ...); a
#            ":FILTER" after it runs only those cases of it (test_debug:DevPanel*)
#   -n RUNS  runs of each program (default 20)
#   -s SEED  the first run's seed (default 1; then SEED+1, ...)
#   -j JOBS  runs at the same time (default 1)
#   -d BUILD the build folder (default build/test)
#   -f FILTER a --gtest_filter for every run (default all cases)
#   -t SECONDS the cases that have a long form (they read VU_STRESS_SECONDS) run
#            that long each, instead of their few seconds
#   -k       keep every run's output, a passed run's too (for the cases that
#            print what they measured)
# The programs run in the environment of CTest's tests (ctest --show-only=json-v1
# is not needed: the same variables are set here). Prefix with taskset to pin:
#   taskset -c 0,1 scripts/stress.sh -n 20 test_player
# A failed run's output (every run's with -k) is kept in
# BUILD/stress/<program>-<seed>-<pid>.log; the
# runs' lines in BUILD/stress/summary-<pid>.txt.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=20 first=1 jobs=1 build=build/test filter='*' keep=0
while getopts "n:s:j:d:f:t:k" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    s) first=$OPTARG ;;
    j) jobs=$OPTARG ;;
    d) build=$OPTARG ;;
    f) filter=$OPTARG ;;
    t) export VU_STRESS_SECONDS=$OPTARG ;;
    k) keep=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($#)) || { echo "usage: scripts/stress.sh [-n RUNS] [-s SEED] [-j JOBS] [-d BUILD] [-f FILTER] [-t SECONDS] [-k] PROGRAM..." >&2; exit 2; }

out="$build/stress"
mkdir -p "$out" "$build/tests/homes"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
# The test run's sanitizer options (VU_TEST_ASAN_OPTIONS in cmake/VuHelpers.cmake).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0} UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export VU_TEST_HOME_ROOT="$PWD/$build/tests/homes"
export GST_REGISTRY="$PWD/$build/tests/gstreamer-registry.bin"

run_one() {
  local program=${1%%:*} seed=$2 path cases=$filter
  [[ $1 == *:* ]] && cases=${1#*:}
  path=$(find "$build/tests" -maxdepth 2 -name "$program" -type f -executable | head -n 1)
  [[ -n $path ]] || { echo "FAIL $program: not built"; return 1; }
  local log="$out/$program-$seed-$tag.log"
  path=$(readlink -f "$path")
  if (cd "$build/tests" && "$path" --gtest_shuffle --gtest_random_seed="$seed" \
        --gtest_filter="$cases") >"$log" 2>&1; then
    ((keep)) || rm -f "$log"
    echo "ok   $program seed $seed"
  else
    echo "FAIL $program seed $seed: $(grep -E '^\[  FAILED  \] [^0-9]' "$log" | head -n 3 | tr '\n' ' ')" \
         "$(tail -n 1 "$log")  (log: $log)"
    return 1
  fi
}
export -f run_one
tag=$$
export build out filter tag keep

for program in "$@"; do
  for ((seed = first; seed < first + runs; seed++)); do
    printf '%s %s\n' "$program" "$seed"
  done
done | xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"' | tee "$out/summary-$$.txt"
failed=$(grep -c '^FAIL' "$out/summary-$$.txt")
total=$(grep -c -E '^(ok|FAIL)' "$out/summary-$$.txt")
echo "$((total - failed)) of $total runs passed"
((failed == 0))
