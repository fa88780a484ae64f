/*
 * Passes the progress bar's calls to a private object that the view creates and deletes. Init runs
 * the base first, because the private Init then asks this view for its timeline.
 */
#include "view/VuProgressBarView.h"

#include "view/VuProgressBarViewPriv.h"

VU_DEFINE_RTTI(CVUProgressBarView);

CVUProgressBarView::CVUProgressBarView() : m_pPriv(new CVUProgressBarViewPriv(this))
{
}

CVUProgressBarView::~CVUProgressBarView()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

bool CVUProgressBarView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    return m_pPriv->Init();
}

const CVUSceneView::ASSET_REQUIREMENT* CVUProgressBarView::GetAssetRequirements(unsigned int* count)
{
    return m_pPriv->GetAssetRequirements(count);
}

void CVUProgressBarView::SetProgress(float fraction)
{
    m_pPriv->SetProgress(fraction);
}
