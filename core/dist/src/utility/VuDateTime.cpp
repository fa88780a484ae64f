// Local date-time.

#include "utility/VuDateTime.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "logging/VuLog.h"

// The casts between long and time_t in this code rely on both having the same width, and -1 must
// be negative because it is the stored mark of an invalid date-time.
static_assert(sizeof(time_t) == sizeof(long) && static_cast<time_t>(-1) < 0, "epoch seconds are a signed long");

namespace
{
// The largest count of minutes whose seconds still fit a signed 32-bit int;
// larger counts are applied in pieces of this size.
const int MAX_MINUTES_PARAM = INT_MAX / 60;
// Upper bound of accepted epoch seconds.
const long long MAXIMUM_EPOCH = LLONG_MAX;

// Three letters and a terminator, so strcmp can compare them with the month read from an RFC 1123
// text. The index is the zero-based tm_mon: "Mar" is 2.
const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char *const LOG_TAG = "DateTime";

// strftime returns 0 when the result does not fit, and the buffer is then unspecified, so its
// content is used only for a non-zero length.
CVUString GetName(const tm &time, const CVUString &format)
{
    char buffer[256];
    const size_t length = strftime(buffer, sizeof(buffer), format.GetData(), &time);
    return length == 0 ? CVUString() : CVUString(buffer, static_cast<VU_UINT32>(length));
}

// n * factor in 32 bits; false on overflow.
bool Multiply(int n, int factor, int &product)
{
    return !__builtin_mul_overflow(n, factor, &product);
}
} // namespace

CVUDateTime::CVUDateTime()
{
    // The clock is read once and the fields are derived from that reading, so both members
    // describe the same second.
    m_tEpochTime = time(nullptr);
    const long now = static_cast<long>(m_tEpochTime);
    m_tTime = CVUDateTimePriv::LocalTime(&now);
}

// ParseDate writes its outputs only on success. A rejected text therefore leaves the zeroed record
// and epoch -1, which IsValid reports as false.
CVUDateTime::CVUDateTime(const CVUString &dateTime)
{
    memset(&m_tTime, 0, sizeof(m_tTime));
    long epoch = -1;
    if (!ParseDate(dateTime.ToStdString(), m_tTime, epoch))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Input string is incorrect");
        epoch = -1;
    }
    m_tEpochTime = epoch;
}

// A rejected count leaves the fields of epoch 0 in local time but stores -1, so the getters still
// return a real calendar date while IsValid is false.
CVUDateTime::CVUDateTime(long epochSeconds)
{
    if (!StoreEpoch(epochSeconds))
    {
        // Negative, or beyond what the calendar can break down: invalid.
        const long zero = 0;
        m_tTime = CVUDateTimePriv::LocalTime(&zero);
        m_tEpochTime = -1;
    }
}

// mktime works on the member copy: it normalises out-of-range fields (32 January becomes 1
// February), fills in the weekday and honours the caller's tm_isdst. If it fails, its -1 marks the
// object invalid.
CVUDateTime::CVUDateTime(const tm &time) : m_tTime(time)
{
    m_tEpochTime = mktime(&m_tTime);
}

CVUDateTime::~CVUDateTime()
{
}

CVUDateTime CVUDateTime::GetCurrentDateTime()
{
    return CVUDateTime();
}

// Keeps the fields and the epoch in step. The breakdown goes into a local record first and both
// members are written together, so a false result leaves the object as it was.
bool CVUDateTime::StoreEpoch(long epochSeconds)
{
    if (epochSeconds < 0 || static_cast<long long>(epochSeconds) > MAXIMUM_EPOCH)
    {
        return false;
    }
    tm broken;
    // Fails when the year of the instant does not fit the int in tm_year, which a 64-bit count can
    // cause.
    if (!CVUDateTimePriv::LocalTime(&epochSeconds, broken))
    {
        return false;
    }
    m_tTime = broken;
    m_tEpochTime = epochSeconds;
    return true;
}

