/*
 * Holds the current locale, checks the codes of a new one before accepting it, and converts
 * three-letter country codes through the shared table. SetLocale() is the gate: only a locale that
 * passes IsValid() replaces the current one. The constructors and the assignment do not check.
 */
#include "framework/VuLocale.h"

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVULocale";

CVULocale& CurrentLocale()
{
    static CVULocale s_locale;
    return s_locale;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True for an empty text, so IsValid() tests the lengths itself.
bool AllOf(const CVUString& text, bool (*test)(char))
{
    for (const char c : text.ToStdString())
        if (!test(c))
            return false;
    return true;
}

// Built before main, so that the table and the current locale are ready early.
struct LocaleInitialiser
{
    LocaleInitialiser()
    {
        CurrentLocale();
        VU_COUNTRY_CODES::GetMap();
    }
} s_localeInitialiser;
} // namespace

CVULocale::CVULocale() {}

CVULocale::CVULocale(const CVUString& languageCode, const CVUString& countryCode)
    : m_languageCode(languageCode), m_countryCode(countryCode)
{
}

CVULocale::CVULocale(const CVULocale& other) : m_languageCode(other.m_languageCode), m_countryCode(other.m_countryCode)
{
}

CVULocale::~CVULocale() {}

CVULocale& CVULocale::operator=(const CVULocale& other)
{
    m_languageCode = other.m_languageCode;
    m_countryCode = other.m_countryCode;
    return *this;
}

CVUString CVULocale::ToString() const
{
    // Both parts are required: "en" and "US" give "en_US", while "en" alone gives an empty string.
    if (m_languageCode.IsEmpty() || m_countryCode.IsEmpty())
        return CVUString();
    CVUString text(m_languageCode);
    text.Append("_", 1);
    text.Append(m_countryCode);
    return text;
}

bool CVULocale::IsValid() const
{
    // Either code may be empty, so a default-built locale is valid and can be used to clear the
    // current one.
    const VU_UINT32 language = m_languageCode.GetSizeInBytes();
    if (language != 0 && (language < 2 || language > 3 || !AllOf(m_languageCode, IsAsciiLetter)))
        return false;
    const VU_UINT32 country = m_countryCode.GetSizeInBytes();
    if (country == 0)
        return true;
    // Two letters such as "US" or three digits such as "419" pass; "USA" does not and must first
    // go through CountryCodeAlpha3ToAlpha2().
    return (country == 2 && AllOf(m_countryCode, IsAsciiLetter)) ||
           (country == 3 && AllOf(m_countryCode, IsAsciiDigit));
}

// The reference is to the live object, so a caller that keeps it sees later SetLocale() calls.
const CVULocale& CVULocale::GetLocale()
{
    return CurrentLocale();
}

void CVULocale::SetLocale(const CVULocale& locale)
{
    // The text form becomes a folder name of the asset locator: never let a
    // code such as "../x" through.
    if (!locale.IsValid())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Invalid locale refused: language [%s], country [%s].",
               locale.m_languageCode.GetData(), locale.m_countryCode.GetData());
        return;
    }
    CurrentLocale() = locale;
}

const CVUString& CVULocale::CountryCodeAlpha3ToAlpha2(const CVUString& code)
{
    // Static because a reference to it is returned; an empty result stands for any failure.
    static const CVUString s_empty;
    if (code.GetLength() != 3)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Invalid country code length.");
        return s_empty;
    }
    const VU_COUNTRY_CODES::CountryMap& map = VU_COUNTRY_CODES::GetMap();
    VU_COUNTRY_CODES::CountryMap::const_iterator it = map.find(code);
    if (it == map.end())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Country code not found.");
        return s_empty;
    }
    return it->second;
}
