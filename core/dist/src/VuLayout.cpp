/*
 * Ties a layout to one scene node and works out default sizes for nodes from their constraints and
 * measure specs. AttachTo records the node, and DetachFromNode clears the layout data of its
 * children before letting it go. The measuring and child-change methods do nothing at this level.
 */
#include "layout/VuLayout.h"

#include <algorithm>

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
    // Attaching again to the same node is accepted; moving to another node needs DetachFromNode
    // first.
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
    // The children are reached through m_pNode, so their config and state are dropped before it is
    // cleared.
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

glm::vec3 CVULayout::GetDefaultSize(const CVUSceneNode* node, const CVUSceneNode::MeasureSpec& width,
                                    const CVUSceneNode::MeasureSpec& height, const CVUSceneNode::MeasureSpec& depth)
{
    if (node == nullptr)
    {
        return glm::vec3(0.0f);
    }
    const CVULayoutConfig* config = node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING);
    // A node without a config is sized with the shared default constraints.
    const CVULayoutConfig::SizeConstraints& constraints =
        config != nullptr ? config->GetSizeConstraints() : CVULayoutConfig::SizeConstraints::defaultInstance;
    const glm::vec3& size = node->GetSize();
    return glm::vec3(CalculateDimension(width, constraints.width, size.x),
                     CalculateDimension(height, constraints.height, size.y),
                     CalculateDimension(depth, constraints.depth, size.z));
}

float CVULayout::CalculateDimension(const CVUSceneNode::MeasureSpec& spec,
                                    const CVULayoutConfig::SizeConstraint& constraint, float size)
{
    // A negative value, minimum or maximum counts as not set. With value 40 and neither fill nor
    // limits, a spec that is not EXACTLY gives 40.
    float result = constraint.value >= 0.0f ? constraint.value : size;
    const bool hasMinimum = constraint.minimum >= 0.0f;
    const bool hasMaximum = constraint.maximum >= 0.0f;
    if (constraint.fill || hasMinimum || hasMaximum || spec.m_eMode == CVUSceneNode::MEASURE_MODE_EXACTLY)
    {
        // An undefined spec has no size to offer, so fill gives 0 and otherwise the value or node
        // size goes on to the limits: value 40 with minimum 50 gives 50. In the other modes the
        // spec's size replaces it.
        if (spec.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED)
        {
            if (constraint.fill)
            {
                result = 0.0f;
            }
        }
        else
        {
            result = spec.m_fSize;
        }
        if (hasMinimum)
        {
            result = std::max(constraint.minimum, result);
        }
        // The maximum is applied last and so wins a conflict: minimum 50 with maximum 30 gives 30.
        if (hasMaximum)
        {
            result = std::min(constraint.maximum, result);
        }
    }
    return result;
}

bool CVULayout::IsLayoutable(const CVUSceneNode* node)
{
    if (node == nullptr || !node->IsVisible())
    {
        return false;
    }
    const CVULayoutConfig* config = node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING);
    // A visible node without a config takes part in layout; it needs a config to opt out.
    return config == nullptr || config->IsLayoutable();
}
