# Counts the cases of one or more CTest runs from their LastTest.log files
# (scripts/test.sh): prints "passed failed skipped names-of-the-failed".
#
# A test whose output holds GoogleTest case lines counts its cases: "[       OK ]"
# passed, "[  FAILED  ]" failed, "[  SKIPPED ]" skipped, and a "[ RUN      ]"
# without a result (its program died in it) failed. A test without such lines
# (a replay, a script) counts as one case of its own name: passed on "Test
# Passed." or, for a test judged by a regular expression on its output
# (PASS_REGULAR_EXPRESSION, FAIL_REGULAR_EXPRESSION), on "Test Pass Reason:";
# failed on "Test Failed." or "Test Fail Reason:". A test that failed
# without any failed case (a leak found at exit, a time-out, a crash between
# cases) counts as a failed case "<test> (exit)". Over several runs a case is
# failed when it failed in any, skipped when it was skipped in any, passed when
# it passed in every run that ran it. Disabled cases count as skipped.

function program(test) {
  sub(/\/[0-9]+of[0-9]+$/, "", test)
  sub(/:.*$/, "", test)
  return test
}
function note(key, result) {
  if (result == "failed" || status[key] == "failed") status[key] = "failed"
  else if (result == "skipped" || status[key] == "skipped") status[key] = "skipped"
  else status[key] = "passed"
}
function finish(   key, failed_case) {
  if (test == "") return
  failed_case = 0
  for (key in running) {
    note(prog "|" key, "failed")
    failed_case = 1
  }
  if (cases == 0) {
    note(test, verdict == "passed" ? "passed" : (verdict == "failed" ? "failed" : "skipped"))
  } else {
    failed_case = failed_case || block_failed
    if (verdict == "failed" && !failed_case) note(test " (exit)", "failed")
  }
  if (disabled > disabled_of[prog]) disabled_of[prog] = disabled
  test = ""
}

/^[0-9]+\/[0-9]+ Test: / {
  finish()
  test = $0
  sub(/^[0-9]+\/[0-9]+ Test: /, "", test)
  prog = program(test)
  # The removal of the test homes is housekeeping, not a test.
  if (test == "test_homes_removed") { test = ""; next }
  cases = 0; block_failed = 0; verdict = ""; disabled = 0
  delete running
  next
}
test == "" { next }
/^Test Passed\.$/ || /^Test Pass Reason:$/ { verdict = "passed"; next }
/^Test Failed\.$/ || /^Test Failed/ || /^Test Fail Reason:$/ { verdict = "failed"; next }
/^Test Skipped/ || /^Test Not Run/ { verdict = "skipped"; next }
/^"[^"]*" time elapsed: / { finish(); next }
/^\[ RUN      \] / {
  name = $4
  running[name] = 1
  cases++
  next
}
/^\[(       OK |  FAILED  |  SKIPPED )\] .*\([0-9]+ ms\)$/ {
  name = $0
  sub(/^\[[^]]*\] /, "", name)
  sub(/[ ,].*$/, "", name)
  result = ($0 ~ /^\[       OK \]/) ? "passed" : (($0 ~ /^\[  FAILED  \]/) ? "failed" : "skipped")
  delete running[name]
  note(prog "|" name, result)
  if (result == "failed") block_failed = 1
  cases++
  next
}
/YOU HAVE [0-9]+ DISABLED TESTS?/ {
  match($0, /YOU HAVE [0-9]+/)
  disabled = substr($0, RSTART + 9, RLENGTH - 9) + 0
  next
}

END {
  finish()
  passed = failed = skipped = 0
  names = ""
  for (key in status) {
    if (status[key] == "passed") passed++
    else if (status[key] == "skipped") skipped++
    else {
      failed++
      shown = key
      sub(/\|/, ":", shown)
      if (failed <= 20) names = names (names == "" ? "" : " ") shown
    }
  }
  if (failed > 20) names = names " (and " (failed - 20) " more)"
  for (p in disabled_of) skipped += disabled_of[p]
  print passed, failed, skipped, names
}
