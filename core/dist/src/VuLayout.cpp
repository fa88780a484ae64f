#include "layout/VuLayout.h"

#include <algorithm>

#include "layout/VuLayoutConfig.h"

VU_DEFINE_RTTI(CVULayout);

CVULayout::CVULayout() {}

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
    float result = constraint.value >= 0.0f ? constraint.value : size;
    const bool hasMinimum = constraint.minimum >= 0.0f;
    const bool hasMaximum = constraint.maximum >= 0.0f;
    if (constraint.fill || hasMinimum || hasMaximum || spec.m_eMode == CVUSceneNode::MEASURE_MODE_EXACTLY)
    {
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
    return config == nullptr || config->IsLayoutable();
}
