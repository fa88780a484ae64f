/*
 * Builds the text entry screen and moves it on and off stage. BuildView loads the layout, finds
 * the three nodes it needs, sets them up and registers the root under m_screenName. The stage
 * methods address the scene by that same name, so BuildView has to run before them. Leaving the
 * screen goes through the static signal Transition::Back.
 */
#include "TextEditScreenViewController.h"

#include <stdlib.h>

#include "SampleScreenSupport.h"
#include "Transition.h"
#include "logging/VuLog.h"
#include "utility/VuColor.h"
#include "view/VuPasswordTextEditView.h"
#include "view/VuPushButtonView.h"
#include "view/VuTextEditView.h"

namespace
{
const char* const TAG = "TextEditScreenViewController";
}

TextEditScreenViewController::TextEditScreenViewController(CVUSceneManager* sceneManager, CVUApp* app,
                                                           const CVUString& screenName,
                                                           const CVUString& layoutFileName)
    : CVUAbstractScreenViewController(sceneManager, app), m_screenName(screenName), m_layoutFileName(layoutFileName)
{
}

CVUSceneView* TextEditScreenViewController::BuildView()
{
    CVUSceneManager* manager = GetSceneManager();
    CVUSceneView* root = SampleScreen::LoadLayout(manager, m_layoutFileName, TAG);
    if (root == nullptr)
        return nullptr;
    CVUTextEditView* text = nullptr;
    CVUPasswordTextEditView* password = nullptr;
    CVUPushButtonView* back = nullptr;
    // The && stops at the first node that is missing, so the pointers after it stay null; the
    // abort below keeps them from being used.
    const bool found = root->FindNode(text, "TextEdit", CVUSceneView::FETCH_MANDATORY, TAG) &&
                       root->FindNode(password, "PasswordEdit", CVUSceneView::FETCH_MANDATORY, TAG) &&
                       root->FindNode(back, "Btn-Back", CVUSceneView::FETCH_MANDATORY, TAG);
    if (!found)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: A required node could not be found.");
        abort();
    }
    text->SetDefaultText("TextEdit");
    password->SetDefaultText("PasswordEdit");
    // The caret in the typed text's white, which stands out on the fields' dark face.
    const CVUColor caret(1.0f, 1.0f, 1.0f, 1.0f);
    text->SetCaretColor(caret);
    password->SetCaretColor(caret);
    // Connected before the root is registered, so the button already works when the screen is
    // first staged.
    back->ButtonClicked.Connect(*this, &TextEditScreenViewController::OnBackClicked);
    return SampleScreen::Register(manager, m_screenName, root);
}

void TextEditScreenViewController::OnStageScreen()
{
    GetSceneManager()->StageScene(m_screenName);
}

void TextEditScreenViewController::OnUnstageScreen()
{
    GetSceneManager()->UnstageScene(m_screenName);
}

void TextEditScreenViewController::OnBackClicked()
{
    // Emitting the signal spares the screen a pointer to the router, whose OnBack slot does the
    // pop.
    Transition::Back();
}
