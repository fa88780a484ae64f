/*
 * Places the children of a view in a line along one axis. Configure reads spacing, justification
 * and orientation from the attached view, and the orientation then selects which axis version of
 * the private templates runs. OnMeasure must come before OnApplyMeasurements, because it stores
 * the content length and child count that arranging reads.
 */
#include "layout/VuLinearLayout.h"

#include "layout/VuLinearLayoutPriv.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVULinearLayout);

namespace
{
const char* const LOG_TAG = "CVULinearLayout";
}  // namespace

CVULinearLayout::CVULinearLayout()
    : m_fSpacing(10.0f),
      m_bJustify(false),
      m_eOrientation(ORIENTATION_HORIZONTAL),
      m_pPriv(new CVULinearLayoutPriv(this)),
      m_fContentLength(0.0f),
      m_uCountedChildren(0)
{
}

CVULinearLayout::~CVULinearLayout()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

// The base class is configured first. Properties that are absent leave the current settings alone.
void CVULinearLayout::Configure()
{
    CVUAnimatingLayout::Configure();
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    CVUString value;
    if (view->GetProperty("spacing", &value))
    {
        m_fSpacing = CVULayoutConfig::ParseLengthValue(value.ToLowerInvariant());
    }
    if (view->GetProperty("justify", &value))
    {
        m_bJustify = CVULayoutConfig::ParseBooleanValue(value);
    }
    if (view->GetProperty("orientation", &value))
    {
        static const CVULayoutConfig::Keyword words[] = {
            {"vertical", ORIENTATION_VERTICAL}, {"column", ORIENTATION_VERTICAL}, {"horizontal", ORIENTATION_HORIZONTAL},
            {"row", ORIENTATION_HORIZONTAL},    {"shaft", ORIENTATION_DEPTH},     {"depth", ORIENTATION_DEPTH}};
        const CVUString word = value.ToLowerInvariant();
        // A failed lookup leaves this value in place, which is how an unsupported word ends up as
        // horizontal, even if another orientation was set earlier.
        VU_UINT32 orientation = ORIENTATION_HORIZONTAL;
        if (!CVULayoutConfig::LookUpKeyword(word, words, sizeof(words) / sizeof(words[0]), &orientation))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unsupported orientation [%s] -- defaulting to 'horizontal'.",
                   word.GetData());
        }
        m_eOrientation = static_cast<ORIENTATION>(orientation);
    }
}

// Turns the runtime orientation into a compile-time axis tag. OnApplyMeasurements has to use the
// same mapping, since the stored content length belongs to the axis measured here.
void CVULinearLayout::OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    switch (m_eOrientation)
    {
    case ORIENTATION_HORIZONTAL:
        m_pPriv->LinearOnMeasure<Width>(width, height, depth);
        break;
    case ORIENTATION_VERTICAL:
        m_pPriv->LinearOnMeasure<Height>(width, height, depth);
        break;
    case ORIENTATION_DEPTH:
        m_pPriv->LinearOnMeasure<Depth>(width, height, depth);
        break;
    default:
        break;
    }
}

void CVULinearLayout::OnApplyMeasurements()
{
    switch (m_eOrientation)
    {
    case ORIENTATION_HORIZONTAL:
        m_pPriv->LinearOnApplyMeasurements<Width>();
        break;
    case ORIENTATION_VERTICAL:
        m_pPriv->LinearOnApplyMeasurements<Height>();
        break;
    case ORIENTATION_DEPTH:
        m_pPriv->LinearOnApplyMeasurements<Depth>();
        break;
    default:
        break;
    }
}
