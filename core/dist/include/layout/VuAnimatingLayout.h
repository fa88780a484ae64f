#ifndef VUANIMATINGLAYOUT_H
#define VUANIMATINGLAYOUT_H

#include <set>

#include "layout/VuLayout.h"
#include "utility/VuTypes.h"

class CVUTimeInterpolator;

// Base of the concrete layouts: children move and resize to their new boxes
// with property animations of a configurable duration and easing, and the
// laid-out positions are handed to the view's "In" and "Out" timelines, whose
// entry animation then ends at, and exit animation starts from, those places.
// The first pass after creation, children just added or whose visibility
// changed, and passes after DisableAnimationsOnNextLayout jump instead.
class CVUAnimatingLayout : public CVULayout
{
    VU_DECLARE_RTTI(CVUAnimatingLayout, CVULayout, VU_RTTI_NON_INSTANTIABLE)

public:
    // Stops the children's animations that use the layout's own easing
    // while still attached, then deletes it.
    virtual ~CVUAnimatingLayout();

    // Before the children lose their configurations, their running moves
    // that use the layout's own easing are stopped: the easing goes with the
    // layout.
    virtual void DetachFromNode() override;

    virtual void ChildAdded(CVUSceneNode* child) override;
    virtual void ChildRemoved(CVUSceneNode* child) override;
    virtual void ChildVisibilityChanged(CVUSceneNode* child) override;

    void SetMovingTime(VU_UINT32 ms) { m_uMovingTimeMs = ms; }
    VU_UINT32 GetMovingTimeMs() const { return m_uMovingTimeMs; }
    void SetSizingTime(VU_UINT32 ms) { m_uSizingTimeMs = ms; }
    VU_UINT32 GetSizingTimeMs() const { return m_uSizingTimeMs; }

    // Takes ownership. Replacing the easing by another object stops the
    // children's running position and size animations first (they use the
    // old one) and deletes the old one; the same object changes nothing.
    void SetTimeInterpolator(CVUTimeInterpolator* interpolator);
    // The layout's own easing; null means the quadratic ease-in-ease-out.
    CVUTimeInterpolator* GetTimeInterpolator() const { return m_pTimeInterpolator; }

    void DisableAnimationsOnNextLayout(bool disable) { m_bAnimationsDisabledOnNextLayout = disable; }
    void DisableAnimationsOnNextLayoutFor(CVUSceneNode* child, bool disable);

    bool ShouldAnimatePositionFor(const CVUSceneNode* child) const;
    bool ShouldAnimateSizeFor(const CVUSceneNode* child) const;

protected:
    CVUAnimatingLayout();

    // The base settings, then "move-time", "size-time" and
    // "time-interpolator".
    virtual void Configure() override;
    virtual void OnMeasurementsApplied() override;
    virtual const CVURuntimeTypeInfo& GetLayoutConfigType() const override;
    virtual void ApplyPosition(CVUSceneNode* child, const glm::vec3& position) override;
    virtual void ApplySize(CVUSceneNode* child, const glm::vec3& size) override;

private:
    // A time, animations not suppressed, and the child's flag (position or
    // size) set or the child without an animating configuration.
    bool ShouldAnimate(const CVUSceneNode* child, VU_UINT32 timeMs, bool position) const;
    // Stops the position and size animations of one child, or of every child.
    void StopChildAnimations(CVUSceneNode* child) const;
    void StopAllChildAnimations() const;

    VU_UINT32 m_uMovingTimeMs;
    VU_UINT32 m_uSizingTimeMs;
    CVUTimeInterpolator* m_pTimeInterpolator;
    bool m_bAnimationsDisabledOnNextLayout;
    std::set<const CVUSceneNode*> m_sChildrenWithAnimationsDisabled;
};

#endif
