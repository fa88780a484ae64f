#ifndef VUWEBVIEWLAYER_H
#define VUWEBVIEWLAYER_H

#include <cstddef>

#include "smartptr/VuSharedPtr.h"

class CVUAssetTexture;
class CVUKeyEvent;
class CVUWebViewController;

// The engine's top layer of web views: every loaded web view controller, drawn
// over the frame (after the scene, below the developer panel) as a textured quad
// of its last frame, with the navigation bar (a dark band with the back button's
// text on the left and the title in the middle) above it when the bridge shows
// one. Pointer and wheel input on a web view's rectangle goes to the web view,
// a press on the bar's back button to the bar; a press on a web view captures
// the pointer, so that its moves and release go to that web view wherever they
// fall. Keys go to the web view that was pressed last. Main thread only.
class CVUWebViewLayer
{
public:
    static void Add(CVUWebViewController* controller);
    static void Remove(CVUWebViewController* controller);
    static std::size_t GetCount();

    // Runs one pass of WebKit's work (once per frame, and while the view of a
    // web view closed from inside WebKit's handler waits for its release) and
    // hands new frames to the textures, reusing a web view's bitmap while the
    // frame's size stays; true when something on screen changed (a new frame,
    // a web view came or went).
    static bool Update();
    // Draws the visible web views with the geometry batch.
    static void Draw();
    // Pointer input in surface pixels (an engine action type; z the wheel step);
    // true when it fell on a web view or its bar and was taken.
    static bool HandlePointer(int x, int y, int z, int type);
    // A key down or up for the web view that has the focus, translated to its X
    // keysym with the modifiers held; false when no web view has the focus or
    // the key has no keysym (the engine keeps it).
    static bool HandleKey(const CVUKeyEvent& event);
    // The texture a web view's frames go to (null before its first frame).
    static CVUSharedPtr<CVUAssetTexture> GetTexture(const CVUWebViewController* controller);
};

#endif
