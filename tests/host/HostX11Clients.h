/*
 * Provides the second X client a test needs, over plain Xlib. SendKey injects a press and release
 * through a connection the caller already has, while ClipboardOwner opens its own connection,
 * takes CLIPBOARD and, when asked to, serves paste requests from a thread. That thread is the
 * connection's sole user from its start until the destructor has joined it, so the two sides take
 * turns without Xlib locking.
 */
#ifndef HOSTX11CLIENTS_H
#define HOSTX11CLIENTS_H

// Other X clients of a test's private server: one that types into a window
// and one that owns CLIPBOARD.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

// A key press and release from another client, as a user's typing arrives.
inline void SendKey(Display* display, Window window, KeySym keysym, unsigned int state)
{
    XEvent event = {};
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.display = display;
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    event.xkey.state = state;
    event.xkey.same_screen = True;
    event.type = KeyPress;
    // XSendEvent only queues the event in the output buffer, so the pair leaves when the caller
    // next flushes, syncs or waits for events on this display.
    XSendEvent(display, window, False, KeyPressMask, &event);
    event.type = KeyRelease;
    XSendEvent(display, window, False, KeyReleaseMask, &event);
}

// Another client owning CLIPBOARD; with answer false it never answers.
class ClipboardOwner
{
public:
    ClipboardOwner(const std::string& displayName, const std::string& text, bool answer) : m_text(text)
    {
        m_display = XOpenDisplay(displayName.c_str());
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False), m_window, CurrentTime);
        // Waits for the server to handle the claim, so the selection is owned before the
        // constructor returns and before the thread starts using the connection.
        XSync(m_display, False);
        if (answer)
            m_thread = std::thread([this] { Serve(); });
    }
    ~ClipboardOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display != nullptr)
        {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    bool IsOpen() const { return m_display != nullptr; }

private:
    void Serve()
    {
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        while (!m_stop)
        {
            // XNextEvent would block with no event queued and the loop would then miss m_stop, so
            // an empty queue is polled about every millisecond.
            if (XPending(m_display) == 0)
            {
                usleep(1000);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply = {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion was refused; it stays for a target
            // other than UTF8_STRING, TARGETS included.
            reply.xselection.property = None;
            if (request.target == utf8)
            {
                XChangeProperty(m_display, request.requestor, request.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.data()),
                                static_cast<int>(m_text.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
            XFlush(m_display);
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    std::string m_text;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

#endif
