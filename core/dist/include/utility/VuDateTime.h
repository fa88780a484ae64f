#ifndef VUDATETIME_H
#define VUDATETIME_H

#include <ctime>
#include <ostream>
#include <string>

#include "utility/VuDateTimePriv.h"
#include "utility/VuString.h"

// A calendar date and time of day in the process's local time zone. It keeps
// the broken-down local time and the seconds since the Unix epoch side by
// side; epoch seconds of -1 mark an invalid date-time.
class CVUDateTime
{
public:
    // The current time.
    CVUDateTime();
    // Six numbers with any separators, read as local time: year (1970-3000),
    // month (1-12), day, hour, minute, second. Unreadable text logs an error
    // and gives the invalid date-time with an all-zero broken-down time.
    CVUDateTime(const CVUString &dateTime);
    // Seconds since the epoch. Negative values, and values too large for the
    // calendar, give the invalid date-time (broken down as epoch 0).
    CVUDateTime(long epochSeconds);
    // The record normalised by mktime.
    CVUDateTime(const tm &time);
    CVUDateTime(const CVUDateTime &other) = default;
    CVUDateTime &operator=(const CVUDateTime &other) = default;
    virtual ~CVUDateTime();

    static CVUDateTime GetCurrentDateTime();

    bool IsValid() const;
    // The stored epoch seconds; when they are 0, mktime of the broken-down
    // time.
    time_t GetEpochTime() const;

    int GetDay() const;    // 1-31
    int GetMonth() const;  // 0-11, January is 0
    int GetYear() const;   // full year
    int GetHour() const;   // 0-23
    int GetMinute() const; // 0-59
    int GetSecond() const; // 0-61
    int GetDayOfWeek() const; // 0 (Sunday) - 6
    CVUString GetMonthName() const;
    CVUString GetMonthShortName() const;
    CVUString GetDayOfWeekName() const;
    CVUString GetDayOfWeekShortName() const;

    // Seconds from this date-time to other (positive when other is later).
    double GetSecondsUntil(const CVUDateTime &other) const;
    static double GetDifferenceBetween(const CVUDateTime &from, const CVUDateTime &to);

    // Each setter refuses a value outside its range, else writes it and lets
    // mktime normalise the whole record (day 31 of April becomes 1 May).
    bool SetDay(unsigned int day);       // 1-31
    bool SetMonth(unsigned int month);   // 0-11
    bool SetYear(unsigned int year);     // 1970-3000
    bool SetHour(unsigned int hour);     // 0-23
    bool SetMinute(unsigned int minute); // 0-59
    bool SetSecond(unsigned int second); // 0-61
    bool SetEpochTime(long epochSeconds);
    bool SetDateTime(const CVUString &dateTime);
    // "Sun, 06 Jun 2021 12:00:00 GMT": the fields are read as UTC.
    bool SetDateTimeRFC1123(const CVUString &dateTime);

    // strftime of the broken-down time; "Buffer length exceeded" when the
    // result is empty or longer than 199 bytes.
    CVUString FormatString(const CVUString &format) const;
    // "%Y-%m-%dT%H:%M:%S", which the text constructor reads back.
    CVUString FormatString() const;
    // Rewrites a strftime format for C libraries without the POSIX extensions.
    static CVUString ConvertFormatToWindowsStyle(const CVUString &format);

    static unsigned int GetDaysInMonth(unsigned int month, unsigned int year);
    static bool IsLeapYear(unsigned int year);

    // Calendar arithmetic; false (and nothing changed) when the result is
    // out of range or a product overflows. Larger units are applied in pieces,
    // and the pieces before a failing one stay applied.
    bool AddSeconds(int seconds);
    bool AddMinutes(int minutes);
    bool AddHours(int hours);
    bool AddDays(int days);
    // No clamping at month ends: 31 January + 1 month is 3 March (2 in leap
    // years).
    bool AddMonths(int months);
    bool AddYears(int years);

    // Equality and order compare the local fields (seconds to years) only.
    virtual bool operator==(const CVUDateTime &other) const;
    virtual bool operator!=(const CVUDateTime &other) const;
    virtual bool operator>(const CVUDateTime &other) const;
    virtual bool operator<(const CVUDateTime &other) const;
    virtual bool operator>=(const CVUDateTime &other) const;
    virtual bool operator<=(const CVUDateTime &other) const;
    // The right-hand side serves as a duration: its epoch seconds, cut to 32
    // bits.
    virtual bool operator+=(const CVUDateTime &duration);
    virtual bool operator-=(const CVUDateTime &duration);
    virtual CVUDateTime operator+(const CVUDateTime &duration) const;
    virtual CVUDateTime operator-(const CVUDateTime &duration) const;

private:
    static bool ParseDate(const std::string &text, tm &time, long &epochSeconds);
    // Stores the epoch seconds and their local time; false (nothing changed)
    // when the calendar cannot represent them.
    bool StoreEpoch(long epochSeconds);

    tm m_tTime;
    time_t m_tEpochTime;
};

std::ostream &operator<<(std::ostream &out, const CVUDateTime &dateTime);

#endif
