#ifndef VULAYOUT_H
#define VULAYOUT_H

#include <glm/vec3.hpp>

#include "layout/VuLayoutConfig.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuRtti.h"

// Abstract base of the layouts that measure and arrange a view's children.
// So far the registration of the layout classes, the two static functions
// plain scene nodes use to size themselves, and what a view calls on its
// layout: attaching, detaching, the positioning mode, the two passes and the
// child notifications (which do nothing in the base).
class CVULayout
{
    VU_DECLARE_RTTI(CVULayout, void, VU_RTTI_NON_INSTANTIABLE)

public:
    // 0: child positions are set directly; 1: they are left to the view's In
    // and Out timelines whenever those take them.
    enum POSITIONING_MODE
    {
        POSITIONING_MODE_DIRECT = 0,
        POSITIONING_MODE_TIMELINES = 1
    };

    virtual ~CVULayout();

    // Becomes the node's layout; an error and no change when another node is
    // attached already.
    virtual void AttachTo(CVUSceneNode* node);
    // Clears every child's layout configuration and state and forgets the node.
    virtual void DetachFromNode();
    CVUSceneNode* GetAttachedNode() const { return m_pNode; }

    void SetPositioningMode(POSITIONING_MODE mode) { m_ePositioningMode = mode; }
    POSITIONING_MODE GetPositioningMode() const { return m_ePositioningMode; }

    virtual void Measure(const CVUSceneNode::MeasureSpec& width, const CVUSceneNode::MeasureSpec& height,
                         const CVUSceneNode::MeasureSpec& depth);
    virtual void ApplyMeasurements();
    virtual void ChildAdded(CVUSceneNode* child);
    virtual void ChildRemoved(CVUSceneNode* child);
    virtual void ChildVisibilityChanged(CVUSceneNode* child);

    // Keeps every creatable layout class registered (none yet).
    static void RegisterAllLayouts();

    // The node's default measured size: per axis, CalculateDimension of the
    // axis's spec and size constraint (those of the node's configuration, or
    // unset ones when it has none) with the node's own size.
    static glm::vec3 GetDefaultSize(const CVUSceneNode* node, const CVUSceneNode::MeasureSpec& width,
                                    const CVUSceneNode::MeasureSpec& height, const CVUSceneNode::MeasureSpec& depth);

    // One dimension: the constraint's value when set, else size. With fill,
    // a minimum or a maximum set, or an exact spec, the spec's size replaces it
    // (an undefined spec gives 0 with fill and leaves it otherwise), then the
    // minimum and maximum clamp. Otherwise (no fill, no bounds, up-to or
    // undefined spec) the value or size stays.
    static float CalculateDimension(const CVUSceneNode::MeasureSpec& spec,
                                    const CVULayoutConfig::SizeConstraint& constraint, float size);

    // False when the node's own visible flag is clear; else its configuration's
    // layoutable flag when it has one (never created here); true without one.
    static bool IsLayoutable(const CVUSceneNode* node);

protected:
    CVULayout();

private:
    CVULayout(const CVULayout&) = delete;
    CVULayout& operator=(const CVULayout&) = delete;

    CVUSceneNode* m_pNode;
    POSITIONING_MODE m_ePositioningMode;
};

#endif
