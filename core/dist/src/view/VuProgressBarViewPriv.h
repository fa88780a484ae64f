#ifndef VUPROGRESSBARVIEWPRIV_H
#define VUPROGRESSBARVIEWPRIV_H

#include "signal/VuSignalHandler.h"
#include "view/VuProgressBarView.h"

class CVUAbstractTimeline;

// The progress bar's state: the ProgressStart timeline, owned by the view's
// timeline cache.
class CVUProgressBarViewPriv : public CVUSignalHandler
{
public:
    explicit CVUProgressBarViewPriv(CVUProgressBarView* view);

    virtual bool Init();
    void SetProgress(float fraction);
    const CVUSceneView::ASSET_REQUIREMENT* GetAssetRequirements(unsigned int* count);

private:
    CVUAbstractTimeline* m_pProgressTimeline;
    CVUProgressBarView* m_pView;
};

#endif
