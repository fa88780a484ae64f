#ifndef VUPROGRESSBARVIEW_H
#define VUPROGRESSBARVIEW_H

#include "view/VuSceneView.h"

class CVUProgressBarViewPriv;

// Shows a progress fraction by posing its template at the matching point of
// the "ProgressStart" marker's timeline, which the designer animates from
// empty to full. Main thread only.
class CVUProgressBarView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUProgressBarView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUProgressBarView();
    ~CVUProgressBarView() override;

    // The view's Init, then the ProgressStart timeline (mandatory).
    bool Init() override;
    const ASSET_REQUIREMENT* GetAssetRequirements(unsigned int* count) override;

    // Poses the bar at the fraction, clamped to 0..1 (not-a-number reads as 0).
    // Ignored with a warning on a bar whose Init failed.
    virtual void SetProgress(float fraction);

private:
    CVUProgressBarViewPriv* m_pPriv;
};

#endif
