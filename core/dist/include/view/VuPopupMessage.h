#ifndef VUPOPUPMESSAGE_H
#define VUPOPUPMESSAGE_H

#include "utility/VuString.h"

// One message of a popup: its text, the caller's id (reported back when the
// message is dismissed) and the delay after which it dismisses itself
// (0: never).
class CVUPopupMessage
{
public:
    CVUPopupMessage() : m_nID(-1), m_uDismissTimerDelay(0) {}
    explicit CVUPopupMessage(const CVUString& message) : m_Message(message), m_nID(-1), m_uDismissTimerDelay(0) {}
    CVUPopupMessage(const CVUPopupMessage& other) = default;
    CVUPopupMessage& operator=(const CVUPopupMessage& other) = default;
    virtual ~CVUPopupMessage() {}

    void SetMessage(const CVUString& message) { m_Message = message; }
    CVUString GetMessage() const { return m_Message; }
    void SetID(int id) { m_nID = id; }
    int GetID() const { return m_nID; }
    void SetDismissTimerDelay(unsigned int milliseconds) { m_uDismissTimerDelay = milliseconds; }
    unsigned int GetDismissTimerDelay() const { return m_uDismissTimerDelay; }

private:
    CVUString m_Message;
    VU_INT32 m_nID;
    VU_UINT32 m_uDismissTimerDelay;
};

#endif
