/*
 * Moves and resizes a layout's children either at once or through property animations, one for
 * each axis. Configure reads the two durations and the easing from the attached view;
 * ApplyPosition and ApplySize then ask ShouldAnimate which way to go for the child. Animations are
 * off for the first pass, and for children just added or changed in visibility, until
 * OnMeasurementsApplied lifts both bans. The layout owns its time interpolator and lends it to
 * running animations, so these are stopped before it is deleted.
 */
#include "layout/VuAnimatingLayout.h"

#include <cmath>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuTimeInterpolator.h"
#include "layout/VuAnimatingLayoutConfig.h"
#include "logging/VuLog.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUAnimatingLayout);

namespace
{
const char* const LOG_TAG = "CVUAnimatingLayout";

// Indexed by axis with the same index as the glm::vec3 components, so the entries here and in
// SIZE_PROPERTIES must stay in x, y, z order.
const VU_NODE_PROPERTY_TYPE POSITION_PROPERTIES[] = {VU_NODE_PROPERTY_POSITION_X, VU_NODE_PROPERTY_POSITION_Y,
                                                     VU_NODE_PROPERTY_POSITION_Z};
const VU_NODE_PROPERTY_TYPE SIZE_PROPERTIES[] = {VU_NODE_PROPERTY_SIZE_X, VU_NODE_PROPERTY_SIZE_Y,
                                                 VU_NODE_PROPERTY_SIZE_Z};

// The child's animating configuration; null (the default settings) when it
// carries another kind.
const CVUAnimatingLayoutConfig* AnimatingConfigOf(const CVUSceneNode* child)
{
    return VuDynamicCast<const CVUAnimatingLayoutConfig>(
        child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
}
}  // namespace

// Both times start at 0, which ShouldAnimate takes as "do not animate", so a layout given no times
// places its children directly.
CVUAnimatingLayout::CVUAnimatingLayout()
    : m_uMovingTimeMs(0),
      m_uSizingTimeMs(0),
      m_pTimeInterpolator(nullptr),
      m_bAnimationsDisabledOnNextLayout(true),
      m_sChildrenWithAnimationsDisabled()
{
}

CVUAnimatingLayout::~CVUAnimatingLayout()
{
    if (m_pTimeInterpolator != nullptr)
    {
        // Must come before the delete: the children's animations were started with this pointer.
        StopAllChildAnimations();
        delete m_pTimeInterpolator;
    }
}

void CVUAnimatingLayout::DetachFromNode()
{
    // With no interpolator of its own the layout lends nothing to the animations, so they may run
    // on after the detach.
    if (m_pTimeInterpolator != nullptr)
    {
        StopAllChildAnimations();
    }
    m_sChildrenWithAnimationsDisabled.clear();
    CVULayout::DetachFromNode();
}

void CVUAnimatingLayout::Configure()
{
    CVULayout::Configure();
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    CVUString value;
    if (view->GetProperty("move-time", &value))
    {
        // An absent property leaves the time as it was. Lower-casing first makes the case of the
        // text irrelevant.
        m_uMovingTimeMs = CVULayoutConfig::ParseTimeValue(value.ToLowerInvariant());
    }
    if (view->GetProperty("size-time", &value))
    {
        m_uSizingTimeMs = CVULayoutConfig::ParseTimeValue(value.ToLowerInvariant());
    }
    if (view->GetProperty("time-interpolator", &value))
    {
        CVUTimeInterpolator* interpolator = VuRTTINew<CVUTimeInterpolator>(value);
        if (interpolator != nullptr)
        {
            // Ownership passes to the layout, which deletes the interpolator when it is replaced
            // or the layout ends.
            SetTimeInterpolator(interpolator);
        }
        else
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                   "Could not locate time interpolator class with name [%s] -- the default time interpolator will "
                   "be used.",
                   value.GetData());
        }
    }
}

// ---- Children -----------------------------------------------------------------

void CVUAnimatingLayout::ChildAdded(CVUSceneNode* child)
{
    CVULayout::ChildAdded(child);
    // A new child takes its first position and size directly instead of travelling from whatever
    // it had before.
    DisableAnimationsOnNextLayoutFor(child, true);
}

void CVUAnimatingLayout::ChildRemoved(CVUSceneNode* child)
{
    // A removed child may outlive the layout: its moves must not keep the
    // layout's own easing.
    if (child != nullptr && m_pTimeInterpolator != nullptr)
    {
        StopChildAnimations(child);
    }
    // The set holds bare pointers, so a removed child must leave it even if no pass has run since
    // it was added.
    m_sChildrenWithAnimationsDisabled.erase(child);
}

void CVUAnimatingLayout::ChildVisibilityChanged(CVUSceneNode* child)
{
    DisableAnimationsOnNextLayoutFor(child, true);
}

void CVUAnimatingLayout::DisableAnimationsOnNextLayoutFor(CVUSceneNode* child, bool disable)
{
    if (disable)
    {
        m_sChildrenWithAnimationsDisabled.insert(child);
    }
    else
    {
        m_sChildrenWithAnimationsDisabled.erase(child);
    }
}

