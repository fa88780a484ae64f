/*
 * Opens an X11 window, turns its event queue into listener calls and closes it again. Open() makes
 * the connection, the window and, where the locale allows, an input context; Map() is a separate
 * step, so the caller can finish its own setup before the window shows. ProcessEvents() drains the
 * queue, offers each event to the input method first and passes the rest on, through
 * TranslatePointer() for the mouse and ReportKey() for keys. A null m_pDisplay means closed, and
 * the public methods that need the connection test it.
 */
#include "VuHostWindow_Linux.h"

#include <X11/XKBlib.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <clocale>
#include <mutex>
#include <vector>

#include "event/VuEvent.h"

namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The X connections of closed windows stay open for the life of the process.
// The window's EGL display stays initialised on that connection (Mesa keeps
// its displays per process, keyed by the connection's address): a connection
// closed and a later one opened at the same address would hand the new window
// the old display, bound to the closed connection.
void RetireConnection(Display* display)
{
    static std::mutex lock;
    // Allocated once and not freed, so that no static destructor removes the list while a window
    // closed late in the process still adds to it.
    static std::vector<Display*>* retired = new std::vector<Display*>();
    // Sends the destroy request that Close() has just queued. The connection is not used again, so
    // without this the window could stay on the screen.
    XFlush(display);
    std::lock_guard<std::mutex> guard(lock);
    retired->push_back(display);
}
}  // namespace

CVUHostWindowLinux::CVUHostWindowLinux()
    : m_pDisplay(nullptr)
    , m_pInputMethod(nullptr)
    , m_pInputContext(nullptr)
    , m_window(0)
    , m_deleteAtom(0)
    , m_protocolsAtom(0)
    , m_nWidth(0)
    , m_nHeight(0)
{
}

CVUHostWindowLinux::~CVUHostWindowLinux()
{
    Close();
}

bool CVUHostWindowLinux::Open(const char* displayName, int width, int height, const std::string& title)
{
    if (m_pDisplay != nullptr || width <= 0 || height <= 0)
    {
        m_error = "the window is open already, or the size is not positive";
        return false;
    }
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
    {
        // XDisplayName(nullptr) gives the name Xlib took from the environment, so the message
        // names the display that was really tried.
        const char* name = displayName != nullptr ? displayName : XDisplayName(nullptr);
        m_error = std::string("cannot open the display '") + (name != nullptr ? name : "") + "'";
        return false;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, screen);
    // Button1MotionMask makes the server send motion only while button 1 is held, so hovering
    // causes no traffic. StructureNotifyMask brings the configure, map and unmap events.
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | Button1MotionMask | StructureNotifyMask |
                            ExposureMask | KeyPressMask | KeyReleaseMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, title.c_str());
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Without this registration a window manager typically cuts the client's connection when the
    // close button is pressed, and Xlib then ends the process. With it the press arrives as a
    // ClientMessage.
    XSetWMProtocols(display, window, &deleteAtom, 1);
    // From here on Close() has something to release; the earlier failures return before any member
    // but the error text is touched.
    m_pDisplay = display;
    m_window = window;
    m_deleteAtom = deleteAtom;
    m_protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    m_nWidth = width;
    m_nHeight = height;
    // A held key gives repeated presses and one release.
    Bool supported = False;
    // By default the server sends a release before each repeated press, which looks like a key
    // being tapped quickly.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    OpenInputMethod();
    return true;
}

// Text input is optional: every early return leaves both pointers null, and keys are then reported
// by keysym without text. It needs the window that Open() has just made.
void CVUHostWindowLinux::OpenInputMethod()
{
    // Only the character type comes from the environment: numbers keep
    // printing with a decimal point.
    setlocale(LC_CTYPE, "");
    if (!XSupportsLocale())
        return;
    // The empty string makes Xlib choose the input method by the XMODIFIERS variable.
    XSetLocaleModifiers("");
    XIM inputMethod = XOpenIM(AsDisplay(m_pDisplay), nullptr, nullptr, nullptr);
    if (inputMethod == nullptr)
        return;
    // This style asks the client to draw neither the composition nor a status area, so only
    // finished text concerns the host.
    XIC context = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                            static_cast<Window>(m_window), XNFocusWindow, static_cast<Window>(m_window), nullptr);
    if (context == nullptr)
    {
        // The method is closed along with the failed context, so the two members are either both
        // set or both null.
        XCloseIM(inputMethod);
        return;
    }
    XSetICFocus(context);
    m_pInputMethod = inputMethod;
    m_pInputContext = context;
}