// -1 doubles as the invalid mark, so the instant one second before 1970 UTC cannot be told from an
// invalid date-time.
bool CVUDateTime::IsValid() const
{
    return GetEpochTime() != -1;
}

time_t CVUDateTime::GetEpochTime() const
{
    // A stored 0 is taken as not yet computed and is worked out from the fields again. Fields that
    // came from epoch 0 lead back to 0 while the zone stays the same.
    if (m_tEpochTime != 0)
    {
        return m_tEpochTime;
    }
    // mktime rewrites the record it is given, and this method is const, hence the copy.
    tm copy = m_tTime;
    return mktime(&copy);
}

int CVUDateTime::GetDay() const
{
    return m_tTime.tm_mday;
}

// Zero-based, January is 0, the same numbering that SetMonth and GetDaysInMonth take.
int CVUDateTime::GetMonth() const
{
    return m_tTime.tm_mon;
}

int CVUDateTime::GetYear() const
{
    return m_tTime.tm_year + 1900;
}

int CVUDateTime::GetHour() const
{
    return m_tTime.tm_hour;
}

int CVUDateTime::GetMinute() const
{
    return m_tTime.tm_min;
}

int CVUDateTime::GetSecond() const
{
    return m_tTime.tm_sec;
}

// Works from the epoch instead of the stored tm_wday. Sunday is 0, and 0 is also the answer when
// the epoch cannot be broken down.
int CVUDateTime::GetDayOfWeek() const
{
    tm broken;
    const long epoch = static_cast<long>(m_tEpochTime);
    return CVUDateTimePriv::LocalTime(&epoch, broken) ? broken.tm_wday : 0;
}

CVUString CVUDateTime::GetMonthName() const
{
    return GetName(m_tTime, "%B");
}

CVUString CVUDateTime::GetMonthShortName() const
{
    return GetName(m_tTime, "%b");
}

// Reads the stored tm_wday, so the name is right only because mktime and the local-time breakdown
// refresh that field whenever they fill the record.
CVUString CVUDateTime::GetDayOfWeekName() const
{
    return GetName(m_tTime, "%A");
}

CVUString CVUDateTime::GetDayOfWeekShortName() const
{
    return GetName(m_tTime, "%a");
}

// Positive when other is the later one, negative when it is the earlier one.
double CVUDateTime::GetSecondsUntil(const CVUDateTime &other) const
{
    return GetDifferenceBetween(*this, other);
}

double CVUDateTime::GetDifferenceBetween(const CVUDateTime &from, const CVUDateTime &to)
{
    return difftime(to.GetEpochTime(), from.GetEpochTime());
}

namespace
{
// Writes one field and normalises the record in place, with the stored
// daylight-saving flag.
template <typename Setter>
bool SetField(tm &time, time_t &epoch, Setter setter)
{
    setter(time);
    // Normalising may change other fields too: day 31 set in April comes out as 1 May. The epoch
    // is taken from the same call, so the two members stay in step.
    epoch = mktime(&time);
    return true;
}
} // namespace

// The limit is 31 whatever the month. A day the month does not have rolls into the next month when
// SetField normalises.
bool CVUDateTime::SetDay(unsigned int day)
{
    if (day < 1 || day > 31)
    {
        return false;
    }
    return SetField(m_tTime, m_tEpochTime, [day](tm &t) { t.tm_mday = static_cast<int>(day); });
}

// Zero-based. The day is kept, so 31 January with month 1 becomes 3 March, or 2 March in a leap
// year. A negative argument arrives as a huge unsigned value and fails the upper check.
bool CVUDateTime::SetMonth(unsigned int month)
{
    if (month > 11)
    {
        return false;
    }
    return SetField(m_tTime, m_tEpochTime, [month](tm &t) { t.tm_mon = static_cast<int>(month); });
}

