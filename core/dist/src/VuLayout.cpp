#include "layout/VuLayout.h"

#include "layout/VuLayoutConfig.h"
#include "layout/VuLayoutState.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVULayout);

namespace
{
const char* const LOG_TAG = "CVULayout";
}  // namespace

CVULayout::CVULayout() : m_pNode(nullptr), m_ePositioningMode(POSITIONING_MODE_DIRECT) {}

void CVULayout::AttachTo(CVUSceneNode* node)
{
    if (m_pNode != nullptr && m_pNode != node)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The layout is already attached to another node.");
        return;
    }
    m_pNode = node;
}

void CVULayout::DetachFromNode()
{
    if (m_pNode == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < m_pNode->GetChildCount(); ++i)
    {
        CVUSceneNode* child = m_pNode->GetChild(i);
        child->SetLayoutConfig(nullptr);
        child->SetLayoutState(nullptr);
    }
    m_pNode = nullptr;
}

void CVULayout::Measure(const CVUSceneNode::MeasureSpec&, const CVUSceneNode::MeasureSpec&,
                        const CVUSceneNode::MeasureSpec&)
{
}

void CVULayout::ApplyMeasurements() {}

void CVULayout::ChildAdded(CVUSceneNode*) {}

void CVULayout::ChildRemoved(CVUSceneNode*) {}

void CVULayout::ChildVisibilityChanged(CVUSceneNode*) {}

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
