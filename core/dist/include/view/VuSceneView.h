#ifndef VUSCENEVIEW_H
#define VUSCENEVIEW_H

#include "asset/VuAssetViewTemplate.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"

// The node every loaded scene root and every control is: a scene node built
// from a view template. So far its node-kind word, its initialisation, its
// template and the first of its focus operations (whether it may take focus,
// its focus root, the request); the directional search, timelines and
// layouts come with the views.
class CVUSceneView : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUSceneView, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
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
    // refuses (its descendants are searched once the directional search exists).
    virtual bool RequestFocus();

    const CVUSharedPtr<CVUAssetViewTemplate>& GetViewTemplate() const { return m_pViewTemplate; }
    void SetViewTemplate(const CVUSharedPtr<CVUAssetViewTemplate>& viewTemplate) { m_pViewTemplate = viewTemplate; }

private:
    CVUSharedPtr<CVUAssetViewTemplate> m_pViewTemplate;
    bool m_bFocusable;
};

#endif
