/*
 * Measures and arranges children along an axis chosen at compile time, so a single algorithm
 * serves rows, columns and depth stacks. LinearOnMeasure gives fixed children their space first,
 * shares the rest among those that fill, and then settles the size of the view. It leaves the
 * content length and child count in the layout, and LinearOnApplyMeasurements turns them into
 * positions. Children marked as background, and those not layoutable, take no space in the line.
 */
#ifndef VULINEARLAYOUTPRIV_H
#define VULINEARLAYOUTPRIV_H

#include <cmath>

#include <glm/common.hpp>

#include "layout/VuLinearLayout.h"
#include "layout/VuLayoutConfig.h"
#include "view/VuSceneView.h"

// Axis tags: the layout axis and the two cross axes as vector components.
struct Width
{
    static const int DIR = 0;
    static const int ALT1 = 1;
    static const int ALT2 = 2;
    // Names the two dimensions across the line, to which the final remeasuring of filling children
    // is restricted. The cast is needed because combining enumerators with | yields an integer.
    static const CVULayout::DIMENSIONS NON_LAYOUT = CVULayout::DIMENSIONS(CVULayout::DIMENSION_HEIGHT | CVULayout::DIMENSION_DEPTH);
};
struct Height
{
    static const int DIR = 1;
    static const int ALT1 = 0;
    static const int ALT2 = 2;
    static const CVULayout::DIMENSIONS NON_LAYOUT = CVULayout::DIMENSIONS(CVULayout::DIMENSION_WIDTH | CVULayout::DIMENSION_DEPTH);
};
struct Depth
{
    static const int DIR = 2;
    static const int ALT1 = 0;
    static const int ALT2 = 1;
    static const CVULayout::DIMENSIONS NON_LAYOUT = CVULayout::DIMENSIONS(CVULayout::DIMENSION_WIDTH | CVULayout::DIMENSION_HEIGHT);
};

// The measuring and arranging steps of the linear layout, written once for
// the three axis tags. Measuring allocates nothing.
class CVULinearLayout::CVULinearLayoutPriv
{
public:
    typedef CVUSceneNode::MeasureSpec MeasureSpec;
    typedef CVULayoutConfig::SizeConstraint SizeConstraint;
    typedef CVULayoutConfig::SizeConstraints SizeConstraints;

    // Lengths closer to each other, or to zero, than this count as equal.
    static constexpr float EPSILON = 1.1920929e-07f;

    explicit CVULinearLayoutPriv(CVULinearLayout* layout) : m_pLayout(layout) {}

    // The non-const overload returns a reference, so Dir<A>(v) can be assigned to; the const one
    // returns a copy. The Alt pairs below follow the same pattern.
    template <typename A> static float& Dir(glm::vec3& v) { return v[A::DIR]; }
    template <typename A> static float Dir(const glm::vec3& v) { return v[A::DIR]; }
    template <typename A> static float& Alt1(glm::vec3& v) { return v[A::ALT1]; }
    template <typename A> static float Alt1(const glm::vec3& v) { return v[A::ALT1]; }
    template <typename A> static float& Alt2(glm::vec3& v) { return v[A::ALT2]; }
    template <typename A> static float Alt2(const glm::vec3& v) { return v[A::ALT2]; }

    // Uses the same numbering as the vector components: 0 is width, 1 is height and anything else
    // is depth.
    static const SizeConstraint& Pick(const SizeConstraints& c, int axis)
    {
        return axis == 0 ? c.width : (axis == 1 ? c.height : c.depth);
    }
    template <typename A> static const SizeConstraint& Dir(const SizeConstraints& c) { return Pick(c, A::DIR); }
    template <typename A> static const SizeConstraint& Alt1(const SizeConstraints& c) { return Pick(c, A::ALT1); }
    template <typename A> static const SizeConstraint& Alt2(const SizeConstraints& c) { return Pick(c, A::ALT2); }

    // Returns one of the caller's own pointers, so changes made through the result reach the
    // caller's MeasureSpec.
    template <typename A> static MeasureSpec* Spec(MeasureSpec* width, MeasureSpec* height, MeasureSpec* depth)
    {
        return A::DIR == 0 ? width : (A::DIR == 1 ? height : depth);
    }

    template <typename A> static CVULayout::DIMENSIONS GetNonLayoutDimensions() { return A::NON_LAYOUT; }

    static bool IsZero(float value) { return std::fabs(value) < EPSILON; }

    // Decides whether a child is too empty to take up space. Zero length along the line always
    // counts, but zero across it is ignored for a child that fills that axis, because its cross
    // size may be settled only by the remeasuring at the end.
    template <typename A> static bool HasZeroComponent(const glm::vec3& size, const SizeConstraints& constraints)
    {
        return IsZero(Dir<A>(size)) || (!Alt1<A>(constraints).fill && IsZero(Alt1<A>(size))) ||
               (!Alt2<A>(constraints).fill && IsZero(Alt2<A>(size)));
    }

