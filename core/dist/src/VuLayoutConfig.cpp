/*
 * Holds a node's layout settings and reads the layoutable flag from the node's properties, with
 * ParseBooleanValue turning the text into a bool.
 */
#include "layout/VuLayoutConfig.h"

#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"

VU_DEFINE_RTTI(CVULayoutConfig);

// CVULayout::GetDefaultSize falls back on this instance for nodes without a config.
const CVULayoutConfig::SizeConstraints CVULayoutConfig::SizeConstraints::defaultInstance;

namespace
{
const char* const LOG_TAG = "CVULayoutConfig";
}

CVULayoutConfig::CVULayoutConfig() : m_bLayoutable(true), m_SizeConstraints() {}

CVULayoutConfig::~CVULayoutConfig() {}

void CVULayoutConfig::ConfigureFrom(const CVUSceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    CVUString value;
    // Without the property the flag keeps its current value, which is true after construction.
    if (node->GetProperty("layoutable", &value))
    {
        m_bLayoutable = ParseBooleanValue(value);
    }
}

bool CVULayoutConfig::ParseBooleanValue(const CVUString& text)
{
    bool error = false;
    const bool value = text.ToBool(&error);
    if (error)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Could not parse provided boolean value [%s] -- a value of 'false' will be assumed.", text.GetData());
        return false;
    }
    return value;
}
