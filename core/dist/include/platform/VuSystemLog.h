#ifndef VUSYSTEMLOG_H
#define VUSYSTEMLOG_H

#include <cstdarg>

// The host's system log: one line on standard error per call, written with a
// single write() and headed by the local date and time, the program's name and
// its process id ("2026-01-31 12:00:00.000 program[1234] "). It does not pass
// through VuLog, its tags or its thresholds; the socket listener and the host
// shell's console lines use it. The message is a printf format.
void VuSystemLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void VuSystemLogV(const char* format, va_list arguments);

#endif