// Looks the key up twice: the keysym from a copy of the event without Control, the text from the
// original event through the input context. The listener gets the original state, so it can still
// see that Control was held.
void CVUHostWindowLinux::ReportKey(void* keyEvent, Listener& listener)
{
    XKeyEvent& key = *static_cast<XKeyEvent*>(keyEvent);
    const bool press = key.type == KeyPress;
    // The keysym with Control ignored: Xlib maps Control+grave to NUL.
    XKeyEvent plain = key;
    plain.state &= ~static_cast<unsigned int>(ControlMask);
    char ignored[8];
    KeySym keysym = NoSymbol;
    XLookupString(&plain, ignored, sizeof(ignored), &keysym, nullptr);
    std::string text;
    // Xutf8LookupString is defined for presses only; a release is reported with empty text.
    if (press)
    {
        char buffer[64];
        if (m_pInputContext != nullptr)
        {
            Status status = 0;
            KeySym committedKeysym = NoSymbol;
            int length = Xutf8LookupString(static_cast<XIC>(m_pInputContext), &key, buffer, sizeof(buffer) - 1,
                                           &committedKeysym, &status);
            // On overflow the call returns the length it needs. For 100 bytes of committed text
            // the 63 usable bytes are too few, so a string of 101 is made and the second call
            // fills 100 of them.
            if (status == XBufferOverflow)
            {
                std::string large(static_cast<size_t>(length) + 1, '\0');
                length = Xutf8LookupString(static_cast<XIC>(m_pInputContext), &key, &large[0],
                                           static_cast<int>(large.size()) - 1, &committedKeysym, &status);
                // The other statuses mean that no text was committed, and the buffer's contents
                // then count for nothing.
                if (status == XLookupChars || status == XLookupBoth)
                    text.assign(large.data(), static_cast<size_t>(length > 0 ? length : 0));
            }
            else if (status == XLookupChars || status == XLookupBoth)
                text.assign(buffer, static_cast<size_t>(length > 0 ? length : 0));
        }
        // Without an input method the host falls back to the keysym's character.
    }
    listener.OnKey(static_cast<unsigned long>(keysym), key.state, press, text);
}

void CVUHostWindowLinux::Map()
{
    if (m_pDisplay == nullptr)
        return;
    XMapWindow(AsDisplay(m_pDisplay), m_window);
    XFlush(AsDisplay(m_pDisplay));
}

// The input context goes before its method, and both before the window they refer to. Clearing
// m_pDisplay makes a second call, such as the destructor's, return at once.
void CVUHostWindowLinux::Close()
{
    if (m_pDisplay == nullptr)
        return;
    if (m_pInputContext != nullptr)
        XDestroyIC(static_cast<XIC>(m_pInputContext));
    if (m_pInputMethod != nullptr)
        XCloseIM(static_cast<XIM>(m_pInputMethod));
    m_pInputContext = nullptr;
    m_pInputMethod = nullptr;
    XDestroyWindow(AsDisplay(m_pDisplay), m_window);
    RetireConnection(AsDisplay(m_pDisplay));
    m_pDisplay = nullptr;
    m_window = 0;
}

bool CVUHostWindowLinux::SuspendScreenSaver(bool suspend)
{
    if (m_pDisplay == nullptr)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(AsDisplay(m_pDisplay), &eventBase, &errorBase))
        return false;
    // The server counts a client's suspensions, so each true needs a false of its own before the
    // screen saver runs again.
    XScreenSaverSuspend(AsDisplay(m_pDisplay), suspend ? True : False);
    XFlush(AsDisplay(m_pDisplay));
    return true;
}

int CVUHostWindowLinux::GetDescriptor() const
{
    return m_pDisplay != nullptr ? ConnectionNumber(AsDisplay(m_pDisplay)) : -1;
}

void CVUHostWindowLinux::Flush()
{
    if (m_pDisplay != nullptr)
        XFlush(AsDisplay(m_pDisplay));
}

