#ifndef VUPASTEBOARD_H
#define VUPASTEBOARD_H

#include <string>

// The general pasteboard the edit menu's Paste reads. By default it is an
// in-process text that SetString fills (tests use it; nothing in the engine
// copies or cuts). A window host installs its window system's clipboard with
// SetGeneralPasteboard. Main thread only.
class CVUPasteboard
{
public:
    virtual ~CVUPasteboard() {}

    // The pasteboard's text in UTF-8; empty when it holds none.
    virtual std::string GetString() { return m_string; }
    void SetString(const std::string& text) { m_string = text; }

    // The installed pasteboard, else the process's in-process one. Never null.
    static CVUPasteboard* GetGeneralPasteboard();
    // Installs a pasteboard (not owned; null goes back to the in-process one).
    static void SetGeneralPasteboard(CVUPasteboard* pasteboard);

private:
    std::string m_string;
};

#endif
