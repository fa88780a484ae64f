/*
 * Chooses the orientation of a linear layout anew on each measure pass: from the shape of the
 * surface, from which measure specs are undefined, or from the orientation already set. OnMeasure
 * finds a candidate, may exchange horizontal and vertical, turns the gravity to match, stores the
 * result and only then lets CVULinearLayout measure with it. A surface resize requests a layout,
 * so the choice is made again.
 */
#include "layout/VuAutoLinearLayout.h"

#include <utility>

#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "logging/VuLog.h"
#include "renderer/VuSurface.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUAutoLinearLayout);

namespace
{
const char* const LOG_TAG = "CVUAutoLinearLayout";
}  // namespace

CVUAutoLinearLayout::CVUAutoLinearLayout()
    : m_eCondition(CONDITION_SURFACE),
      m_bFlipGravity(true),
      m_bInvertedCondition(false),
      m_eLastOrientation(GetOrientation())
{
}

CVUAutoLinearLayout::~CVUAutoLinearLayout() {}

void CVUAutoLinearLayout::Configure()
{
    CVULinearLayout::Configure();
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    CVUString value;
    if (view->GetProperty("condition", &value))
    {
        static const CVULayoutConfig::Keyword words[] = {{"surface", CONDITION_SURFACE},
                                                         {"measure", CONDITION_MEASURE_SPEC},
                                                         {"measure-spec", CONDITION_MEASURE_SPEC},
                                                         {"programmatic", CONDITION_PROGRAMMATIC}};
        const CVUString word = value.ToLowerInvariant();
        VU_UINT32 condition = CONDITION_SURFACE;
        if (!CVULayoutConfig::LookUpKeyword(word, words, sizeof(words) / sizeof(words[0]), &condition))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unsupported condition [%s] -- defaulting to 'surface'.",
                   word.GetData());
        }
        m_eCondition = static_cast<CONDITION>(condition);
    }
    if (view->GetProperty("flip-gravity", &value))
    {
        m_bFlipGravity = CVULayoutConfig::ParseBooleanValue(value);
    }
    if (view->GetProperty("invert-condition", &value))
    {
        m_bInvertedCondition = CVULayoutConfig::ParseBooleanValue(value);
    }
}

void CVUAutoLinearLayout::OnSceneViewAttached()
{
    CVULinearLayout::OnSceneViewAttached();
    CVUAppContext* context = CVUAppContext::PeekInstance();
    CVUApp* app = context != nullptr ? context->GetApp() : nullptr;
    // Without a context or an app nothing is connected, and a resize then requests no layout
    // through this class.
    if (app != nullptr)
    {
        app->SurfaceResized.Connect(*this, &CVUAutoLinearLayout::OnSurfaceSizeChanged, VU_CONNECTION_AUTOMATIC);
    }
}

void CVUAutoLinearLayout::OnSurfaceSizeChanged()
{
    CVUSceneView* view = GetAttachedNode();
    // The other conditions do not read the surface, so its resize gives them no reason for a new
    // layout.
    if (m_eCondition == CONDITION_SURFACE && view != nullptr)
    {
        view->RequestLayout();
    }
}

glm::vec3 CVUAutoLinearLayout::GetFlippedGravity(const glm::vec3& gravity, ORIENTATION from, ORIENTATION to)
{
    glm::vec3 flipped = gravity;
    // Orientation values serve as vec3 indices below, so larger ones are turned away. With from at
    // index 0 and to at index 1, (1, 0, 0) becomes (0, 1, 0).
    if (from == to || from > ORIENTATION_DEPTH || to > ORIENTATION_DEPTH)
    {
        return flipped;
    }
    std::swap(flipped[from], flipped[to]);
    return flipped;
}

void CVUAutoLinearLayout::OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    ORIENTATION candidate = ORIENTATION_HORIZONTAL;
    switch (m_eCondition)
    {
    case CONDITION_SURFACE:
    {
        CVUAppContext* context = CVUAppContext::PeekInstance();
        CVUSurface* surface = context != nullptr ? context->GetSurface() : nullptr;
        // The test is strict: 1080 by 1920 gives vertical, while a square or absent surface stays
        // horizontal.
        if (surface != nullptr && surface->GetHeight() > surface->GetWidth())
        {
            candidate = ORIENTATION_VERTICAL;
        }
        break;
    }
    case CONDITION_MEASURE_SPEC:
    {
        const bool widthUndefined = width.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED;
        const bool heightUndefined = height.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED;
        const bool depthUndefined = depth.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED;
        // The children run along the axis left undefined; depth is taken only when it is the one
        // defined axis.
        if (widthUndefined && !heightUndefined)
        {
            candidate = ORIENTATION_HORIZONTAL;
        }
        else if (!widthUndefined && heightUndefined)
        {
            candidate = ORIENTATION_VERTICAL;
        }
        else if (widthUndefined && heightUndefined && !depthUndefined)
        {
            candidate = ORIENTATION_DEPTH;
        }
        else
        {
            // Reached when width and height are both defined or all three are undefined, so no
            // single axis stands out. The default size decides: 300 by 500 gives vertical, equal
            // sides horizontal.
            const glm::vec3 size = GetDefaultSize(GetAttachedNode(), width, height, depth);
            candidate = size.y > size.x ? ORIENTATION_VERTICAL : ORIENTATION_HORIZONTAL;
        }
        break;
    }
    case CONDITION_PROGRAMMATIC:
        candidate = GetOrientation();
        break;
    default:
        break;
    }
    // The programmatic candidate is the stored orientation itself. Inverting it would write back
    // the opposite and change direction on every measure. Depth has no counterpart and stays.
    if (m_bInvertedCondition && m_eCondition != CONDITION_PROGRAMMATIC)
    {
        if (candidate == ORIENTATION_HORIZONTAL)
        {
            candidate = ORIENTATION_VERTICAL;
        }
        else if (candidate == ORIENTATION_VERTICAL)
        {
            candidate = ORIENTATION_HORIZONTAL;
        }
    }
    if (m_bFlipGravity)
    {
        // In programmatic mode GetOrientation already returns the new value, so comparing with it
        // would never show a change; the orientation of the last pass is needed instead. Elsewhere
        // the stored orientation is still the earlier one.
        const ORIENTATION previous = m_eCondition == CONDITION_PROGRAMMATIC ? m_eLastOrientation : GetOrientation();
        if (candidate != previous)
        {
            SetGravity(GetFlippedGravity(GetGravity(), previous, candidate));
        }
    }
    m_eLastOrientation = candidate;
    SetOrientation(candidate);
    CVULinearLayout::OnMeasure(width, height, depth);
}
