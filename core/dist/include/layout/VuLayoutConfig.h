#ifndef VULAYOUTCONFIG_H
#define VULAYOUTCONFIG_H

#include "smartptr/VuRtti.h"
#include "utility/VuString.h"

class CVUSceneNode;

// The layout settings of one child, read from its string properties. So far it
// holds the layoutable flag.
class CVULayoutConfig
{
    VU_DECLARE_RTTI(CVULayoutConfig, void, VU_RTTI_INSTANTIABLE)

public:
    CVULayoutConfig();
    virtual ~CVULayoutConfig();

    // Reads the node's properties ("layoutable" so far).
    virtual void ConfigureFrom(const CVUSceneNode* node);

    bool IsLayoutable() const { return m_bLayoutable; }
    void SetLayoutable(bool layoutable) { m_bLayoutable = layoutable; }

    // CVUString::ToBool; an unreadable text logs a warning and gives false.
    static bool ParseBooleanValue(const CVUString& text);

private:
    bool m_bLayoutable;
};

#endif
