#include "view/VuSceneView.h"

#include "scenetree/VuSceneManager.h"

VU_DEFINE_RTTI(CVUSceneView);

CVUSceneView::CVUSceneView() : m_bFocusable(false)
{
    m_uNodeType = VU_SCENE_NODE_TYPE_VIEW;
}

CVUSceneView::~CVUSceneView() {}

void CVUSceneView::RegisterAllViews()
{
    CVUSceneView::GetClassTypeInfo().RegisterWithLinker();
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

bool CVUSceneView::RequestFocus()
{
    return m_bFocusable && m_pSceneManager != nullptr && m_pSceneManager->RequestFocus(this);
}
