/*
 * Tracks which view below a root has keyboard and trackpad focus, and remembers the last focused
 * view for each focus root. RequestFocus checks a view and records its context, then
 * SetNewFocusView moves the captures and posts the out and in events. VerifyAndUpdate drops focus
 * that is no longer valid and tries to return to a remembered view. Views are held through
 * proxies, so a deleted one reads as null.
 */
#include "scenetree/VuFocusState.h"

#include "event/VuEventDispatcher.h"
#include "event/VuFocusEvent.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "view/VuSceneView.h"

namespace
{
CVUSceneView* ViewOf(const CVUSharedPtr<CVUSceneNodeProxy>& proxy)
{
    return proxy ? VuDynamicCast<CVUSceneView>(proxy->GetNode()) : nullptr;
}

void PostFocusEvent(VU_EVENT_TYPE kind, const CVUSharedPtr<CVUSceneNodeProxy>& node,
                    const CVUSharedPtr<CVUSceneNodeProxy>& related)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    if (!dispatcher)
    {
        return;
    }
    CVUFocusEvent* event = new CVUFocusEvent(kind);
    event->SetNode(node);
    event->SetRelatedNode(related);
    dispatcher->PostEvent(event, 0, false);
}

// Alive, visible, not faded out and at or below the root.
bool IsOnScreenBelow(const CVUSceneNode* node, const CVUSceneNode* root)
{
    return node != nullptr && node->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON &&
           node->IsTrulyVisible() && (node == root || (root != nullptr && root->IsAncestorOf(node)));
}
}  // namespace

CVUFocusState::CVUFocusState(CVUSceneNode* root) : m_pRoot(root) {}

CVUFocusState::~CVUFocusState() {}

CVUSceneView* CVUFocusState::GetViewWithFocus() const
{
    return ViewOf(m_pFocusedViewProxy);
}

bool CVUFocusState::CanBeFocused(const CVUSceneView* view) const
{
    return view != nullptr && view->IsFocusable() && m_pRoot != nullptr && m_pRoot->IsAncestorOf(view) &&
           IsOnScreenBelow(view, m_pRoot);
}

// While a view has focus, only views below its focus root can take over. A refused request,
// including one for the view already focused, changes nothing.
bool CVUFocusState::RequestFocus(const CVUSceneView* view)
{
    const CVUSceneView* current = GetViewWithFocus();
    const CVUSceneNode* currentRoot = current != nullptr ? current->GetFocusRoot() : nullptr;
    if (currentRoot != nullptr && !currentRoot->IsAncestorOf(view))
    {
        return false;
    }
    if (!CanBeFocused(view) || view == current)
    {
        return false;
    }
    CVUSceneNode* root = view->GetFocusRoot();
    if (root == nullptr)
    {
        return false;
    }
    CVUSceneView* target = const_cast<CVUSceneView*>(view);
    std::vector<FocusContext>::iterator it = m_focusContexts.begin();
    while (it != m_focusContexts.end() && !(it->m_focusRootProxy && it->m_focusRootProxy->GetNode() == root))
    {
        ++it;
    }
    if (it != m_focusContexts.end())
    {
        it->m_viewProxy = target->GetSceneNodeProxy();
        // Contexts listed after the matching root are dropped: with roots A, B, C in the list, a
        // request under A leaves only A.
        m_focusContexts.erase(it + 1, m_focusContexts.end());
    }
    else
    {
        m_focusContexts.push_back(FocusContext(root->GetSceneNodeProxy(), target->GetSceneNodeProxy()));
    }
    SetNewFocusView(target);
    return true;
}

void CVUFocusState::SetNewFocusView(CVUSceneView* view)
{
    // Both proxies are copied before the member is reset, so each event can name the other side of
    // the change. If the old view is already deleted, no VU_FOCUS_OUT is posted for it.
    const CVUSharedPtr<CVUSceneNodeProxy> oldProxy = m_pFocusedViewProxy;
    const CVUSharedPtr<CVUSceneNodeProxy> newProxy =
        view != nullptr ? view->GetSceneNodeProxy() : CVUSharedPtr<CVUSceneNodeProxy>();
    CVUSceneView* old = ViewOf(m_pFocusedViewProxy);
    if (old != nullptr)
    {
        old->StopCaptureKeyboardEvents();
        old->StopCaptureTrackpadEvents();
        PostFocusEvent(VU_FOCUS_OUT, oldProxy, newProxy);
    }
    m_pFocusedViewProxy.Reset();
    if (view != nullptr)
    {
        m_pFocusedViewProxy = newProxy;
        view->StartCaptureKeyboardEvents();
        view->StartCaptureTrackpadEvents();
        PostFocusEvent(VU_FOCUS_IN, newProxy, oldProxy);
    }
}

void CVUFocusState::ClearFocus()
{
    if (GetViewWithFocus() != nullptr)
    {
        SetNewFocusView(nullptr);
    }
    else
    {
        // A focused view that was deleted leaves a dead proxy.
        m_pFocusedViewProxy.Reset();
    }
}

// A context stays or goes by its focus root alone; its remembered view may be unfocusable and has
// to be checked before use. The order is kept, so the last entry is still the newest.
void CVUFocusState::CleanupFocusContextList()
{
    std::vector<FocusContext> kept;
    for (const FocusContext& context : m_focusContexts)
    {
        if (context.m_focusRootProxy && IsOnScreenBelow(context.m_focusRootProxy->GetNode(), m_pRoot))
        {
            kept.push_back(context);
        }
    }
    m_focusContexts.swap(kept);
}

// Cleaning the list first means that the last context has a root still on screen.
void CVUFocusState::VerifyAndUpdate()
{
    CleanupFocusContextList();
    // An empty proxy means nothing was focused, so there is nothing to restore. Restoring is
    // therefore tried only in the call that finds the focused view lost.
    if (!m_pFocusedViewProxy || CanBeFocused(GetViewWithFocus()))
    {
        return;
    }
    // Focus must be cleared before the request below, or the lost view's focus root could still
    // block a view outside it.
    ClearFocus();
    if (!m_focusContexts.empty())
    {
        CVUSceneView* remembered = ViewOf(m_focusContexts.back().m_viewProxy);
        if (CanBeFocused(remembered))
        {
            RequestFocus(remembered);
        }
    }
}

bool CVUFocusState::OnFrameTimeUpdated(VU_UINT64)
{
    return false;
}
