/*
 * Derives a language and a country from the POSIX locale variables. Each is resolved on its own,
 * so they can come from different variables. Parsing takes the environment as a function, which
 * lets it run on values other than the process's own.
 */
#include "platform/VuLocaleBridgeLinux.h"

#include <cstdlib>
#include <string>

namespace
{
// The value of the first variable that is set and not empty.
std::string FirstSet(const CVULocaleBridgeLinux::Environment& environment, const char* const* names,
                     size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const char* value = environment(names[i]);
        if (value != nullptr && value[0] != '\0')
        {
            return value;
        }
    }
    return std::string();
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "".
std::string StripLocale(const std::string& value)
{
    std::string name = value.substr(0, value.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
    {
        return std::string();
    }
    return name;
}
}  // namespace

CVULocaleBridgeLinux::CVULocaleBridgeLinux()
{
}

CVULocaleBridgeLinux::~CVULocaleBridgeLinux()
{
}

bool CVULocaleBridgeLinux::GetLocale(CVUString& language, CVUString& country)
{
    return ParseLocale([](const char* name) { return static_cast<const char*>(getenv(name)); }, language, country);
}

// For example, LANGUAGE "de_AT:en" with LANG "fr_CH.UTF-8" gives language "de" and country "CH".
// With nothing set the result is "en" and an empty country. It returns true in every case.
bool CVULocaleBridgeLinux::ParseLocale(const Environment& environment, CVUString& language, CVUString& country)
{
    // Order is precedence: LC_ALL overrides the category variable, and LANG is the fallback.
    static const char* const LANGUAGE_VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    static const char* const COUNTRY_VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};

    std::string languageName;
    const char* list = environment("LANGUAGE");
    if (list != nullptr)
    {
        const std::string entries(list);
        // Only the first entry of the colon-separated list counts. If it is empty or "C", the
        // ordinary variables decide.
        languageName = StripLocale(entries.substr(0, entries.find(':')));
    }
    if (languageName.empty())
    {
        languageName = StripLocale(FirstSet(environment, LANGUAGE_VARIABLES, 3));
    }
    // A dash is looked for first, so "zh-Hant_TW" is cut to "zh" and not to "zh-Hant". With
    // neither separator cut is npos, and the whole name is kept.
    size_t cut = languageName.find('-');
    if (cut == std::string::npos)
    {
        cut = languageName.find('_');
    }
    languageName = languageName.substr(0, cut);
    if (languageName.empty())
    {
        languageName = "en";
    }

    const std::string countryLocale = StripLocale(FirstSet(environment, COUNTRY_VARIABLES, 3));
    const size_t separator = countryLocale.find('_');
    // LANGUAGE has no say here. A locale without an underscore, such as "de", gives no country.
    const std::string countryName =
        separator == std::string::npos ? std::string() : countryLocale.substr(separator + 1);

    language = CVUString(languageName.c_str());
    country = CVUString(countryName.c_str());
    return true;
}
