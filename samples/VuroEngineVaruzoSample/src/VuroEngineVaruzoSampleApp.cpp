#include "VuroEngineVaruzoSampleApp.h"

#include "network/VuWebDriver.h"
#include "network/VuWebDriverLocator.h"

VuroEngineVaruzoSampleApp::VuroEngineVaruzoSampleApp()
{
}

VuroEngineVaruzoSampleApp::~VuroEngineVaruzoSampleApp()
{
}

bool VuroEngineVaruzoSampleApp::UserInit()
{
    CVUSceneManager* manager = GetSceneManager();
    m_pMainScreen = new MainScreenViewController(manager, this, "MainScreen", "MainScreen_Main.layout");
    m_pMainScreen->Init();
    m_pButtonScreen = new ButtonScreenViewController(manager, this, "ButtonScreen", "Buttons_Main.layout");
    m_pTextEditScreen = new TextEditScreenViewController(manager, this, "TextEditScreen", "TextEdit_Main.layout");

    m_pScreenTransition = new CVUScreenTransition(nullptr, 0);
    m_transition.RegisterScreenTransition(m_pScreenTransition.Get());

    m_transition.RegisterScreen(Transition::MAIN_SCREEN, m_pMainScreen.Get());
    m_transition.RegisterScreen(Transition::BUTTON_SCREEN, m_pButtonScreen.Get());
    m_transition.RegisterScreen(Transition::TEXT_EDIT_SCREEN, m_pTextEditScreen.Get());

    Transition::ToScreen(Transition::MAIN_SCREEN, CVUBundle());

    // The automation server; a port that cannot be had is logged and the
    // application runs on without it.
    if (CVUWebDriver* driver = CVUWebDriverLocator::GetWebDriver())
        driver->Start();
    return true;
}

bool VuroEngineVaruzoSampleApp::UserStart()
{
    return true;
}
