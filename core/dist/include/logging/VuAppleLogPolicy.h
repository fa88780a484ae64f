#ifndef VUAPPLELOGPOLICY_H
#define VUAPPLELOGPOLICY_H

#include "logging/VuLogPolicy.h"

// The default log policy: writes each line at once, on the calling thread, to the
// system log, with only the severity and tag parts switched on. On this host the
// system log is standard error: one engine line and a newline per write.
class CVUAppleLogPolicy : public CVULogPolicy
{
public:
    CVUAppleLogPolicy();
    ~CVUAppleLogPolicy() override;

    bool Open() override;
    bool Close() override;
    bool IsOpen() const override;

protected:
    void _Write(const VU_LOGGING_PARAMS& record) override;
    void _WriteDirect(const VU_LOGGING_PARAMS& record) override;
};

#endif