// 29 February moved to a common year becomes 1 March. The range matches the one that the two text
// readers accept.
bool CVUDateTime::SetYear(unsigned int year)
{
    if (year < 1970 || year > 3000)
    {
        return false;
    }
    return SetField(m_tTime, m_tEpochTime, [year](tm &t) { t.tm_year = static_cast<int>(year) - 1900; });
}

bool CVUDateTime::SetHour(unsigned int hour)
{
    if (hour > 23)
    {
        return false;
    }
    return SetField(m_tTime, m_tEpochTime, [hour](tm &t) { t.tm_hour = static_cast<int>(hour); });
}

bool CVUDateTime::SetMinute(unsigned int minute)
{
    if (minute > 59)
    {
        return false;
    }
    return SetField(m_tTime, m_tEpochTime, [minute](tm &t) { t.tm_min = static_cast<int>(minute); });
}

// 60 and 61 are accepted and roll into the next minute when the record is normalised.
bool CVUDateTime::SetSecond(unsigned int second)
{
    if (second > 61)
    {
        return false;
    }
    return SetField(m_tTime, m_tEpochTime, [second](tm &t) { t.tm_sec = static_cast<int>(second); });
}

bool CVUDateTime::SetEpochTime(long epochSeconds)
{
    return StoreEpoch(epochSeconds);
}

// Unlike the constructor that takes a text, a text that cannot be read leaves the current value in
// place.
bool CVUDateTime::SetDateTime(const CVUString &dateTime)
{
    return ParseDate(dateTime.ToStdString(), m_tTime, m_tEpochTime);
}

// Reads texts such as "Sun, 06 Nov 1994 08:49:37 GMT". The weekday and zone are read but not used.
// The width 3 in each text field leaves room for the terminator in the four-byte buffers.
bool CVUDateTime::SetDateTimeRFC1123(const CVUString &dateTime)
{
    char weekday[4] = {};
    char month[4] = {};
    char zone[4] = {};
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Fields after the point where reading stops keep 0: a date without a
    // time reads as midnight.
    sscanf(dateTime.GetData(), "%3s, %d %3s %d %d:%d:%d %3s", weekday, &day, month, &year, &hour, &minute, &second,
           zone);
    // Also catches a text whose reading stopped early, because the year is then still 0.
    if (year < 1970 || year > 3000)
    {
        return false;
    }
    int monthIndex = 0; // an unknown month reads as January
    for (int i = 0; i < 12; ++i)
    {
        if (strcmp(month, months[i]) == 0)
        {
            monthIndex = i;
            break;
        }
    }
    tm fields;
    memset(&fields, 0, sizeof(fields));
    fields.tm_year = year - 1900;
    fields.tm_mon = monthIndex;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // RFC 1123 dates are UTC: timegm gives the instant whatever the local
    // zone and its daylight-saving rules.
    const time_t epoch = timegm(&fields);
    // Covers a failed conversion and a day that normalises to before 1970, such as day 0 of
    // January 1970.
    if (epoch < 0)
    {
        return false;
    }
    // StoreEpoch breaks the UTC instant down again, so the getters return local time and not the
    // numbers in the text.
    return StoreEpoch(static_cast<long>(epoch));
}

CVUString CVUDateTime::FormatString(const CVUString &format) const
{
    // strftime returns 0 for an empty format too, which would otherwise be taken below for a
    // result that is too long.
    if (format.IsEmpty())
    {
        return CVUString();
    }
    char buffer[200];
    const size_t length = strftime(buffer, sizeof(buffer), format.GetData(), &m_tTime);
    // The 200 bytes include the terminator, so at most 199 characters fit. The caller receives
    // this message as ordinary text.
    if (length == 0)
    {
        return CVUString("Buffer length exceeded");
    }
    return CVUString(buffer, static_cast<VU_UINT32>(length));
}

