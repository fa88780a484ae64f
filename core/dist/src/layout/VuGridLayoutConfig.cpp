/*
 * Reads how many cells a child takes in a grid from its scene node's text properties, running the
 * inherited configuration first and then storing a width and a height of at least 1.
 */
#include "layout/VuGridLayoutConfig.h"

#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"

VU_DEFINE_RTTI(CVUGridLayoutConfig);

namespace
{
const char* const LOG_TAG = "CVUGridLayoutConfig";

// The span in the property, or 1 with the error line when it is absent
// from the text, unreadable or below 1.
VU_UINT32 ReadSpan(const CVUSceneNode* node, const char* name, const char* message, VU_UINT32 current)
{
    // A node without the property keeps the span it already had, and no error is logged.
    CVUString value;
    if (!node->GetProperty(name, &value))
    {
        return current;
    }
    const CVUString text = value.ToLowerInvariant();
    bool error = false;
    // Parsing in 64 bits lets an oversized number be seen and clamped: 5000000000 becomes
    // 4294967295, while 0 is logged and becomes 1.
    const long long number = text.ToValue<long long>(&error);
    if (error || number < 1)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, message, text.GetData());
        return 1;
    }
    return number > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<VU_UINT32>(number);
}
}  // namespace

CVUGridLayoutConfig::CVUGridLayoutConfig() : m_uCellWidth(1), m_uCellHeight(1) {}

CVUGridLayoutConfig::~CVUGridLayoutConfig() {}

void CVUGridLayoutConfig::ConfigureFrom(const CVUSceneNode* node)
{
    CVUAnimatingLayoutConfig::ConfigureFrom(node);
    if (node == nullptr)
    {
        return;
    }
    m_uCellWidth = ReadSpan(node, "cell-width", "Invalid cell width [%s] -- defaulting to 1.", m_uCellWidth);
    m_uCellHeight = ReadSpan(node, "cell-height", "Invalid cell height [%s] -- defaulting to 1.", m_uCellHeight);
}
