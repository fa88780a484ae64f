#ifndef BUTTONSCREENVIEWCONTROLLER_H
#define BUTTONSCREENVIEWCONTROLLER_H

#include "screen/VuAbstractScreenViewController.h"

class CVUPushButtonView;
class CVUToggleButtonView;

// A push button that counts its presses, a toggle that shows its state, a
// disabled button and a back button.
class ButtonScreenViewController : public CVUAbstractScreenViewController
{
public:
    ButtonScreenViewController(CVUSceneManager* sceneManager, CVUApp* app, const CVUString& screenName,
                               const CVUString& layoutFileName);

    virtual CVUSceneView* BuildView() override;
    virtual void OnStageScreen() override;
    virtual void OnUnstageScreen() override;

    void OnPushButtonClicked();
    void OnToggleButtonToggled(bool on);
    void OnBackClicked();

private:
    CVUString m_screenName;
    CVUString m_layoutFileName;
    CVUPushButtonView* m_pPushButton;
    CVUToggleButtonView* m_pToggleButton;
    VU_INT32 m_pushCount;
};

#endif
