#ifndef VUTESTSANITIZERREPORTS_H
#define VUTESTSANITIZERREPORTS_H

// Where a test process's sanitizer reports go (VuTestSanitizerReports.cpp,
// linked into every test program): to the standard error the program started
// with, whatever a case has put in place of file descriptor 2 since (a capture
// of standard error, CVUTestStderrCapture or GoogleTest's own). A report made
// while a case captures standard error, and above all one after which the
// sanitizer ends the process, so reaches the run's output instead of only a
// capture that nobody reads.

// A descriptor of the standard error that this process's reports reach, or -1
// when none could be had (the reports then go to file descriptor 2 alone). A
// forked child keeps its parent's.
int VuTestReportFd();

// Makes what file descriptor 2 is now the standard error that this process's
// reports reach: a row that runs in a forked child of its own
// (VuTestOwnProcess.h) has its reports in the row's output, which GoogleTest
// shows when the row fails.
void VuTestReportToStandardError();

// Runs a leak check of the process now, with its report written as any other;
// true when LeakSanitizer found memory that nothing refers to. False without
// LeakSanitizer (the ThreadSanitizer build, a build without sanitizers) or
// with its check turned off (detect_leaks=0).
bool VuTestFindLeaks();

// The same check with its report thrown away.
bool VuTestFindLeaksQuietly();

#endif