    // The cross-axis MeasureSpecs become undefined where the view fits its content;
    // the layout-axis MeasureSpec is never replaced.
    template <typename A> bool LinearUpdateMeasureSpecsForFitContent(MeasureSpec* width, MeasureSpec* height,
                                                                     MeasureSpec* depth) const
    {
        return CVULayout::UpdateMeasureSpecsForFitContent(m_pLayout->GetAttachedNode(), A::DIR == 0 ? nullptr : width,
                                                          A::DIR == 1 ? nullptr : height,
                                                          A::DIR == 2 ? nullptr : depth);
    }

    template <typename A> void LinearOnMeasure(const MeasureSpec& width, const MeasureSpec& height,
                                               const MeasureSpec& depth);
    template <typename A> void LinearOnApplyMeasurements();

private:
    // Only ever raises the cross size to the largest child plus margin. When children may have
    // shrunk, the caller must reset both components to 0 first.
    template <typename A> static void RaiseCross(glm::vec3& content, const glm::vec3& adjusted, const glm::vec3& margin)
    {
        Alt1<A>(content) = glm::max(Alt1<A>(content), Alt1<A>(adjusted) + Alt1<A>(margin));
        Alt2<A>(content) = glm::max(Alt2<A>(content), Alt2<A>(adjusted) + Alt2<A>(margin));
    }

    // Counted children are the ones that take part in the line. config is dereferenced for
    // layoutable children, so it must not be null.
    bool IsCounted(const CVUSceneNode* child, const CVULayoutConfig* config) const
    {
        return CVULayout::IsLayoutable(child) && !config->IsBackground();
    }

    // Not owned. The layout deletes this object in its own destructor and therefore outlives it.
    CVULinearLayout* m_pLayout;
};

