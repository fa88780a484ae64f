#ifndef VULAYOUT_H
#define VULAYOUT_H

#include <glm/vec3.hpp>

#include "scenetree/VuSceneNode.h"
#include "smartptr/VuRtti.h"

// Abstract base of the layouts that measure and arrange a view's children.
// So far it holds the registration of the layout classes and the two static
// functions plain scene nodes use to size themselves.
class CVULayout
{
    VU_DECLARE_RTTI(CVULayout, void, VU_RTTI_NON_INSTANTIABLE)

public:
    virtual ~CVULayout();

    // Keeps every creatable layout class registered (none yet).
    static void RegisterAllLayouts();

    // The node's default measured size: its own size until layout
    // constraints exist.
    static glm::vec3 GetDefaultSize(const CVUSceneNode* node, const CVUSceneNode::MeasureSpec& width,
                                    const CVUSceneNode::MeasureSpec& height, const CVUSceneNode::MeasureSpec& depth);

    // False when the node's own visible flag is clear; else its configuration's
    // layoutable flag when it has one (never created here); true without one.
    static bool IsLayoutable(const CVUSceneNode* node);

protected:
    CVULayout();
};

#endif
