/*
 * Shows progress by seeking the view's "ProgressStart" timeline to a fraction instead of playing
 * it. Init fetches that timeline and fails without it; SetProgress then only logs and returns, as
 * it does before Init.
 */
#include "view/VuProgressBarViewPriv.h"

#include <cmath>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuMarkerData.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUProgressBarView";

const CVUSceneView::ASSET_REQUIREMENT g_ProgressBarRequirements[] = {
    {1, "", CVUMarkerData::MARKER_PROGRESS_START},
};
}  // namespace

CVUProgressBarViewPriv::CVUProgressBarViewPriv(CVUProgressBarView* view) : m_pProgressTimeline(nullptr), m_pView(view)
{
}

bool CVUProgressBarViewPriv::Init()
{
    m_pProgressTimeline = m_pView->GetTimeline(CVUMarkerData::MARKER_PROGRESS_START);
    if (m_pProgressTimeline == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Mandatory timeline 'ProgressStart' is missing.");
        return false;
    }
    return true;
}

void CVUProgressBarViewPriv::SetProgress(float fraction)
{
    if (m_pProgressTimeline == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "SetProgress ignored: the progress bar has no 'ProgressStart' timeline.");
        return;
    }
    // The seek refuses fractions far outside 0..1; keep every value legal.
    if (std::isnan(fraction) || fraction < 0.0f)
    {
        fraction = 0.0f;
    }
    else if (fraction > 1.0f)
    {
        fraction = 1.0f;
    }
    // By now NaN and -0.5 have become 0, 1.7 has become 1, and 0.25 is unchanged.
    m_pProgressTimeline->SeekToPercentage(fraction);
}

// The count must match the table's single entry; the table is static, so the returned pointer
// stays valid and is not the caller's to free.
const CVUSceneView::ASSET_REQUIREMENT* CVUProgressBarViewPriv::GetAssetRequirements(unsigned int* count)
{
    if (count != nullptr)
    {
        *count = 1;
    }
    return g_ProgressBarRequirements;
}
