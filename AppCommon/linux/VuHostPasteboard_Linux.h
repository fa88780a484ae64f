#ifndef VUHOSTPASTEBOARD_LINUX_H
#define VUHOSTPASTEBOARD_LINUX_H

#include <string>

#include "platform/VuPasteboard.h"

// The general pasteboard in window mode: the X11 CLIPBOARD selection as
// UTF8_STRING. A read asks the owner for a conversion to the window and waits
// up to the timeout for the answer; other events stay queued for the loop. No
// owner, a refused conversion, a timeout or a transfer too large for one
// property (incremental transfers are not taken) give the empty text.
class CVUHostPasteboardLinux : public CVUPasteboard
{
public:
    static const char* const LOG_TAG;  // "Pasteboard"

    // The display and window are not owned and must outlive the pasteboard.
    CVUHostPasteboardLinux(void* display, unsigned long window, int timeoutMilliseconds = 100);

    std::string GetString() override;

private:
    void* m_pDisplay;
    unsigned long m_window;
    int m_nTimeoutMilliseconds;
};

#endif
