#ifndef VUTESTPROGRAMWAIT_H
#define VUTESTPROGRAMWAIT_H

#include <chrono>

#include "support/VuTestThreads.h"

// Waits on a program that a test started: the sample or the host's test
// program, the web view's page process, a desktop service (D-Bus, the keyring,
// the sound server), a child that must end. On a loaded machine (the sanitizer
// build on two busy cores, other test programs beside it) such a program may
// need many seconds to start, to show its first screen or to answer. Every
// such wait allows the same time: the deadline only bounds a hang, it never
// measures speed. A wait that tests a timing behaviour keeps its own bound.
constexpr std::chrono::seconds kVuTestProgramDeadline(90);
constexpr int kVuTestProgramDeadlineMs = static_cast<int>(kVuTestProgramDeadline.count() * 1000);

// When a wait on a started program that begins now ends.
inline std::chrono::steady_clock::time_point VuTestProgramDeadline()
{
    return std::chrono::steady_clock::now() + kVuTestProgramDeadline;
}

// Asks the condition every pollMs milliseconds until it holds (true) or the
// deadline has passed (false, after asking it one last time). The condition
// may do the work that lets the program's answer arrive (pump a loop, send a
// command).
template <typename Condition>
bool VuTestWaitForProgram(Condition condition, int pollMs = 20)
{
    return WaitUntil(condition, kVuTestProgramDeadlineMs, pollMs);
}

#endif