void CVUAnimatingLayout::OnMeasurementsApplied()
{
    // A whole pass has now placed the children, so both kinds of ban end together and the next
    // change can animate.
    m_bAnimationsDisabledOnNextLayout = false;
    m_sChildrenWithAnimationsDisabled.clear();
}

const CVURuntimeTypeInfo& CVUAnimatingLayout::GetLayoutConfigType() const
{
    return CVUAnimatingLayoutConfig::GetClassTypeInfo();
}

// ---- Animation ----------------------------------------------------------------

bool CVUAnimatingLayout::ShouldAnimate(const CVUSceneNode* child, VU_UINT32 timeMs, bool position) const
{
    if (timeMs == 0 || m_bAnimationsDisabledOnNextLayout || child == nullptr)
    {
        return false;
    }
    // The position flag picks which of the two switches of the configuration counts. A child
    // without an animating configuration passes this test.
    const CVUAnimatingLayoutConfig* config = AnimatingConfigOf(child);
    if (config != nullptr && !(position ? config->IsUsingAnimatedPosition() : config->IsUsingAnimatedSize()))
    {
        return false;
    }
    return m_sChildrenWithAnimationsDisabled.find(child) == m_sChildrenWithAnimationsDisabled.end();
}

bool CVUAnimatingLayout::ShouldAnimatePositionFor(const CVUSceneNode* child) const
{
    return ShouldAnimate(child, m_uMovingTimeMs, true);
}

bool CVUAnimatingLayout::ShouldAnimateSizeFor(const CVUSceneNode* child) const
{
    return ShouldAnimate(child, m_uSizingTimeMs, false);
}

void CVUAnimatingLayout::ApplyPosition(CVUSceneNode* child, const glm::vec3& position)
{
    bool apply = true;
    CVUSceneView* view = GetAttachedNode();
    const bool timelineMode = GetPositioningMode() == POSITIONING_MODE_TIMELINE;
    if (view != nullptr)
    {
        CVUAbstractTimeline* in = view->GetInTimeline();
        // The timeline call stands before the mode test on purpose: both timelines learn the new
        // position in every mode. In timeline mode a call that returns true also takes over the
        // placement, and the child is not moved below. If neither does, the child is placed as
        // usual.
        if (in != nullptr && in->SetTargetPositions(child, position) && timelineMode)
        {
            apply = false;
        }
        CVUAbstractTimeline* out = view->GetOutTimeline();
        if (out != nullptr && out->SetSourcePositions(child, position) && timelineMode)
        {
            apply = false;
        }
    }
    if (!apply)
    {
        return;
    }
    if (ShouldAnimatePositionFor(child))
    {
        // Starting from the present value lets a new target take over in the middle of a move.
        // Going from (0, 5, 0) to (10, 5, 0) starts an animation on x and stops those on y and z.
        const glm::vec3 current = child->GetPosition();
        for (int axis = 0; axis < 3; ++axis)
        {
            // An axis already at its target needs no animation (and a running
            // one towards somewhere else stops there).
            if (current[axis] == position[axis])
                child->StopPropertyAnimation(POSITION_PROPERTIES[axis]);
            else
                child->StartPropertyAnimation(POSITION_PROPERTIES[axis], current[axis], position[axis],
                                              m_uMovingTimeMs, m_pTimeInterpolator, false);
        }
    }
    else
    {
        child->SetPosition(position);
    }
}

void CVUAnimatingLayout::ApplySize(CVUSceneNode* child, const glm::vec3& size)
{
    if (ShouldAnimateSizeFor(child))
    {
        const glm::vec3 current = child->GetSize();
        for (int axis = 0; axis < 3; ++axis)
        {
            // The comparison is exact, so even the smallest difference starts an animation.
            if (current[axis] == size[axis])
                child->StopPropertyAnimation(SIZE_PROPERTIES[axis]);
            else
                child->StartPropertyAnimation(SIZE_PROPERTIES[axis], current[axis], size[axis], m_uSizingTimeMs,
                                              m_pTimeInterpolator, false);
        }
    }
    else
    {
        child->SetSize(size, false);
    }
}

void CVUAnimatingLayout::SetTimeInterpolator(CVUTimeInterpolator* interpolator)
{
    // Handing in the pointer already held must change nothing: without the second test it would be
    // deleted and then kept. For a different one, the animations using the old easing end first.
    if (m_pTimeInterpolator != nullptr && m_pTimeInterpolator != interpolator)
    {
        StopAllChildAnimations();
        delete m_pTimeInterpolator;
    }
    m_pTimeInterpolator = interpolator;
}

void CVUAnimatingLayout::StopChildAnimations(CVUSceneNode* child) const
{
    // All six, whatever the times are now: a move started before the times
    // were changed may still be running with the easing that goes away.
    for (int axis = 0; axis < 3; ++axis)
    {
        child->StopPropertyAnimation(POSITION_PROPERTIES[axis]);
        child->StopPropertyAnimation(SIZE_PROPERTIES[axis]);
    }
}

void CVUAnimatingLayout::StopAllChildAnimations() const
{
    const unsigned int count = GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        StopChildAnimations(GetChild(i));
    }
}
