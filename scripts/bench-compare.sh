#!/usr/bin/env bash
# Measures one benchmark of two commits side by side: builds the release
# configuration of "make bench" of each commit in a folder of its own, then runs
# each row of the benchmark of each commit in turn, pinned to one core, over
# several rounds, and prints each row's CPU time (the median of its
# repetitions) per commit and per round, the ratio new/old, and a summary over
# the rounds.
#
# usage: scripts/bench-compare.sh [-f FILTER] [-r ROUNDS] [-n REPS] [-c CORE] [-s] [-j JOBS] OLD NEW PROGRAM
#   OLD, NEW  commits (anything git names: a1faf5c, main, HEAD~2); NEW may be
#             "." for the work tree as it is, uncommitted changes included
#   PROGRAM   the benchmark program, bench_<module>_<Name> or <module>/<Name>
#             (bench_event_EventWalkBench, event/EventWalkBench)
#   -f FILTER a --benchmark_filter regular expression (default: every row)
#   -r ROUNDS rounds (default 3); a round runs each row of old and of new, one
#             right after the other: old first in odd rounds, new first in even ones
#   -n REPS   repetitions of each row in a run; the run gives their median (default 3)
#   -c CORE   the core the runs are pinned to (default the last one)
#   -s        compile NEW's source of the benchmark for both commits, unchanged
#             (for a benchmark that OLD does not have, or has in another form)
#   -j JOBS   parallel build jobs (default 3)
# Each commit is exported (git archive) into build/compare/<commit>/src and built
# in build/compare/<commit>/build with -DCMAKE_BUILD_TYPE=Release
# -DVU_SANITIZE=none -DVU_BUILD_TESTS=OFF, only the program's target; the work
# tree builds in build/compare/worktree/build. The compiler cache (see CMakeLists.txt)
# serves the sources the commits share. Each round's line starts with the load
# average of the last minute: the times drift with the load of the machine.
# Example, an event's walk through filters against a1faf5c:
#   scripts/bench-compare.sh -s -f filtered:1 a1faf5c HEAD event/EventWalkBench
set -uo pipefail
cd "$(dirname "$0")/.."

command_line="scripts/bench-compare.sh $*"
filter='' rounds=3 reps=3 core=$(($(nproc) - 1)) same_source=0 jobs=3
while getopts "f:r:n:c:sj:" opt; do
  case $opt in
    f) filter=$OPTARG ;;
    r) rounds=$OPTARG ;;
    n) reps=$OPTARG ;;
    c) core=$OPTARG ;;
    s) same_source=1 ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
