#ifndef VUSCENEVIEW_H
#define VUSCENEVIEW_H

#include "asset/VuAssetViewTemplate.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"

// The node every loaded scene root and every control is: a scene node built
// from a view template. So far its node-kind word, its initialisation and its
// template; focus, timelines and layouts come with the views.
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

    const CVUSharedPtr<CVUAssetViewTemplate>& GetViewTemplate() const { return m_pViewTemplate; }
    void SetViewTemplate(const CVUSharedPtr<CVUAssetViewTemplate>& viewTemplate) { m_pViewTemplate = viewTemplate; }

private:
    CVUSharedPtr<CVUAssetViewTemplate> m_pViewTemplate;
};

#endif
