/*
 * Reads from a node whether its position and size changes may animate, both on by default, taking
 * the shared property first so that the two specific ones can override it.
 */
#include "layout/VuAnimatingLayoutConfig.h"

#include "scenetree/VuSceneNode.h"

VU_DEFINE_RTTI(CVUAnimatingLayoutConfig);

CVUAnimatingLayoutConfig::CVUAnimatingLayoutConfig() : m_bAnimatePosition(true), m_bAnimateSize(true) {}

CVUAnimatingLayoutConfig::~CVUAnimatingLayoutConfig() {}

void CVUAnimatingLayoutConfig::ConfigureFrom(const CVUSceneNode* node)
{
    CVULayoutConfig::ConfigureFrom(node);
    if (node == nullptr)
    {
        return;
    }
    CVUString value;
    if (node->GetProperty("layout-animations", &value))
    {
        // With layout-animations false and animate-size true, position ends false and size true.
        m_bAnimatePosition = ParseBooleanValue(value);
        m_bAnimateSize = m_bAnimatePosition;
    }
    if (node->GetProperty("animate-position", &value))
    {
        m_bAnimatePosition = ParseBooleanValue(value);
    }
    if (node->GetProperty("animate-size", &value))
    {
        m_bAnimateSize = ParseBooleanValue(value);
    }
}