// Gives for example 2024-02-29T13:05:09, in local time without a zone. ParseDate can read this
// layout back.
CVUString CVUDateTime::FormatString() const
{
    return FormatString("%Y-%m-%dT%H:%M:%S");
}

// Rewrites strftime specifiers into longer or differently flagged ones: "%F %T" becomes "%Y-%m-%d
// %H:%M:%S" and "%-d" becomes "%#d". Texts shorter than two characters cannot hold a specifier and
// come back unchanged.
CVUString CVUDateTime::ConvertFormatToWindowsStyle(const CVUString &format)
{
    const VU_UINT32 length = format.GetLength();
    if (length < 2)
    {
        return format;
    }
    CVUString result(format);
    // Backwards, so a replacement only changes text right of the scan.
    VU_INT32 index = static_cast<VU_INT32>(length);
    for (;;)
    {
        if (result[index] != '%')
        {
            if (index == 0)
            {
                break;
            }
            --index;
            continue;
        }
        if (index > 0 && result[index - 1] == '%')
        {
            // An escaped percent.
            if (index < 2)
            {
                break;
            }
            // Steps over both percents, so in "a%%F" the F stays literal text and is not expanded.
            index -= 2;
            continue;
        }
        const VU_UINT32 position = static_cast<VU_UINT32>(index);
        switch (result[index + 1])
        {
        case '-':
            result.Replace("#", position + 1, 1);
            break;
        case 'F':
            result.Replace("%Y-%m-%d", position, 2);
            break;
        case 'G':
            result.Replace("%Y", position, 2);
            break;
        case 'T':
            result.Replace("%H:%M:%S", position, 2);
            break;
        case 'D':
            result.Replace("%m/%d/%y", position, 2);
            break;
        case 'R':
            result.Replace("%H:%M", position, 2);
            break;
        default:
            break;
        }
        if (index == 0)
        {
            break;
        }
        --index;
    }
    // A lone trailing percent becomes an escaped one.
    const VU_UINT32 newLength = result.GetLength();
    if (newLength > 2 && result[static_cast<VU_INT32>(newLength) - 1] == '%' &&
        result[static_cast<VU_INT32>(newLength) - 2] != '%')
    {
        result.Append("%");
    }
    return result;
}

