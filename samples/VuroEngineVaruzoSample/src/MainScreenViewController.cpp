/*
 * Builds a menu screen whose buttons lead to the other screens. BuildView makes one button per
 * label from a template and gives it the label's index as its ID; a click passes that ID to
 * PageButtonClicked, which turns it into a screen to go to.
 */
#include "MainScreenViewController.h"

#include "SampleScreenSupport.h"
#include "Transition.h"
#include "logging/VuLog.h"
#include "view/VuPushButtonView.h"

namespace
{
const char* const TAG = "MainScreenViewController";
// Where the page buttons go, top to bottom, until the root's column layout
// places them itself.
const float PAGE_BUTTON_X = 225.0f;
const float PAGE_BUTTON_FIRST_Y = 480.0f;
const float PAGE_BUTTON_STEP_Y = 200.0f;
}

// The order matters: a label's index becomes its button's ID and then a Transition::SCREEN_ID. The
// array size must also match the loop in BuildView.
const CVUString MainScreenViewController::m_screenButtonLabels[2] = {CVUString("Buttons"), CVUString("Text Edit")};

MainScreenViewController::MainScreenViewController(CVUSceneManager* sceneManager, CVUApp* app,
                                                   const CVUString& screenName, const CVUString& layoutFileName)
    : CVUAbstractScreenViewController(sceneManager, app),
      m_pageButtonTemplate(CVUViewTemplate::GetViewTemplate("MainScreen_PageButton")),
      m_screenName(screenName),
      m_layoutFileName(layoutFileName)
{
}

CVUSceneView* MainScreenViewController::BuildView()
{
    CVUSceneManager* manager = GetSceneManager();
    CVUSceneView* root = SampleScreen::LoadLayout(manager, m_layoutFileName, TAG);
    if (root == nullptr)
        return nullptr;
    // Without the template the screen is still registered, just without page buttons.
    if (!m_pageButtonTemplate)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "PageButton asset view template missing, could not create the view.");
        return SampleScreen::Register(manager, m_screenName, root);
    }
    for (int i = 0; i < 2; ++i)
    {
        CVUSceneView* view = CVUViewTemplate::BuildView(manager, m_pageButtonTemplate);
        if (view == nullptr)
        {
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Failed to build PageButton from its template.");
            continue;
        }
        CVUPushButtonView* button = VuDynamicCast<CVUPushButtonView>(view);
        if (button == nullptr || !button->Init())
        {
            // Deletes through view because button is null when the cast fails. The view has not
            // been added to root yet, so nothing else here refers to it.
            delete view;
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "PageButton could not be initialized.");
            // A skipped button leaves its place empty; the other keeps its own ID and position.
            continue;
        }
        button->SetButtonID(i);
        button->ButtonClicked.Connect(*this, &MainScreenViewController::PageButtonClicked);
        button->SetText(m_screenButtonLabels[i]);
        button->SetName(m_screenButtonLabels[i]);
        // The first button lies at y 480 and the second at 480 + 200 * 1 = 680.
        button->SetPosition(PAGE_BUTTON_X, PAGE_BUTTON_FIRST_Y + PAGE_BUTTON_STEP_Y * static_cast<float>(i), 0.0f);
        root->AddChild(button);
    }
    return SampleScreen::Register(manager, m_screenName, root);
}

void MainScreenViewController::OnStageScreen()
{
    GetSceneManager()->StageScene(m_screenName);
}

void MainScreenViewController::OnUnstageScreen()
{
    GetSceneManager()->UnstageScene(m_screenName);
}

void MainScreenViewController::PageButtonClicked(int buttonId)
{
    // The cast checks no range; the buttons connected in BuildView send 0 or 1, so SCREEN_ID must
    // list the screens in label order.
    Transition::ToScreen(static_cast<Transition::SCREEN_ID>(buttonId), CVUBundle());
}
