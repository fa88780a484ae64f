#ifndef VUHOSTWINDOW_LINUX_H
#define VUHOSTWINDOW_LINUX_H

#include <string>

// The host's X11 window: the screen of the application in window mode. It reports
// what the engine needs of the window system (pointer input, size changes, map and
// unmap, exposure, the close button and keys) to a listener; synthetic events
// sent by other clients are taken like real ones. Typed text comes through an X
// input method when one opens (only committed text), held keys repeat as
// repeated presses and one release.
class CVUHostWindowLinux
{
public:
    class Listener
    {
    public:
        virtual ~Listener() {}
        // Pointer input in window pixels: type is an engine action type (down,
        // move, up or wheel) and z the wheel step (+1 up, -1 down, else 0).
        virtual void OnPointer(int type, int x, int y, int z) = 0;
        virtual void OnResize(int width, int height) = 0;
        virtual void OnExpose() = 0;
        virtual void OnMap() = 0;
        virtual void OnUnmap() = 0;
        virtual void OnClose() = 0;
        // A key press or release: the keysym looked up with Control ignored (so
        // Control+grave stays grave), the modifier state, and for a press the
        // committed UTF-8 text of the input method (empty when none).
        virtual void OnKey(unsigned long keysym, unsigned int state, bool press, const std::string& text) {}
    };

    CVUHostWindowLinux();
    ~CVUHostWindowLinux();

    // Connects to the display (null: $DISPLAY) and makes a window of the size with
    // a black background and the title, asking for the close button's message.
    // False (GetError() says why) without a reachable display.
    bool Open(const char* displayName, int width, int height, const std::string& title);
    // Shows the window.
    void Map();
    void Close();

    void* GetDisplay() const { return m_pDisplay; }
    unsigned long GetWindow() const { return m_window; }
    // The display connection's descriptor, for the poll loop (-1 when closed).
    int GetDescriptor() const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    const std::string& GetError() const { return m_error; }

    // Handles every queued event. Moves are coalesced: only the last move before
    // another kind of event (or the end of the queue) is reported.
    void ProcessEvents(Listener& listener);
    // Sends the queued requests to the server.
    void Flush();
    // Suspends (true) or gives back (false) the display's screen saver through the
    // X screen saver extension; false when the window is closed or the server has
    // no such extension. The server resumes it when this client disconnects.
    bool SuspendScreenSaver(bool suspend);

    // What a pointer event of the window system means for the engine: an X event
    // type (ButtonPress, ButtonRelease, MotionNotify), its button and its state
    // mask give the engine action type and the wheel step; false when the event
    // means nothing (other buttons, motion without button 1).
    static bool TranslatePointer(int eventType, unsigned int button, unsigned int state, int& actionType, int& z);

private:
    CVUHostWindowLinux(const CVUHostWindowLinux&) = delete;
    CVUHostWindowLinux& operator=(const CVUHostWindowLinux&) = delete;

    void OpenInputMethod();
    void ReportKey(void* keyEvent, Listener& listener);

    void* m_pDisplay;
    void* m_pInputMethod;
    void* m_pInputContext;
    unsigned long m_window;
    unsigned long m_deleteAtom;
    unsigned long m_protocolsAtom;
    int m_nWidth;
    int m_nHeight;
    std::string m_error;
};

#endif
