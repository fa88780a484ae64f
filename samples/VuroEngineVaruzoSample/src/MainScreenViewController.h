#ifndef MAINSCREENVIEWCONTROLLER_H
#define MAINSCREENVIEWCONTROLLER_H

#include "import/VuViewTemplate.h"
#include "screen/VuAbstractScreenViewController.h"
#include "smartptr/VuSharedPtr.h"

// The first screen: one page button per other screen, built at run time from
// the "MainScreen_PageButton" template.
class MainScreenViewController : public CVUAbstractScreenViewController
{
public:
    MainScreenViewController(CVUSceneManager* sceneManager, CVUApp* app, const CVUString& screenName,
                             const CVUString& layoutFileName);

    virtual CVUSceneView* BuildView() override;
    virtual void OnStageScreen() override;
    virtual void OnUnstageScreen() override;

    // Goes to the screen whose id the button carries.
    void PageButtonClicked(int buttonId);

    static const CVUString m_screenButtonLabels[2];

private:
    CVUSharedPtr<CVUAssetViewTemplate> m_pageButtonTemplate;
    CVUString m_screenName;
    CVUString m_layoutFileName;
};

#endif