// Takes a zero-based month: 1 is February, and 3, 5, 8 and 10 are April, June, September and
// November. Other values, including those above 11, give 31.
unsigned int CVUDateTime::GetDaysInMonth(unsigned int month, unsigned int year)
{
    switch (month)
    {
    case 3:
    case 5:
    case 8:
    case 10:
        return 30;
    case 1:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

bool CVUDateTime::IsLeapYear(unsigned int year)
{
    // 2024 and 2000 are leap years, 1900 is not.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// All the Add methods and the arithmetic operators end here. Whatever is added is elapsed time:
// the local fields are derived again from the new epoch.
bool CVUDateTime::AddSeconds(int seconds)
{
    const long long updated = static_cast<long long>(m_tEpochTime) + seconds;
    // A subtraction may not lead below epoch 0, while adding is allowed even when the sum is still
    // negative.
    if (!(seconds >= 0 || updated >= 0) || updated > MAXIMUM_EPOCH)
    {
        return false;
    }
    // An invalid date-time (-1) counts from -1 when seconds >= 0.
    if (updated < 0)
    {
        // StoreEpoch refuses negative counts, so this branch writes both members itself, again
        // only after the breakdown has succeeded.
        tm broken;
        const long value = static_cast<long>(updated);
        if (!CVUDateTimePriv::LocalTime(&value, broken))
        {
            return false;
        }
        m_tTime = broken;
        m_tEpochTime = value;
        return true;
    }
    return StoreEpoch(static_cast<long>(updated));
}

bool CVUDateTime::AddMinutes(int minutes)
{
    if (minutes == 0)
    {
        return true;
    }
    int seconds;
    // More than 35791394 minutes either way do not fit 32-bit seconds and are refused before
    // anything changes.
    if (!Multiply(minutes, 60, seconds))
    {
        return false;
    }
    return AddSeconds(seconds);
}

namespace
{
// Applies count units, given as a product in smaller units, through add in
// pieces of MAX_MINUTES_PARAM smaller units and a final remainder.
template <typename Add>
bool AddInPieces(int count, int factor, Add add)
{
    if (count == 0)
    {
        return true;
    }
    int total;
    if (!Multiply(count, factor, total))
    {
        return false;
    }
    // Division truncates towards zero, so the remainder keeps the sign of the total. 600000 hours
    // are 36000000 minutes: one piece of 35791394 and a remainder of 208606.
    const int pieces = total / MAX_MINUTES_PARAM;
    const int piece = total < 0 ? -MAX_MINUTES_PARAM : MAX_MINUTES_PARAM;
    for (int i = 0; i < (pieces < 0 ? -pieces : pieces); ++i)
    {
        if (!add(piece))
        {
            return false;
        }
    }
    // The remainder may be 0, which the Add methods accept as a successful no-op.
    return add(total % MAX_MINUTES_PARAM);
}
} // namespace

bool CVUDateTime::AddHours(int hours)
{
    return AddInPieces(hours, 60, [this](int minutes) { return AddMinutes(minutes); });
}

// A day is exactly 24 hours, so the local hour shifts when a daylight-saving change lies between
// the two dates.
bool CVUDateTime::AddDays(int days)
{
    return AddInPieces(days, 24, [this](int hours) { return AddHours(hours); });
}

bool CVUDateTime::AddYears(int years)
{
    return AddInPieces(years, 12, [this](int months) { return AddMonths(months); });
}

// Months are turned into days by walking the calendar: a forward step adds the length of the month
// it leaves. 15 January plus one month is 31 days on, 15 February, while 31 January 2023 lands on
// 3 March.
bool CVUDateTime::AddMonths(int months)
{
    // Local copies, so that an AddDays call in the middle of the loop does not disturb the
    // calendar walk.
    unsigned int month = static_cast<unsigned int>(m_tTime.tm_mon);
    unsigned int year = static_cast<unsigned int>(m_tTime.tm_year + 1900);
    long long sum = 0;
    const long long limit = MAX_MINUTES_PARAM;
    const bool forward = months >= 0;
    // Widened before negating, because the smallest int has no positive counterpart in 32 bits.
    const long long steps = forward ? static_cast<long long>(months) : -static_cast<long long>(months);
    for (long long i = 0; i < steps; ++i)
    {
        const long long days = GetDaysInMonth(month, year);
        const long long next = forward ? sum + days : sum - days;
        if (next > limit || next < -limit)
        {
            // Apply what has been counted so far; counting restarts here.
            AddDays(static_cast<int>(sum));
            sum = forward ? days : -days;
        }
        else
        {
            sum = next;
        }
        if (forward)
        {
            // The month moves first, and a new value of 0 means the year has turned.
            month = month == 11 ? 0 : month + 1;
            year += month == 0 ? 1 : 0;
        }
        else
        {
            // Going back, the year must be tested before the month changes, because leaving
            // January is what lowers it.
            year -= month == 0 ? 1 : 0;
            month = month == 0 ? 11 : month - 1;
        }
    }
    return AddDays(static_cast<int>(sum));
}

// Compares clock readings and not epochs. When daylight saving ends, two instants an hour apart
// can share one reading and count as equal.
bool CVUDateTime::operator==(const CVUDateTime &other) const
{
    return m_tTime.tm_sec == other.m_tTime.tm_sec && m_tTime.tm_min == other.m_tTime.tm_min &&
           m_tTime.tm_hour == other.m_tTime.tm_hour && m_tTime.tm_mday == other.m_tTime.tm_mday &&
           m_tTime.tm_mon == other.m_tTime.tm_mon && m_tTime.tm_year == other.m_tTime.tm_year;
}

bool CVUDateTime::operator!=(const CVUDateTime &other) const
{
    return !operator==(other);
}

bool CVUDateTime::operator>(const CVUDateTime &other) const
{
    // Ordered from year down to second, so the first difference decides.
    const int left[6] = {m_tTime.tm_year, m_tTime.tm_mon, m_tTime.tm_mday, m_tTime.tm_hour, m_tTime.tm_min,
                         m_tTime.tm_sec};
    const int right[6] = {other.m_tTime.tm_year, other.m_tTime.tm_mon, other.m_tTime.tm_mday,
                          other.m_tTime.tm_hour, other.m_tTime.tm_min, other.m_tTime.tm_sec};
    for (int i = 0; i < 6; ++i)
    {
        if (left[i] != right[i])
        {
            return left[i] > right[i];
        }
    }
    return false;
}

bool CVUDateTime::operator<(const CVUDateTime &other) const
{
    // Built on the two operators above, so that the ordering operators agree with equality on the
    // same six fields.
    return operator>(other) ? false : operator!=(other);
}

bool CVUDateTime::operator>=(const CVUDateTime &other) const
{
    return !operator<(other);
}

bool CVUDateTime::operator<=(const CVUDateTime &other) const
{
    return !operator>(other);
}

namespace
{
int DurationSeconds(time_t epoch)
{
    // The low 32 bits of the stored epoch seconds.
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(epoch)));
}

int Negate(int value)
{
    // Done in unsigned arithmetic, where the smallest int wraps to itself instead of overflowing.
    return static_cast<int>(0u - static_cast<unsigned int>(value));
}
} // namespace

// The right operand serves as a length of time, its epoch seconds: one built from 3600 adds an
// hour.
bool CVUDateTime::operator+=(const CVUDateTime &duration)
{
    return AddSeconds(DurationSeconds(duration.m_tEpochTime));
}

bool CVUDateTime::operator-=(const CVUDateTime &duration)
{
    return AddSeconds(Negate(DurationSeconds(duration.m_tEpochTime)));
}

CVUDateTime CVUDateTime::operator+(const CVUDateTime &duration) const
{
    // If AddSeconds refuses the sum, the returned value is an unchanged copy of the left operand.
    CVUDateTime result(*this);
    result.AddSeconds(DurationSeconds(duration.m_tEpochTime));
    return result;
}

CVUDateTime CVUDateTime::operator-(const CVUDateTime &duration) const
{
    CVUDateTime result(*this);
    result.AddSeconds(Negate(DurationSeconds(duration.m_tEpochTime)));
    return result;
}

// Expects six numbers with one separator character between neighbours. Which characters separate
// them is not checked, and text after the seconds is ignored.
bool CVUDateTime::ParseDate(const std::string &text, tm &time, long &epochSeconds)
{
    std::istringstream in(text);
    // The global locale could bring in digit grouping; the classic one reads plain digits.
    in.imbue(std::locale::classic());
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char separator;
    in >> year >> separator >> month >> separator >> day >> separator >> hour >> separator >> minute >> separator >>
        second;
    if (in.fail() || in.bad())
    {
        return false;
    }
    // month - 1 below would overflow for INT_MIN, so that value is turned away here.
    if (year < 1970 || year > 3000 || month == INT_MIN)
    {
        return false;
    }
    tm local;
    memset(&local, 0, sizeof(local));
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime find out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    // Out-of-range parts are normalised and not refused: month 13 of 2024 becomes January 2025.
    const time_t epoch = mktime(&local);
    // Besides failure, this refuses local times before the UTC epoch, such as midnight on 1
    // January 1970 in a zone east of UTC.
    if (epoch < 0)
    {
        return false;
    }
    time = local;
    epochSeconds = static_cast<long>(epoch);
    return true;
}

std::ostream &operator<<(std::ostream &out, const CVUDateTime &dateTime)
{
    return out << dateTime.FormatString();
}
