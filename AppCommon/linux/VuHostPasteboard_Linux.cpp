/*
 * Fetches the text another X11 client offers on the CLIPBOARD selection, blocking the caller until
 * the owner answers or the timeout ends. X stores no clipboard itself: the request names a
 * property on the host's window, the owner writes the converted text there and announces it with a
 * SelectionNotify, and the text is then read from that property. A failure on the way gives the
 * empty text, so a caller cannot tell an empty clipboard from a refused one.
 */
#include "VuHostPasteboard_Linux.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include "logging/VuLog.h"

const char* const CVUHostPasteboardLinux::LOG_TAG = "Pasteboard";

namespace
{
// Monotonic, so that setting the system clock neither cuts the wait short nor prolongs it.
long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}  // namespace

CVUHostPasteboardLinux::CVUHostPasteboardLinux(void* display, unsigned long window, int timeoutMilliseconds)
    : m_pDisplay(display), m_window(window), m_nTimeoutMilliseconds(timeoutMilliseconds)
{
}

std::string CVUHostPasteboardLinux::GetString()
{
    Display* display = static_cast<Display*>(m_pDisplay);
    if (display == nullptr)
        return std::string();
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "VURO_PASTEBOARD", False);
    if (XGetSelectionOwner(display, clipboard) == None)
        return std::string();
    // A late answer to an earlier request that timed out must not be read as the answer to this
    // one.
    XDeleteProperty(display, m_window, property);
    XConvertSelection(display, clipboard, utf8, property, m_window, CurrentTime);
    XFlush(display);

    const long long deadline = NowMilliseconds() + m_nTimeoutMilliseconds;
    XEvent event;
    bool answered = false;
    for (;;)
    {
        if (XCheckTypedWindowEvent(display, m_window, SelectionNotify, &event))
        {
            if (event.xselection.selection == clipboard)
            {
                answered = true;
                break;
            }
            continue;
        }
        const long long left = deadline - NowMilliseconds();
        if (left <= 0)
            break;
        pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left));
        // Moves the socket's bytes into Xlib's queue for the next check. Unrelated events wake the
        // poll too, hence a loop against one deadline.
        XEventsQueued(display, QueuedAfterReading);
    }
    // A property of None is the owner's refusal to convert.
    if (!answered || event.xselection.property == None)
        return std::string();

    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, so this is 16 MiB. A longer text leaves remaining above 0
    // and is refused whole, not cut.
    const long maxLongs = 4 * 1024 * 1024;
    if (XGetWindowProperty(display, m_window, property, 0, maxLongs, True, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) == Success)
    {
        if (type == incr || remaining > 0)
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "The clipboard's text is too large to paste");
        else if (type == utf8 && format == 8 && data != nullptr)
            text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr)
        XFree(data);
    // The read above deletes the property only when nothing remains, so an oversized text is
    // removed here.
    XDeleteProperty(display, m_window, property);
    return text;
}
