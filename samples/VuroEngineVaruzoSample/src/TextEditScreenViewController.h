/*
 * Declares the controller of the text entry screen, which keeps its own scene name and layout file
 * name for BuildView and the stage methods.
 */
#ifndef TEXTEDITSCREENVIEWCONTROLLER_H
#define TEXTEDITSCREENVIEWCONTROLLER_H

#include "screen/VuAbstractScreenViewController.h"

// A text field, a password field and a back button.
class TextEditScreenViewController : public CVUAbstractScreenViewController
{
public:
    TextEditScreenViewController(CVUSceneManager* sceneManager, CVUApp* app, const CVUString& screenName,
                                 const CVUString& layoutFileName);

    virtual CVUSceneView* BuildView() override;
    virtual void OnStageScreen() override;
    virtual void OnUnstageScreen() override;

    void OnBackClicked();

private:
    // Key of the scene in the manager: registering, staging and unstaging must use the same one.
    CVUString m_screenName;
    CVUString m_layoutFileName;
};

#endif
