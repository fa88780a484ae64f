#ifndef VUKEYEVENT_H
#define VUKEYEVENT_H

#include "event/VuEvent.h"
#include "utility/VuRect.h"

// The character a key produces (8 backspace, 9 tab, 10 or 13 enter, 27 escape,
// 127 delete, printable characters as themselves).
typedef VU_INT32 VU_ASCII_CODE;

// Key codes the engine produces or tests.
enum VU_KEY_CODE : VU_INT32
{
    VU_KEY_NULL = 0,
    VU_KEY_F1 = 5,
    VU_KEY_F2 = 6,
    VU_KEY_F3 = 7,
    VU_KEY_F4 = 8,
    VU_KEY_F5 = 9,
    VU_KEY_F6 = 10,
    VU_KEY_F7 = 11,
    VU_KEY_F8 = 12,
    VU_KEY_F9 = 13,
    VU_KEY_F10 = 14,
    VU_KEY_F11 = 15,
    VU_KEY_F12 = 16,
    VU_KEY_ENTER = 40,
    VU_KEY_HELP = 42,
    VU_KEY_PAUSE = 45,
    VU_KEY_CANCEL = 49,
    VU_KEY_ESCAPE = 50,
    VU_KEY_TEXT = 53,          // a text key; text edits accept it like the default code
    VU_KEY_PAGE_UP = 73,
    VU_KEY_PAGE_DOWN = 74,
    VU_KEY_LEFT_ARROW = 75,
    VU_KEY_RIGHT_ARROW = 76,
    VU_KEY_UP_ARROW = 77,
    VU_KEY_DOWN_ARROW = 80,
    VU_KEY_HOME = 83,
    VU_KEY_END = 84,
    VU_KEY_CONFIRM = 85,       // a second confirm key, accepted like Enter
    VU_KEY_TAB = 86,
    VU_KEY_BACKSPACE = 87,
    VU_KEY_CLEAR = 88,
    VU_KEY_DELETE = 91,
    VU_KEY_INSERT = 93,
    VU_KEY_DEFAULT = 112,      // a key known by its character; the default of a new key event
    VU_KEY_ALT = 113,
    VU_KEY_CONTROL = 116,
    VU_KEY_META = 118,
    VU_KEY_SHIFT = 121,
    VU_KEY_PLAY_PAUSE = 158
};

// Key locations (DOM numbering).
enum VU_KEY_LOCATION
{
    VU_KEY_LOCATION_STANDARD = 0,
    VU_KEY_LOCATION_LEFT = 1,
    VU_KEY_LOCATION_RIGHT = 2,
    VU_KEY_LOCATION_NUMPAD = 3,
    VU_KEY_LOCATION_MOBILE = 4,
    VU_KEY_LOCATION_JOYSTICK = 5
};

// Key down, key up and text input event (kinds 14 to 16).
class CVUKeyEvent : public CVUEvent
{
public:
    explicit CVUKeyEvent(VU_EVENT_TYPE type);
    CVUKeyEvent(const CVUKeyEvent& other);
    CVUKeyEvent& operator=(const CVUKeyEvent& other);
    virtual ~CVUKeyEvent();

    virtual CVUEvent* Clone() const override;

    VU_ASCII_CODE GetCharacterCode() const { return m_characterCode; }
    void SetCharacterCode(VU_ASCII_CODE code) { m_characterCode = code; }
    VU_KEY_CODE GetKeyCode() const { return m_keyCode; }
    void SetKeyCode(VU_KEY_CODE code) { m_keyCode = code; }
    const VU_RECT_REL& GetRect() const { return m_rect; }
    void SetRect(const VU_RECT_REL& rect) { m_rect = rect; }
    bool GetFlag() const { return m_bFlag; }
    void SetFlag(bool flag) { m_bFlag = flag; }
    bool IsShift() const { return m_bShift; }
    void SetShift(bool on) { m_bShift = on; }
    bool IsControl() const { return m_bControl; }
    void SetControl(bool on) { m_bControl = on; }
    bool IsAlt() const { return m_bAlt; }
    void SetAlt(bool on) { m_bAlt = on; }
    bool IsMeta() const { return m_bMeta; }
    void SetMeta(bool on) { m_bMeta = on; }
    VU_INT32 GetKeyLocation() const { return m_keyLocation; }
    void SetKeyLocation(VU_INT32 location) { m_keyLocation = location; }

private:
    VU_ASCII_CODE m_characterCode;
    VU_KEY_CODE m_keyCode;
    VU_RECT_REL m_rect;
    bool m_bFlag;
    bool m_bShift;
    bool m_bControl;
    bool m_bAlt;
    bool m_bMeta;
    VU_INT32 m_keyLocation;
};

#endif