// Works in up to three passes: measure the fixed children, divide what remains among the filling
// ones, then offer them any space still left over. Afterwards the view gets its size, and children
// that depend on that size are measured last.
template <typename A>
void CVULinearLayout::CVULinearLayoutPriv::LinearOnMeasure(const MeasureSpec& width, const MeasureSpec& height,
                                                           const MeasureSpec& depth)
{
    CVULinearLayout* layout = m_pLayout;
    CVUSceneView* view = layout->GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    glm::vec3 size = CVULayout::GetDefaultSize(view, width, height, depth);
    MeasureSpec childWidth = MeasureSpec::CreateUpToSpec(size.x);
    MeasureSpec childHeight = MeasureSpec::CreateUpToSpec(size.y);
    MeasureSpec childDepth = MeasureSpec::CreateUpToSpec(size.z);
    const bool fitCross = LinearUpdateMeasureSpecsForFitContent<A>(&childWidth, &childHeight, &childDepth);
    // This is a reference to one of the three specs above, so every change to its size alters what
    // the next child is offered along the line.
    MeasureSpec& axisSpec = *Spec<A>(&childWidth, &childHeight, &childDepth);

    const float spacing = layout->m_fSpacing;
    const CVULayout::Padding& padding = layout->GetPadding();
    glm::vec3 content(0.0f);
    // Starting one spacing short lets each sized child add its length plus one spacing: two
    // children of 30 with spacing 10 give -10 + 40 + 40 = 70, with a single gap.
    Dir<A>(content) = -spacing;
    // The matching correction for the available size. With 100 available and spacing 10 it becomes
    // 110, and the first child brings it back to 100, so n counted children reserve n - 1 gaps.
    axisSpec.m_fSize += spacing;
    VU_UINT32 counted = 0;
    VU_UINT32 fillCount = 0;
    bool background = false;
    bool crossFill = false;

    const unsigned int count = layout->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        CVUSceneNode* child = layout->GetChild(i);
        const CVULayoutConfig* config = CVULayout::GetConfigOf(child);
        if (IsCounted(child, config))
        {
            const SizeConstraints& constraints = config->GetSizeConstraints();
            if (Alt1<A>(constraints).fill || Alt2<A>(constraints).fill)
            {
                crossFill = true;
            }
            ++counted;
            axisSpec.m_fSize -= spacing;
            if (Dir<A>(constraints).fill)
            {
                // A filling child is only counted now, with its gap reserved; its length depends
                // on what all the fixed children leave.
                ++fillCount;
                continue;
            }
            CVULayout::MeasureChildWithMargins(child, childWidth, childHeight, childDepth, padding);
            const glm::vec3 adjusted = CVULayout::GetAdjustedMeasuredSize(child);
            // An empty fixed child gives back its place in the count and its spacing, so it leaves
            // no double gap.
            if (HasZeroComponent<A>(adjusted, constraints))
            {
                --counted;
                axisSpec.m_fSize += spacing;
            }
            else
            {
                const glm::vec3 margin = config->GetMargin().GetTotal();
                const float length = Dir<A>(adjusted) + Dir<A>(margin);
                axisSpec.m_fSize -= length;
                Dir<A>(content) += length + spacing;
                RaiseCross<A>(content, adjusted, margin);
            }
        }
        else if (config->IsBackground())
        {
            // Background children wait until the size of the view is known.
            background = true;
        }
        else
        {
            // A child that is not layoutable is still measured, but it changes neither the content
            // size nor the space left.
            CVULayout::MeasureChildWithMargins(child, childWidth, childHeight, childDepth, padding);
        }
    }

    if (fillCount > 0)
    {
        float remaining = axisSpec.m_fSize;
        VU_UINT32 left = fillCount;
        for (unsigned int i = 0; i < count; ++i)
        {
            CVUSceneNode* child = layout->GetChild(i);
            const CVULayoutConfig* config = CVULayout::GetConfigOf(child);
            if (!IsCounted(child, config) || !Dir<A>(config->GetSizeConstraints()).fill)
            {
                continue;
            }
            // The share is worked out anew for each child, so space one child declines goes to
            // those after it. With 90 left and three children, a first child that stops at 10
            // leaves 80, and the other two get 40 each.
            axisSpec.m_fSize = remaining / static_cast<float>(left);
            CVULayout::MeasureChildWithMargins(child, childWidth, childHeight, childDepth, padding);
            --left;
            const glm::vec3 adjusted = CVULayout::GetAdjustedMeasuredSize(child);
            if (!HasZeroComponent<A>(adjusted, config->GetSizeConstraints()))
            {
                const glm::vec3 margin = config->GetMargin().GetTotal();
                const float length = Dir<A>(adjusted) + Dir<A>(margin);
                remaining -= length;
                Dir<A>(content) += length + spacing;
                RaiseCross<A>(content, adjusted, margin);
            }
        }

        // Space can remain when a later child stopped at its maximum after earlier ones had taken
        // their equal share. A single filling child was already offered everything, so it needs no
        // second round.
        if (fillCount > 1 && remaining > EPSILON)
        {
            bool changed = false;
            for (unsigned int i = 0; i < count && remaining > EPSILON; ++i)
            {
                CVUSceneNode* child = layout->GetChild(i);
                const CVULayoutConfig* config = CVULayout::GetConfigOf(child);
                if (!IsCounted(child, config))
                {
                    continue;
                }
                const SizeConstraints& constraints = config->GetSizeConstraints();
                const SizeConstraint& along = Dir<A>(constraints);
                // A child already at its maximum cannot grow, so measuring it again would gain
                // nothing. A negative maximum means no limit.
                if (!along.fill ||
                    (along.maximum >= 0.0f && std::fabs(along.maximum - Dir<A>(child->GetMeasuredSize())) < EPSILON))
                {
                    continue;
                }
                const float marginLength = Dir<A>(config->GetMargin().GetTotal());
                const glm::vec3 before = CVULayout::GetAdjustedMeasuredSize(child);
                if (!HasZeroComponent<A>(before, constraints))
                {
                    // Puts the child's old length back before offering it everything. With 100 for
                    // two children, the first takes 50 and the second stops at 20, leaving 30; the
                    // first is then offered 30 + 50 = 80. The spacing stays in content, because
                    // the child keeps its gap.
                    remaining += Dir<A>(before) + marginLength;
                    Dir<A>(content) -= Dir<A>(before) + marginLength;
                }
                axisSpec.m_fSize = remaining;
                CVULayout::MeasureChildWithMargins(child, childWidth, childHeight, childDepth, padding);
                const glm::vec3 after = CVULayout::GetAdjustedMeasuredSize(child);
                if (!HasZeroComponent<A>(after, constraints))
                {
                    remaining -= Dir<A>(after) + marginLength;
                    Dir<A>(content) += Dir<A>(after) + marginLength;
                    changed = true;
                }
            }
            if (changed)
            {
                // New lengths can change cross sizes, and RaiseCross cannot lower a maximum, so
                // both are rebuilt from all sized children.
                Alt1<A>(content) = 0.0f;
                Alt2<A>(content) = 0.0f;
                for (unsigned int i = 0; i < count; ++i)
                {
                    CVUSceneNode* child = layout->GetChild(i);
                    const CVULayoutConfig* config = CVULayout::GetConfigOf(child);
                    const glm::vec3 adjusted = CVULayout::GetAdjustedMeasuredSize(child);
                    if (IsCounted(child, config) && !HasZeroComponent<A>(adjusted, config->GetSizeConstraints()))
                    {
                        RaiseCross<A>(content, adjusted, config->GetMargin().GetTotal());
                    }
                }
            }
        }
    }

    // With nothing counted the length is still the starting value of -spacing, which must not
    // reach the view size or the arranging step.
    if (counted == 0)
    {
        Dir<A>(content) = 0.0f;
    }
    CVULayout::UpdateMeasuredSizeForFitContent(view, &size, content, padding);
    view->SetMeasuredSize(size);
    // Kept for LinearOnApplyMeasurements. The length includes margins and gaps but not the padding
    // of the view.
    layout->m_fContentLength = Dir<A>(content);
    layout->m_uCountedChildren = counted;
    if (background)
    {
        CVULayout::MeasureBackgroundChildren(view, size);
    }
    // Children that fill a cross axis were measured while the view had no definite size there. Now
    // that the size is known they are measured again, in the cross dimensions only.
    if (crossFill && fitCross)
    {
        CVULayout::RemeasureChildrenForFillParent(view, size, padding, GetNonLayoutDimensions<A>());
    }
}

