#ifndef VULAYOUTCONFIG_H
#define VULAYOUTCONFIG_H

#include "smartptr/VuRtti.h"
#include "utility/VuString.h"

class CVUSceneNode;

// The layout settings of one child, read from its string properties. So far it
// holds the layoutable flag and the size constraints.
class CVULayoutConfig
{
    VU_DECLARE_RTTI(CVULayoutConfig, void, VU_RTTI_INSTANTIABLE)

public:
    // One axis of a child's size rule. A minimum, value or maximum counts as
    // set when it is 0 or more (-1 means unset).
    struct SizeConstraint
    {
        SizeConstraint() : minimum(-1.0f), value(-1.0f), maximum(-1.0f), fill(false), fit(false) {}

        float minimum;
        float value;
        float maximum;
        // Take the space the parent offers on this axis.
        bool fill;
        // Size to the content on this axis.
        bool fit;
    };

    struct SizeConstraints
    {
        SizeConstraint width;
        SizeConstraint height;
        SizeConstraint depth;

        // All three unset.
        static const SizeConstraints defaultInstance;
    };

    CVULayoutConfig();
    virtual ~CVULayoutConfig();

    // Reads the node's properties ("layoutable" so far).
    virtual void ConfigureFrom(const CVUSceneNode* node);

    bool IsLayoutable() const { return m_bLayoutable; }
    void SetLayoutable(bool layoutable) { m_bLayoutable = layoutable; }
    const SizeConstraints& GetSizeConstraints() const { return m_SizeConstraints; }
    void SetSizeConstraints(const SizeConstraints& constraints) { m_SizeConstraints = constraints; }

    // CVUString::ToBool; an unreadable text logs a warning and gives false.
    static bool ParseBooleanValue(const CVUString& text);

private:
    bool m_bLayoutable;
    SizeConstraints m_SizeConstraints;
};

#endif
