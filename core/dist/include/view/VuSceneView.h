#ifndef VUSCENEVIEW_H
#define VUSCENEVIEW_H

#include "asset/VuAssetViewTemplate.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuAABB.h"

class CVUSceneNodeProxy;

// The node every loaded scene root and every control is: a scene node built
// from a view template. So far its node-kind word, its initialisation, its
// template and its focus operations (whether it may take focus, its focus
// root, the request, explicit next-focus links and the search for the next
// view); timelines and layouts come with the views.
class CVUSceneView : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUSceneView, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    // Where the focus moves. Up to left are absolute (a geometric search on
    // the screen), forward and backward relative (reading order). The last
    // value is invalid: every focus operation refuses it as a programming error.
    enum FOCUS_DIRECTION : VU_INT32
    {
        FOCUS_UP = 0,
        FOCUS_DOWN = 1,
        FOCUS_RIGHT = 2,
        FOCUS_LEFT = 3,
        FOCUS_FORWARD = 4,
        FOCUS_BACKWARD = 5,
        FOCUS_INVALID = 6
    };

    CVUSceneView();
    virtual ~CVUSceneView();

    // Keeps every view class a layout can name registered.
    static void RegisterAllViews();

    // Whether the view could be initialised.
    virtual bool Init() override;

    void SetFocusable(bool focusable) { m_bFocusable = focusable; }
    bool IsFocusable() const { return m_bFocusable; }
    // Whether this view is the scene manager's view with focus.
    bool HasFocus() const;
    // Containers that choose focus among their own descendants answer true.
    virtual bool HandlesFocusInDescendants() const { return false; }
    // This view or its nearest ancestor marked as focus root, or null.
    CVUSceneNode* GetFocusRoot() const;
    // A focusable view asks the scene manager for the focus; any other view
    // hands it to the best focusable view below it for a move in the
    // direction from the screen box region (empty when the move has none).
    virtual bool RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region);
    // The explicit neighbour in a direction (null clears it). Forward and
    // backward links are kept paired: the target's opposite link points back.
    void SetNextFocus(CVUSceneView* view, FOCUS_DIRECTION direction);
    // The explicit neighbour, or null when there is none or it is gone.
    CVUSceneView* GetNextFocus(FOCUS_DIRECTION direction) const;
    // The view the focus moves to from this one: the explicit link, then the
    // focus handlers above, then the geometric search under the focus root.
    CVUSceneView* FindNextFocus(FOCUS_DIRECTION direction) const;
    // A container's choice among its descendants when the focus leaves from;
    // null in the base.
    virtual CVUSceneView* FindNextFocusInDescendants(const CVUSceneView* from, FOCUS_DIRECTION direction) const;
    // The nearest ancestor view that handles focus in its descendants, or null.
    CVUSceneView* GetFocusHandler() const;

    const CVUSharedPtr<CVUAssetViewTemplate>& GetViewTemplate() const { return m_pViewTemplate; }
    void SetViewTemplate(const CVUSharedPtr<CVUAssetViewTemplate>& viewTemplate) { m_pViewTemplate = viewTemplate; }

private:
    static const int FOCUS_LINK_COUNT = 6;

    CVUSharedPtr<CVUAssetViewTemplate> m_pViewTemplate;
    CVUSharedPtr<CVUSceneNodeProxy> m_NextFocus[FOCUS_LINK_COUNT];
    bool m_bFocusable;
};

#endif
