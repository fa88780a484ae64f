#include "layout/VuLayout.h"

#include "layout/VuLayoutConfig.h"

VU_DEFINE_RTTI(CVULayout);

CVULayout::CVULayout() {}

CVULayout::~CVULayout() {}

void CVULayout::RegisterAllLayouts() {}

glm::vec3 CVULayout::GetDefaultSize(const CVUSceneNode* node, const CVUSceneNode::MeasureSpec&,
                                    const CVUSceneNode::MeasureSpec&, const CVUSceneNode::MeasureSpec&)
{
    return node != nullptr ? node->GetSize() : glm::vec3(0.0f);
}

bool CVULayout::IsLayoutable(const CVUSceneNode* node)
{
    if (node == nullptr || !node->IsVisible())
    {
        return false;
    }
    const CVULayoutConfig* config = node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING);
    return config == nullptr || config->IsLayoutable();
}
