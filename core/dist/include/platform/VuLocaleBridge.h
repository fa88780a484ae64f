#ifndef VULOCALEBRIDGE_H
#define VULOCALEBRIDGE_H

#include "utility/VuString.h"

// The user's preferred language and the current country code.
class CVULocaleBridge
{
public:
    virtual ~CVULocaleBridge()
    {
    }
    virtual bool GetLocale(CVUString& language, CVUString& country) = 0;
};

#endif
