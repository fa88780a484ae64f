/*
 * Turns a count of seconds into clock text and back, without keeping any state. Fixed formats are
 * built part by part through FormatTimePart, while a free pattern has its tokens replaced in place
 * by ReplaceWithValues. Reading back accepts the HH:MM:SS form alone. The fixed formats and the
 * reader stop at one full day; the pattern form has no upper limit.
 */
#include "utility/VuTimeConversion.h"

#include <iomanip>
#include <sstream>

namespace
{

// The bound is inclusive: 86400 is written as 24:00:00, and 86401 gives the empty string.
const VU_UINT64 SECONDS_PER_DAY = 86400;

// Whether one part of a duration is written, and whether it is padded to two digits.
struct TimePartFormat
{
    bool written;
    bool padded;
};

// A part that is not written drops its colon too, so no separator is left at the front.
void FormatTimePart(VU_UINT64 value, TimePartFormat format, bool colon, std::stringstream& out)
{
    if (!format.written)
    {
        return;
    }
    if (format.padded)
    {
        // The width holds for the next output alone, so it is set again for each padded part.
        out << std::setw(2) << std::setfill('0');
    }
    out << value;
    if (colon)
    {
        out << ':';
    }
}

}

CVUString CVUTimeConversion::TimeIntervalToString(VU_UINT64 seconds, FORMAT format)
{
    if (seconds > SECONDS_PER_DAY)
    {
        return CVUString::EMPTY_STRING;
    }
    const VU_UINT64 hours = seconds / 3600;
    const VU_UINT64 minutes = (seconds % 3600) / 60;
    const VU_UINT64 rest = seconds % 60;

    TimePartFormat hoursFormat = {true, true};
    TimePartFormat minutesFormat = {true, true};
    const TimePartFormat secondsFormat = {true, true};
    // 3725 seconds give 1:02:05 here, 125 give 2:05 and 5 give 0:05: minutes are always written,
    // but padded only behind hours.
    if (format == FORMAT_H_MM_SS)
    {
        hoursFormat.written = hours != 0;
        hoursFormat.padded = false;
        minutesFormat.padded = hoursFormat.written;
    }

    std::stringstream out;
    out.imbue(std::locale::classic());
    FormatTimePart(hours, hoursFormat, true, out);
    FormatTimePart(minutes, minutesFormat, true, out);
    FormatTimePart(rest, secondsFormat, false, out);
    return CVUString(out.str());
}

// For 3725 seconds the pattern %hh%:%m% gives 01:2. Hours are not wrapped at a day: 90000 seconds
// give 25.
CVUString CVUTimeConversion::TimeIntervalToString(VU_UINT64 seconds, const CVUString& pattern)
{
    const CVUString hoursText = CVUString::FromValue<VU_UINT64>(seconds / 3600);
    const CVUString minutesText = CVUString::FromValue<VU_UINT64>((seconds % 3600) / 60);
    const CVUString secondsText = CVUString::FromValue<VU_UINT64>(seconds % 60);

    CVUString result(pattern);
    for (VU_UINT32 position = 0; position <= result.GetLength(); ++position)
    {
        if (result.At(position) != '%')
        {
            continue;
        }
        // The first letter fixes the token; %hm% mixes two and stays as it is. In %%h% the first
        // sign is passed over and the second begins the token.
        const VU_UINT32 letter = result.At(position + 1);
        const VU_UINT32 length = result.GetLength();
        VU_UINT32 letterCount = 0;
        for (VU_UINT32 index = position + 1; index < length; ++index)
        {
            const VU_UINT32 codePoint = result.At(index);
            if (codePoint == '%')
            {
                // "%%" is no token; a '%' after letters closes one.
                if (letterCount != 0 && IsValidCharacter(letter))
                {
                    const CVUString& value = letter == 'h' ? hoursText : (letter == 'm' ? minutesText : secondsText);
                    result = ReplaceWithValues(result, value, letterCount, position);
                }
                break;
            }
            if (codePoint != letter)
            {
                break;
            }
            ++letterCount;
        }
        // The scan goes on after the '%' in the text as it now stands; the
        // digits of a value never start a token.
    }
    return result;
}

// *seconds is written on success alone; 01:02:05 gives 3725.
bool CVUTimeConversion::StringToTimeInterval(const CVUString& text, FORMAT format, VU_UINT64* seconds)
{
    if (format != FORMAT_HH_MM_SS || text.IsEmpty() || !seconds)
    {
        return false;
    }
    const CVUString colon(":");
    if (text.IndexOf(colon, 0) != 2 || text.IndexOf(colon, 3) != 5)
    {
        return false;
    }
    const CVUString secondsText = text.SubStr(6, CVUString::NPOS);
    if (secondsText.GetLength() != 2)
    {
        return false;
    }
    // Every field must be a number that is not negative: "ab:cd:ef" is no
    // duration of 0 seconds, and "01:-1:00" no duration of 59 minutes.
    bool hoursError = false;
    bool minutesError = false;
    bool secondsError = false;
    const VU_INT32 hours = text.SubStr(0, 2).ToValue<int>(&hoursError);
    const VU_INT32 minutes = text.SubStr(3, 2).ToValue<int>(&minutesError);
    const VU_INT32 wholeSeconds = static_cast<VU_INT32>(secondsText.ToFloat(&secondsError));
    if (hoursError || minutesError || secondsError || hours < 0 || minutes < 0 || wholeSeconds < 0)
    {
        return false;
    }
    // Two digits per field keep the sum at 362439 or less, far from overflow; 24:00:00 passes the
    // test below and 24:00:01 does not.
    const VU_UINT32 total = static_cast<VU_UINT32>(hours * 3600 + minutes * 60 + wholeSeconds);
    if (total > SECONDS_PER_DAY)
    {
        return false;
    }
    *seconds = total;
    return true;
}

// Pads to the letter count but never cuts: 5 with three letters becomes 005, and 100 with two
// stays 100.
CVUString CVUTimeConversion::ReplaceWithValues(CVUString text, CVUString value, VU_UINT32 letterCount,
                                               VU_UINT32 position)
{
    while (value.GetLength() < letterCount)
    {
        value.Prepend("0", 1);
    }
    // The token is the two '%' and the letters between them.
    text.Replace(value, position, letterCount + 2);
    return text;
}

bool CVUTimeConversion::IsValidCharacter(VU_UINT32 codePoint)
{
    return codePoint == 'h' || codePoint == 'm' || codePoint == 's';
}

// This and the next two look at the whole duration, not at its parts: for 3600 seconds HasMinutes
// is true although the minutes part is 0.
bool CVUTimeConversion::HasHours(VU_UINT64 seconds)
{
    return seconds >= 3600;
}

bool CVUTimeConversion::HasMinutes(VU_UINT64 seconds)
{
    return seconds >= 60;
}

bool CVUTimeConversion::HasSeconds(VU_UINT64 seconds)
{
    return seconds != 0;
}