// Walks the children in order with a running position along the line, while gravity places them
// across it. Relies on the measured sizes and totals left by LinearOnMeasure.
template <typename A> void CVULinearLayout::CVULinearLayoutPriv::LinearOnApplyMeasurements()
{
    CVULinearLayout* layout = m_pLayout;
    CVUSceneView* view = layout->GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    const glm::vec3 size = view->GetMeasuredSize();
    const CVULayout::Padding& padding = layout->GetPadding();
    const glm::vec3 inner = size - padding.GetTotal();
    const glm::vec3& gravity = layout->GetGravity();
    const float contentLength = layout->m_fContentLength;
    float pos = Dir<A>(padding.GetNear());
    // Gravity shifts the whole line by a share of the free space: with 100 inside, 60 of content
    // and gravity 0.5, it starts 20 further on. A negative gravity is unset and leaves the line at
    // the near padding.
    if (Dir<A>(gravity) >= 0.0f)
    {
        pos += (Dir<A>(inner) - contentLength) * Dir<A>(gravity);
    }
    float extra = 0.0f;
    // Justifying replaces gravity along the line and spreads the free space over the gaps. With 40
    // free and three children, each gap grows by 20 on top of the spacing. The check for more than
    // one child also prevents a division by zero.
    if (layout->m_bJustify && layout->m_uCountedChildren > 1)
    {
        pos = Dir<A>(padding.GetNear());
        extra = (Dir<A>(inner) - contentLength) / static_cast<float>(layout->m_uCountedChildren - 1);
    }
    const float spacing = layout->m_fSpacing;

    const unsigned int count = layout->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        CVUSceneNode* child = layout->GetChild(i);
        const bool layoutable = CVULayout::IsLayoutable(child);
        if (layoutable)
        {
            layout->ApplySize(child, child->GetMeasuredSize());
        }
        // Called for every child, including those that are not layoutable, which get no size or
        // position from this layout.
        child->ApplyMeasurements();
        if (!layoutable)
        {
            continue;
        }
        const CVULayoutConfig* config = CVULayout::GetConfigOf(child);
        const glm::vec3 adjusted = CVULayout::GetAdjustedMeasuredSize(child);
        const bool zero = HasZeroComponent<A>(adjusted, config->GetSizeConstraints());
        // An empty child loses its margin too, so it neither shifts its own corner nor moves the
        // children after it.
        const CVULayoutConfig::CubeOffset& margin = zero ? CVULayoutConfig::CubeOffset::zeroInstance : config->GetMargin();
        glm::vec3 corner = CVULayout::GetTopLeftPositionWithGravity(
            gravity, config->GetItemGravity(), glm::vec3(0.0f), size, layout->GetPaddingForChild(child), adjusted,
            margin, CVULayout::GetUnadjustedPosition(child->GetPosition(), child));
        // The gravity result stands on the cross axes; along the line the running position
        // replaces it. Background children keep the gravity position on all axes and do not
        // advance the line.
        if (!config->IsBackground())
        {
            Dir<A>(corner) = pos + Dir<A>(margin.GetNear());
            if (!zero)
            {
                // Moves past the child: from 0, a length of 30 with margins of 5 on both sides and
                // spacing 10 puts the next child's slot at 50.
                pos += Dir<A>(adjusted + margin.GetTotal()) + spacing + extra;
            }
        }
        layout->ApplyPosition(child, CVULayout::GetAdjustedPosition(corner, child));
    }
}

#endif