fail() {
  echo "scripts/bench-compare.sh: $*" >&2
  exit 2
}
(($# == 3)) || fail "usage: scripts/bench-compare.sh [-f FILTER] [-r ROUNDS] [-n REPS] [-c CORE] [-s] [-j JOBS] OLD NEW PROGRAM"
for n in "$rounds" "$reps" "$core" "$jobs"; do
  [[ $n =~ ^[0-9]+$ ]] || fail "-r, -n, -c and -j take numbers"
done
((rounds >= 1 && reps >= 1)) || fail "-r and -n take at least 1"
command -v taskset >/dev/null || fail "taskset (util-linux) is needed to pin the runs"

program=${3#bench_}
if [[ $program == */* ]]; then
  module=${program%%/*} name=${program#*/}
else
  module=${program%%_*} name=${program#*_}
fi
[[ -n $module && -n $name && $name != "$program" ]] || fail "PROGRAM is bench_<module>_<Name> or <module>/<Name>"
target=bench_${module}_${name}
source_path=bench/${module}/${name}.cpp

# The commit's full name, or "worktree" for "."
resolve() {
  if [[ $1 == . ]]; then
    echo worktree
  else
    git rev-parse --verify --quiet "$1^{commit}" || fail "$1 names no commit"
  fi
}
old=$(resolve "$1") || exit 2
new=$(resolve "$2") || exit 2
[[ $old != worktree ]] || fail "OLD is a commit; only NEW may be the work tree"
short() { [[ $1 == worktree ]] && echo worktree || echo "${1:0:12}"; }

# The benchmark's source that each side compiles.
bench_source() {  # commit -> the source on stdout
  if [[ $1 == worktree ]]; then
    cat "$source_path"
  else
    git show "$1:$source_path"
  fi
}
source_of_new=$new
bench_source "$new" >/dev/null 2>&1 || fail "$source_path does not exist at $(short "$new")"
if ((!same_source)) && ! bench_source "$old" >/dev/null 2>&1; then
  fail "$source_path does not exist at $(short "$old"): -s compiles $(short "$new")'s for both"
fi

# Builds the target of one side; prints the program's path.
build_side() {
  local sha=$1 dir src
  dir=build/compare/$(short "$sha")
  if [[ $sha == worktree ]]; then
    src=.
  else
    src=$dir/src
    if [[ ! -f $dir/src.done ]]; then
      echo "==== $(short "$sha"): exporting the commit into $src" >&2
      rm -rf "$src" && mkdir -p "$src" && git archive "$sha" | tar -x -C "$src" || return 1
      touch "$dir/src.done"
    fi
    # The benchmark's source is written only when it changes, so that a build
    # with the same source again rebuilds nothing.
    local from=$sha
    ((same_source)) && from=$source_of_new
    bench_source "$from" >"$dir/bench-source.tmp" || return 1
    if ! cmp -s "$dir/bench-source.tmp" "$src/$source_path"; then
      mkdir -p "$(dirname "$src/$source_path")"
      mv "$dir/bench-source.tmp" "$src/$source_path"
    else
      rm -f "$dir/bench-source.tmp"
    fi
  fi
  echo "==== $(short "$sha"): building $target in $dir/build" >&2
  mkdir -p "$dir" || return 1
  cmake -S "$src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVU_SANITIZE=none -DVU_BUILD_TESTS=OFF \
    >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; return 1; }
  cmake --build "$dir/build" -j "$jobs" --target "$target" >"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log" >&2; return 1; }
  local program
  program=$(find "$dir/build/bench" -name "$target" -type f -perm -u+x | head -n 1)
  [[ -n $program ]] || { echo "no $target in $dir/build/bench" >&2; return 1; }
  echo "$program"
}
old_program=$(build_side "$old") || fail "the build of $(short "$old") failed (see above)"
new_program=$(build_side "$new") || fail "the build of $(short "$new") failed (see above)"

results=$(mktemp)
trap 'rm -f "$results" "$results".csv' EXIT
# One run of one row on one side: appends "round side row cpu-ns" with the
# median of the row's repetitions.
run_side() {
  local round=$1 side=$2 program=$3 row=$4
  taskset -c "$core" "$program" --benchmark_filter="^${row}\$" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_out="$results.csv" --benchmark_out_format=csv \
    >/dev/null 2>&1 || { echo "scripts/bench-compare.sh: $program failed" >&2; return 1; }
  awk -F, -v round="$round" -v side="$side" '
    # name,iterations,real_time,cpu_time,time_unit,...; the aggregates end in _median
    $1 ~ /_median"?$/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      scale = $5 == "s" ? 1e9 : $5 == "ms" ? 1e6 : $5 == "us" ? 1e3 : 1
      printf "%s %s %s %.6g\n", round, side, name, $4 * scale
    }' "$results.csv" >>"$results"
}

# The rows, as NEW names them; each runs on its own, the two commits one
# right after the other, so that both meet nearly the same load.
mapfile -t rows < <("$new_program" ${filter:+"--benchmark_filter=$filter"} --benchmark_list_tests=true 2>/dev/null |
  sed 's/[][\\.^$*+?(){}|]/\\&/g')
((${#rows[@]})) || fail "no row of $target matches the filter '${filter}'"

echo "==== $command_line"
echo "     $target, filter '${filter:-all}', $rounds rounds of $reps repetitions, core $core, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "     old $(short "$old"): $old_program"
echo "     new $(short "$new"): $new_program"
for ((round = 1; round <= rounds; ++round)); do
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  for row in "${rows[@]}"; do
    if ((round % 2)); then
      run_side "$round" old "$old_program" "$row" && run_side "$round" new "$new_program" "$row" || exit 1
    else
      run_side "$round" new "$new_program" "$row" && run_side "$round" old "$old_program" "$row" || exit 1
    fi
  done
  echo "round $round, load average $load (1, 5, 15 min) at its start"
  awk -v round="$round" '
    $1 == round { t[$3, $2] = $4; if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 } }
    END {
      printf "  %-56s %12s %12s %7s\n", "row (CPU time, median)", "old ns", "new ns", "new/old"
      for (i = 1; i <= n; ++i) {
        r = order[i]
        printf "  %-56s %12.1f %12.1f %6.2fx\n", r, t[r, "old"], t[r, "new"], t[r, "new"] / t[r, "old"]
      }
    }' "$results"
done

# Over the rounds: the median of each side's medians and their ratio, then the
# median and the range of the rounds' own ratios (each of a pair of runs made
# one right after the other, the steadier figure on a shared machine).
echo "==== summary over $rounds rounds: the median of the rounds' medians; the median and the range of the rounds' ratios"
awk '
  function median(list, count,   i, j, v, a) {
    for (i = 1; i <= count; ++i) a[i] = list[i]
    for (i = 2; i <= count; ++i) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; --j) a[j + 1] = a[j]; a[j + 1] = v }
    return count % 2 ? a[(count + 1) / 2] : (a[count / 2] + a[count / 2 + 1]) / 2
  }
  {
    if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 }
    t[$3, $2, $1] = $4; if ($1 > rounds) rounds = $1
  }
  END {
    printf "  %-56s %12s %12s %7s %7s %13s\n", "row", "old ns", "new ns", "new/old", "ratios", "range"
    for (i = 1; i <= n; ++i) {
      r = order[i]; lo = ""; hi = ""
      for (k = 1; k <= rounds; ++k) {
        o[k] = t[r, "old", k]; w[k] = t[r, "new", k]; q = w[k] / o[k]; ratio[k] = q
        if (lo == "" || q < lo) lo = q
        if (hi == "" || q > hi) hi = q
      }
      mo = median(o, rounds); mw = median(w, rounds)
      printf "  %-56s %12.1f %12.1f %6.2fx %6.2fx %6.2f-%.2fx\n", r, mo, mw, mw / mo, median(ratio, rounds), lo, hi
    }
  }' "$results"
