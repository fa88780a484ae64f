#ifndef VULOCALE_H
#define VULOCALE_H

#include <map>

#include "utility/VuString.h"

// A language and a country, with the text form language "_" country. One
// process-wide instance is the current locale; the asset locator reads its
// text form to find the folder of translation catalogues.
class CVULocale
{
public:
    CVULocale();
    CVULocale(const CVUString& languageCode, const CVUString& countryCode);
    CVULocale(const CVULocale& other);
    virtual ~CVULocale();

    CVULocale& operator=(const CVULocale& other);

    const CVUString& GetLanguageCode() const { return m_languageCode; }
    const CVUString& GetCountryCode() const { return m_countryCode; }

    // "fr_CA"; empty when either code is empty.
    CVUString ToString() const;

    // Whether both codes may become part of a path: a language of 2 or 3 ASCII
    // letters and a country of 2 ASCII letters or 3 digits (empty codes pass).
    bool IsValid() const;

    static const CVULocale& GetLocale();
    // Makes the locale current. Its text form names a folder, so a locale
    // whose codes are not plain letters or digits (see IsValid) is refused
    // with a warning and the current locale stays.
    static void SetLocale(const CVULocale& locale);

    // The ISO 3166-1 two-letter code of a three-letter one ("USA" -> "US"),
    // exact and case-sensitive. An error is logged and the empty string
    // returned for a code that is not 3 code points long or not in the table.
    static const CVUString& CountryCodeAlpha3ToAlpha2(const CVUString& code);

private:
    CVUString m_languageCode;
    CVUString m_countryCode;
};

// The three-letter to two-letter country table. It follows ISO 3166-1 with
// the engine's own history: it still holds "ANT" (AN) and "SCG" (CS) and does
// not know BES, BLM, CUW, GGY, IMN, JEY, MAF, MNE, SRB, SSD and SXM.
struct VU_COUNTRY_CODES
{
    typedef std::map<CVUString, CVUString> CountryMap;

    static CountryMap CreateMap();
    // Filled once on first use and never changed afterwards.
    static const CountryMap& GetMap();
};

#endif
