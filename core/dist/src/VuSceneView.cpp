#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUSceneView);

CVUSceneView::CVUSceneView()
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
