/*
 * Builds and runs the button demo screen. BuildView loads the layout, finds its buttons, connects
 * their signals to the handlers below and registers the scene under m_screenName, the name later
 * used to stage and unstage it. The handlers write to the buttons found there, so BuildView must
 * have succeeded before they run.
 */
#include "ButtonScreenViewController.h"

#include <stdio.h>
#include <stdlib.h>

#include "SampleScreenSupport.h"
#include "Transition.h"
#include "logging/VuLog.h"
#include "view/VuPushButtonView.h"
#include "view/VuToggleButtonView.h"

namespace
{
const char* const TAG = "ButtonScreenViewController";
}

ButtonScreenViewController::ButtonScreenViewController(CVUSceneManager* sceneManager, CVUApp* app,
                                                       const CVUString& screenName, const CVUString& layoutFileName)
    : CVUAbstractScreenViewController(sceneManager, app),
      m_screenName(screenName),
      m_layoutFileName(layoutFileName),
      m_pPushButton(nullptr),
      m_pToggleButton(nullptr),
      m_pushCount(0)
{
}

CVUSceneView* ButtonScreenViewController::BuildView()
{
    CVUSceneManager* manager = GetSceneManager();
    CVUSceneView* root = SampleScreen::LoadLayout(manager, m_layoutFileName, TAG);
    // A layout that fails to load is passed on as null, whereas a required node missing from a
    // loaded layout aborts the program.
    if (root == nullptr)
        return nullptr;
    CVUPushButtonView* back = nullptr;
    CVUPushButtonView* disabled = nullptr;
    // The search stops at the first missing node, so the pointers are usable only when found is
    // true.
    const bool found = root->FindNode(m_pPushButton, "PushButton", CVUSceneView::FETCH_MANDATORY, TAG) &&
                       root->FindNode(m_pToggleButton, "ToggleButton", CVUSceneView::FETCH_MANDATORY, TAG) &&
                       root->FindNode(back, "Btn-Back", CVUSceneView::FETCH_MANDATORY, TAG) &&
                       root->FindNode(disabled, "DisabledButton", CVUSceneView::FETCH_MANDATORY, TAG);
    if (!found)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: A required node could not be found.");
        abort();
    }
    m_pPushButton->SetText("Pushed 0 Times");
    m_pToggleButton->SetText("Toggled OFF");
    m_pToggleButton->ButtonToggled.Connect(*this, &ButtonScreenViewController::OnToggleButtonToggled);
    m_pPushButton->ButtonClicked.Connect(*this, &ButtonScreenViewController::OnPushButtonClicked);
    // If the toggle is already off, ToggleOff returns at once and the label set above stands.
    m_pToggleButton->SetToggled(false);
    back->ButtonClicked.Connect(*this, &ButtonScreenViewController::OnBackClicked);
    disabled->Disable();
    return SampleScreen::Register(manager, m_screenName, root);
}

void ButtonScreenViewController::OnStageScreen()
{
    GetSceneManager()->StageScene(m_screenName);
}

void ButtonScreenViewController::OnUnstageScreen()
{
    GetSceneManager()->UnstageScene(m_screenName);
}

void ButtonScreenViewController::OnPushButtonClicked()
{
    ++m_pushCount;
    // One is the only count with a singular label; 2 gives "Pushed 2 Times".
    if (m_pushCount == 1)
    {
        m_pPushButton->SetText("Pushed 1 Time");
        return;
    }
    // The longest 32-bit value takes 11 characters, so the text needs at most 25 bytes with its
    // terminator.
    char text[48];
    snprintf(text, sizeof(text), "Pushed %d Times", static_cast<int>(m_pushCount));
    m_pPushButton->SetText(text);
}

// ButtonToggled also passes the button's ID, which this handler leaves out.
void ButtonScreenViewController::OnToggleButtonToggled(bool on)
{
    m_pToggleButton->SetText(on ? "Toggled ON" : "Toggled OFF");
}

void ButtonScreenViewController::OnBackClicked()
{
    Transition::Back();
}