bool CVUHostWindowLinux::TranslatePointer(int eventType, unsigned int button, unsigned int state, int& actionType,
                                          int& z)
{
    z = 0;
    switch (eventType)
    {
    case ButtonPress:
        if (button == Button1)
        {
            actionType = VU_ACTION_DOWN;
            return true;
        }
        // X reports the wheel as buttons 4 and 5, one press and one release per notch. Only the
        // press counts, so a notch gives a single step.
        if (button == Button4 || button == Button5)
        {
            actionType = VU_ACTION_WHEEL;
            z = button == Button4 ? 1 : -1;
            return true;
        }
        return false;
    case ButtonRelease:
        if (button == Button1)
        {
            actionType = VU_ACTION_UP;
            return true;
        }
        return false;  // the wheel's releases and other buttons mean nothing
    case MotionNotify:
        if (state & Button1Mask)
        {
            actionType = VU_ACTION_MOVE;
            return true;
        }
        return false;  // no hover moves
    default:
        return false;
    }
}

// Moves are held back and overwritten by newer ones: moves to (10,10), (12,11) and (15,13)
// followed by a release give one move to (15,13), then the up at the release's own position.
void CVUHostWindowLinux::ProcessEvents(Listener& listener)
{
    if (m_pDisplay == nullptr)
        return;
    Display* display = AsDisplay(m_pDisplay);
    bool pendingMove = false;
    int moveX = 0;
    int moveY = 0;
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        // The input method has to see each event before the host acts on it, or composed
        // characters would also arrive as their single keys.
        if (m_pInputContext != nullptr && XFilterEvent(&event, None))
            continue;  // taken by the input method (composition)
        if (event.type == MotionNotify)
        {
            int type = 0;
            int z = 0;
            if (TranslatePointer(MotionNotify, 0, event.xmotion.state, type, z))
            {
                pendingMove = true;
                moveX = event.xmotion.x;
                moveY = event.xmotion.y;
            }
            continue;
        }
        // The held move goes out before the other event, so the listener sees the pointer arrive
        // before it is pressed or released there.
        if (pendingMove)
        {
            listener.OnPointer(VU_ACTION_MOVE, moveX, moveY, 0);
            pendingMove = false;
        }
        switch (event.type)
        {
        case ButtonPress:
        case ButtonRelease:
        {
            int type = 0;
            int z = 0;
            if (TranslatePointer(event.type, event.xbutton.button, event.xbutton.state, type, z))
                listener.OnPointer(type, event.xbutton.x, event.xbutton.y, z);
            break;
        }
        case KeyPress:
        case KeyRelease:
            if (event.xkey.window == m_window)
                ReportKey(&event.xkey, listener);
            break;
        case ConfigureNotify:
            // A ConfigureNotify also comes when the window is only moved, so the size is compared.
            // It is stored before the call, so GetWidth() and GetHeight() already agree with what
            // the listener is told.
            if (event.xconfigure.window == m_window &&
                (event.xconfigure.width != m_nWidth || event.xconfigure.height != m_nHeight) &&
                event.xconfigure.width > 0 && event.xconfigure.height > 0)
            {
                m_nWidth = event.xconfigure.width;
                m_nHeight = event.xconfigure.height;
                listener.OnResize(m_nWidth, m_nHeight);
            }
            break;
        case Expose:
            // One uncovering can send several rectangles; count says how many still follow, so the
            // listener hears of the last one only.
            if (event.xexpose.count == 0)
                listener.OnExpose();
            break;
        case MapNotify:
            if (event.xmap.window == m_window)
                listener.OnMap();
            break;
        case UnmapNotify:
            if (event.xunmap.window == m_window)
                listener.OnUnmap();
            break;
        case ClientMessage:
            // WM_PROTOCOLS messages carry the protocol's atom in the first long. The window stays
            // open here; closing it is the listener's decision.
            if (event.xclient.message_type == m_protocolsAtom && event.xclient.format == 32 &&
                static_cast<unsigned long>(event.xclient.data.l[0]) == m_deleteAtom)
                listener.OnClose();
            break;
        default:
            break;
        }
    }
    // A move at the end of the queue is reported now and not held until the next call.
    if (pendingMove)
        listener.OnPointer(VU_ACTION_MOVE, moveX, moveY, 0);
}
