// Broken-down local time for the date-time and the logger.

#include "utility/VuDateTimePriv.h"

#include <cstring>

bool CVUDateTimePriv::LocalTime(const long *epochSeconds, tm &out)
{
    memset(&out, 0, sizeof(out));
    if (epochSeconds == nullptr)
    {
        return false;
    }
    const time_t seconds = static_cast<time_t>(*epochSeconds);
    // localtime_r fills the caller's record: no shared static buffer, so no
    // lock is needed between the logger thread and other callers.
    if (localtime_r(&seconds, &out) == nullptr)
    {
        memset(&out, 0, sizeof(out));
        return false;
    }
    return true;
}

tm CVUDateTimePriv::LocalTime(const long *epochSeconds)
{
    tm result;
    LocalTime(epochSeconds, result);
    return result;
}
