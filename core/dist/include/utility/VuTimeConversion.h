#ifndef VUTIMECONVERSION_H
#define VUTIMECONVERSION_H

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Clock-style text of a duration in whole seconds.
class CVUTimeConversion
{
public:
    // Any other value writes as FORMAT_HH_MM_SS and is refused by the parser.
    enum FORMAT : VU_INT32
    {
        // "01:02:05": hours, minutes and seconds, each at least two digits.
        FORMAT_HH_MM_SS = 0,
        // "1:02:05", "2:05", "0:05": hours only when not 0 and unpadded,
        // minutes padded only after hours, seconds always two digits.
        FORMAT_H_MM_SS = 1
    };

    // Up to 24 hours (86400 s, included); longer durations give the empty string.
    static CVUString TimeIntervalToString(VU_UINT64 seconds, FORMAT format);

    // Fills the tokens of a pattern: "%" + one letter repeated n times + "%",
    // h hours, m minutes, s seconds, each zero-padded to n digits
    // ("%hh%:%mm%:%ss%"). Hours keep counting past 24. Other text stays.
    static CVUString TimeIntervalToString(VU_UINT64 seconds, const CVUString& pattern);

    // Reads "hh:mm:ss" (format 0 only), up to 24:00:00. The result is written
    // through seconds only on success.
    static bool StringToTimeInterval(const CVUString& text, FORMAT format, VU_UINT64* seconds);

    // Replaces the token of letterCount letters at the code-point position with
    // the value, padded with leading zeros to letterCount digits.
    static CVUString ReplaceWithValues(CVUString text, CVUString value, VU_UINT32 letterCount, VU_UINT32 position);

    // 'h', 'm' and 's'.
    static bool IsValidCharacter(VU_UINT32 codePoint);

    static bool HasHours(VU_UINT64 seconds);
    static bool HasMinutes(VU_UINT64 seconds);
    static bool HasSeconds(VU_UINT64 seconds);

private:
    CVUTimeConversion();
};

#endif
