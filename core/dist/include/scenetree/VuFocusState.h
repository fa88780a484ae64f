#ifndef VUFOCUSSTATE_H
#define VUFOCUSSTATE_H

#include <vector>

#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"

class CVUSceneNode;
class CVUSceneNodeProxy;
class CVUSceneView;

// The keyboard focus of one scene manager: which view has it, which requests
// are granted, the focus-out and focus-in events and capture changes of each
// change, the history of focus roots entered, and the repair of a focus that
// became invalid. Main thread only.
class CVUFocusState : public CVUTime::UpdateListener
{
public:
    // One focus root entered and the view last focused inside it.
    struct FocusContext
    {
        FocusContext(const CVUSharedPtr<CVUSceneNodeProxy>& root, const CVUSharedPtr<CVUSceneNodeProxy>& view)
            : m_focusRootProxy(root), m_viewProxy(view)
        {
        }
        CVUSharedPtr<CVUSceneNodeProxy> m_focusRootProxy;
        CVUSharedPtr<CVUSceneNodeProxy> m_viewProxy;
    };

    // Focus may live only below root (the logical root).
    explicit CVUFocusState(CVUSceneNode* root);
    virtual ~CVUFocusState();

    // Refused when the view cannot be focused, already has the focus, has no
    // focus root, or lies outside the focus root the focus is in now.
    bool RequestFocus(const CVUSceneView* view);
    CVUSceneView* GetViewWithFocus() const;
    bool CanBeFocused(const CVUSceneView* view) const;
    // The old view loses its captures and gets a focus-out, the new one gains
    // them and gets a focus-in; both are posted to the default dispatcher.
    void SetNewFocusView(CVUSceneView* view);
    void ClearFocus();
    // Drops the contexts whose roots are gone, hidden, transparent or outside the root.
    void CleanupFocusContextList();
    // Once per scene update: a focused view that can no longer be focused
    // loses the focus, which goes back to the view remembered in the
    // innermost focus root still on screen.
    void VerifyAndUpdate();

    const std::vector<FocusContext>& GetFocusContexts() const { return m_focusContexts; }

    virtual bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override;

private:
    CVUFocusState(const CVUFocusState&) = delete;
    CVUFocusState& operator=(const CVUFocusState&) = delete;

    CVUSharedPtr<CVUSceneNodeProxy> m_pFocusedViewProxy;
    std::vector<FocusContext> m_focusContexts;
    CVUSceneNode* m_pRoot;
};

#endif
