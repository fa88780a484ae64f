#ifndef VUTESTLOGGINGRESTORE_H
#define VUTESTLOGGINGRESTORE_H

#include "logging/VuLoggerPriv.h"

// Puts logging back on when the object dies if it was on when it was made.
// An application's teardown switches logging off for the rest of the process;
// a test application derives from this before the application class, so that
// this destructor runs after the application's and the next case of the
// process logs again.
class CVUTestLoggingRestore
{
public:
    CVUTestLoggingRestore() : m_bWasEnabled(CVULoggerPriv::IsEnabled()) {}
    ~CVUTestLoggingRestore()
    {
        if (m_bWasEnabled && !CVULoggerPriv::IsEnabled())
            CVULoggerPriv::Startup();
    }

private:
    CVUTestLoggingRestore(const CVUTestLoggingRestore&) = delete;
    CVUTestLoggingRestore& operator=(const CVUTestLoggingRestore&) = delete;

    bool m_bWasEnabled;
};

#endif
