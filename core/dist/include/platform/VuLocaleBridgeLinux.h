#ifndef VULOCALEBRIDGELINUX_H
#define VULOCALEBRIDGELINUX_H

#include <functional>

#include "platform/VuLocaleBridge.h"

// The user's language and country from the locale environment variables. It only
// reads the environment; the process locale is never changed.
class CVULocaleBridgeLinux : public CVULocaleBridge
{
public:
    // Reads one environment variable; null when it is not set.
    typedef std::function<const char*(const char*)> Environment;

    CVULocaleBridgeLinux();
    ~CVULocaleBridgeLinux() override;

    // Always true.
    bool GetLocale(CVUString& language, CVUString& country) override;

    // Language: the first entry of LANGUAGE (colon-separated), else the first set of
    // LC_ALL, LC_MESSAGES and LANG. Country: the territory of the first set of LC_ALL,
    // LC_CTYPE and LANG. ".codeset" and "@modifier" are dropped, the language is cut
    // at its first "-" (else its first "_"); "C", "POSIX" or nothing give "en" and "".
    static bool ParseLocale(const Environment& environment, CVUString& language, CVUString& country);
};

#endif
