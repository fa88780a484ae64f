#ifndef VUSOFTKEYBOARDPRIV_H
#define VUSOFTKEYBOARDPRIV_H

class VuKeyGLKView;
class CVUKeyboardInputMethod;

// The keyboard's state behind the keyboard functions of platform/VuSoftKeyboard.h
// and the render-surface controller's keyboard notifications. There is no
// on-screen keyboard: the notifications are run in place. Main thread only.
class CVUSoftKeyboardPriv
{
public:
    // The edit menu's target rectangle, in points.
    struct MenuTarget
    {
        double x;
        double y;
        double width;
        double height;
    };

    // The did-show notification: the keyboard counts as showing.
    static void KeyboardDidShow();
    // The will-hide notification: not showing any more and, unless the keyboard
    // is only being shown again, the keyboard input method is told it was hidden.
    static void KeyboardWillHide();

    // The render-surface controller's key view; a process-wide one when no
    // controller has started (engine code running without a host).
    static VuKeyGLKView* GetKeyView();
    // The framework's keyboard input method, or null.
    static CVUKeyboardInputMethod* GetKeyboardInputMethod();

    static bool IsSelectionMenuVisible();
    static MenuTarget GetSelectionMenuTarget();
    static void SetSelectionMenu(bool visible, const MenuTarget& target);
    // Points per pixel divisor of the screen (1 on this host); tests set others.
    static double GetScreenScale();
    static void SetScreenScale(double scale);

    // Back to the start state: nothing showing, no menu, scale 1.
    static void Reset();
};

#endif
