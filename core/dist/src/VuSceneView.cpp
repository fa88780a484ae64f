#include "view/VuSceneView.h"

#include <cstdlib>

#include "logging/VuLog.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "view/VuTextEditView.h"

VU_DEFINE_RTTI(CVUSceneView);

namespace
{
const char* const LOG_TAG = "CVUSceneView";

// Stops the process for the invalid direction (and anything past it).
void CheckDirection(CVUSceneView::FOCUS_DIRECTION direction)
{
    if (direction < CVUSceneView::FOCUS_UP || direction >= CVUSceneView::FOCUS_INVALID)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Invalid focus direction specified");
        abort();
    }
}

// Whether the view may take the focus now: it or its descendants are
// focusable, it is on screen and it belongs to a staged scene.
bool CanViewTakeFocus(const CVUSceneView* view)
{
    return view != nullptr && (view->IsFocusable() || view->HandlesFocusInDescendants()) &&
           view->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON && view->IsTrulyVisible() &&
           view->GetSceneManager() != nullptr && view->GetSceneManager()->IsReachable(view);
}
}  // namespace

CVUSceneView::CVUSceneView() : m_bFocusable(false)
{
    m_uNodeType = VU_SCENE_NODE_TYPE_VIEW;
}

CVUSceneView::~CVUSceneView() {}

void CVUSceneView::RegisterAllViews()
{
    CVUSceneView::GetClassTypeInfo().RegisterWithLinker();
    CVUTextEditView::GetClassTypeInfo().RegisterWithLinker();
}

bool CVUSceneView::Init()
{
    return CVUSceneNode::Init();
}

bool CVUSceneView::HasFocus() const
{
    return m_pSceneManager != nullptr && m_pSceneManager->GetViewWithFocus() == this;
}

CVUSceneNode* CVUSceneView::GetFocusRoot() const
{
    for (const CVUSceneNode* node = this; node != nullptr; node = node->GetParent())
    {
        if (node->IsFocusRoot())
        {
            return const_cast<CVUSceneNode*>(node);
        }
    }
    return nullptr;
}

bool CVUSceneView::RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region)
{
    CheckDirection(direction);
    if (m_bFocusable)
    {
        return m_pSceneManager != nullptr && m_pSceneManager->RequestFocus(this);
    }
    if (GetViewWithFocus() != nullptr)
    {
        return false;
    }
    CVUSceneView* found = CVUFocus::FindNextFocus(this, region, direction);
    return found != nullptr && found->RequestFocus(direction, region);
}

void CVUSceneView::SetNextFocus(CVUSceneView* view, FOCUS_DIRECTION direction)
{
    CheckDirection(direction);
    CVUSharedPtr<CVUSceneNodeProxy>& link = m_NextFocus[direction];
    CVUSceneView* old = link ? VuDynamicCast<CVUSceneView>(link->GetNode()) : nullptr;
    if (old != nullptr)
    {
        if (direction == FOCUS_FORWARD)
        {
            old->m_NextFocus[FOCUS_BACKWARD].Reset();
        }
        else if (direction == FOCUS_BACKWARD)
        {
            old->m_NextFocus[FOCUS_FORWARD].Reset();
        }
    }
    if (view == nullptr)
    {
        link.Reset();
        return;
    }
    link = view->GetSceneNodeProxy();
    if (view != this)
    {
        if (direction == FOCUS_FORWARD)
        {
            view->m_NextFocus[FOCUS_BACKWARD] = GetSceneNodeProxy();
        }
        else if (direction == FOCUS_BACKWARD)
        {
            view->m_NextFocus[FOCUS_FORWARD] = GetSceneNodeProxy();
        }
    }
}

CVUSceneView* CVUSceneView::GetNextFocus(FOCUS_DIRECTION direction) const
{
    CheckDirection(direction);
    const CVUSharedPtr<CVUSceneNodeProxy>& link = m_NextFocus[direction];
    return link ? VuDynamicCast<CVUSceneView>(link->GetNode()) : nullptr;
}

CVUSceneView* CVUSceneView::FindNextFocus(FOCUS_DIRECTION direction) const
{
    CheckDirection(direction);
    CVUSceneView* linked = GetNextFocus(direction);
    if (CanViewTakeFocus(linked))
    {
        return linked == this ? nullptr : linked;
    }
    for (const CVUSceneView* handler = GetFocusHandler(); handler != nullptr; handler = handler->GetFocusHandler())
    {
        CVUSceneView* inside = handler->FindNextFocusInDescendants(this, direction);
        if (inside != nullptr)
        {
            return inside;
        }
        CVUSceneView* handlerLink = handler->GetNextFocus(direction);
        if (CanViewTakeFocus(handlerLink))
        {
            return handlerLink == handler ? nullptr : handlerLink;
        }
    }
    const CVUSceneNode* root = GetFocusRoot();
    if (root == nullptr)
    {
        return nullptr;
    }
    return CVUFocus::FindNextFocus(root, CVUFocus::GetScreenSpaceFocusRegion(this), direction);
}

CVUSceneView* CVUSceneView::FindNextFocusInDescendants(const CVUSceneView*, FOCUS_DIRECTION) const
{
    return nullptr;
}

CVUSceneView* CVUSceneView::GetFocusHandler() const
{
    for (CVUSceneNode* node = GetParent(); node != nullptr; node = node->GetParent())
    {
        if (node->GetNodeType() == VU_SCENE_NODE_TYPE_VIEW)
        {
            CVUSceneView* view = static_cast<CVUSceneView*>(node);
            if (view->HandlesFocusInDescendants())
            {
                return view;
            }
        }
    }
    return nullptr;
}
