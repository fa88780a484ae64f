#ifndef VUDATETIMEPRIV_H
#define VUDATETIMEPRIV_H

#include <ctime>

// The one path to the broken-down local time of an instant, shared by the
// date-time and the logger's time stamps. It is thread-safe (localtime_r):
// callers never see each other's results.
class CVUDateTimePriv
{
public:
    // The local time of *epochSeconds; an all-zero record when the C library
    // cannot break the instant down.
    static tm LocalTime(const long *epochSeconds);
    // The same with the outcome: false (and out zeroed) when the instant
    // cannot be broken down.
    static bool LocalTime(const long *epochSeconds, tm &out);
};

#endif
