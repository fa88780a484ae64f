/*
 * Lays children over one another in a single area, each placed by gravity rather than after its
 * siblings. OnMeasure runs first and stores the node's measured size; OnApplyMeasurements then
 * reads that size back as the area in which it sizes and positions the children.
 */
#include "layout/VuStackLayout.h"

#include <glm/common.hpp>

#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUStackLayout);

CVUStackLayout::CVUStackLayout() {}

CVUStackLayout::~CVUStackLayout() {}

void CVUStackLayout::OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    glm::vec3 size = GetDefaultSize(view, width, height, depth);
    MeasureSpec childWidth = MeasureSpec::CreateUpToSpec(size.x);
    MeasureSpec childHeight = MeasureSpec::CreateUpToSpec(size.y);
    MeasureSpec childDepth = MeasureSpec::CreateUpToSpec(size.z);
    const bool fit = UpdateMeasureSpecsForFitContent(view, &childWidth, &childHeight, &childDepth);

    glm::vec3 content(0.0f);
    bool hasBackground = false;
    bool anyFill = false;
    const Padding& padding = GetPadding();
    const unsigned int count = GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        CVUSceneNode* child = GetChild(i);
        const CVULayoutConfig* config = GetConfigOf(child);
        // Background children take the final size of the stack, so they must not help to determine
        // it; they wait until that size is stored.
        if (config->IsBackground())
        {
            hasBackground = true;
            continue;
        }
        MeasureChildWithMargins(child, childWidth, childHeight, childDepth, padding);
        if (IsLayoutable(child))
        {
            // The maximum is taken per axis, because children overlap: with no margins, 100x50 and
            // 60x80 give a content of 100x80.
            content = glm::max(content, GetAdjustedMeasuredSize(child) + config->GetMargin().GetTotal());
            const CVULayoutConfig::SizeConstraints& constraints = config->GetSizeConstraints();
            anyFill = anyFill || constraints.width.fill || constraints.height.fill || constraints.depth.fill;
        }
    }
    if (fit)
    {
        UpdateMeasuredSizeForFitContent(view, &size, content, padding);
    }
    view->SetMeasuredSize(size);
    if (hasBackground)
    {
        MeasureBackgroundChildren(view, size);
    }
    // Fill children were measured before the content size was known. Without fit, the size has not
    // changed since the child specs were made from it, so the first measurement stands.
    if (anyFill && fit)
    {
        RemeasureChildrenForFillParent(view, size, padding, DIMENSION_ALL);
    }
}

void CVUStackLayout::OnApplyMeasurements()
{
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    const glm::vec3 area = view->GetMeasuredSize();
    const unsigned int count = GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        CVUSceneNode* child = GetChild(i);
        const bool layoutable = IsLayoutable(child);
        if (layoutable)
        {
            ApplySize(child, child->GetMeasuredSize());
        }
        // Runs for children that are not layoutable too; those are neither sized nor positioned
        // here.
        child->ApplyMeasurements();
        if (layoutable)
        {
            const CVULayoutConfig* config = GetConfigOf(child);
            const glm::vec3 corner = GetTopLeftPositionWithGravity(
                GetGravity(), config->GetItemGravity(), glm::vec3(0.0f), area, GetPaddingForChild(child),
                GetAdjustedMeasuredSize(child), config->GetMargin(), GetUnadjustedPosition(child->GetPosition(), child));
            ApplyPosition(child, GetAdjustedPosition(corner, child));
        }
    }
}
