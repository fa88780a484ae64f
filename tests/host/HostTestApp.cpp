#include "HostTestApp.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "VuAppFactory.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"

CVUHostTestApp::Control& CVUHostTestApp::GetControl()
{
    static Control s_control;
    return s_control;
}

CVUHostTestApp::CVUHostTestApp() : m_bScreenShown(false), m_bFramePresentedSaid(false)
{
}

CVUHostTestApp::~CVUHostTestApp()
{
    if (m_pDispatcher)
        m_pDispatcher->UnregisterEventFilter(this);
}

bool CVUHostTestApp::UserInit()
{
    // The tests read this application's own report lines at every log level.
    CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
    if (policy)
        policy->SetSeverityThreshold(CVUString((std::string(CVULogPolicy::PROP_TAG_PREFIX) + "CVUHostTestApp").c_str()),
                                     VU_LOG_SEVERITY_INFO);
    const char* fails = getenv("VU_TEST_APP_USERINIT_FAILS");
    if (fails != nullptr && strcmp(fails, "1") == 0)
        return false;
    return GetControl().bUserInitResult;
}

bool CVUHostTestApp::UserStart()
{
    SetShowFPS(false);  // a still application: nothing changes by itself
    m_pDispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    if (m_pDispatcher)
        m_pDispatcher->RegisterEventFilter(this);
    LoadScreen();
    return true;
}

void CVUHostTestApp::LoadScreen()
{
    // VU_TEST_APP_SCREEN names a layout of the assets folder to show as a
    // staged scene; a screen that cannot be loaded is reported by the scene
    // manager and the application runs on without it.
    const char* screen = getenv("VU_TEST_APP_SCREEN");
    CVUSceneManager* manager = GetSceneManager();
    if (screen == nullptr || screen[0] == '\0' || manager == nullptr)
        return;
    CVUSceneView* view = manager->LoadScene(screen, CVUSceneManager::VU_SCALE_FIT, CVUSceneManager::VU_V_ALIGN_CENTER,
                                            CVUSceneManager::VU_H_ALIGN_CENTER,
                                            CVUSceneManager::VU_MISSING_CLASS_USE_SCENE_VIEW);
    if (view == nullptr)
        return;
    if (!manager->AddScene(screen, view, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr))
    {
        delete view;
        return;
    }
    m_bScreenShown = true;
    VU_LOG("CVUHostTestApp", VU_LOG_SEVERITY_INFO, "Screen [%s] staged", screen);
    CVUPushButtonView* button = view->GetNode<CVUPushButtonView>(CVUString("Btn-Log"));
    if (button != nullptr)
        button->ButtonClicked.Connect(m_buttonLogger, &ButtonLogger::OnClicked);
}

void CVUHostTestApp::ButtonLogger::OnClicked()
{
    VU_LOG("CVUHostTestApp", VU_LOG_SEVERITY_INFO, "Test button clicked");
}

void CVUHostTestApp::UserUpdate()
{
    Control& control = GetControl();
    // The first update after a draw: that frame has been presented, and the
    // start-up's work on the main thread (the first frame's shaders and
    // buffers) is over.
    if (!m_bFramePresentedSaid && control.nDraws > 0)
    {
        m_bFramePresentedSaid = true;
        VU_LOG("CVUHostTestApp", VU_LOG_SEVERITY_INFO, "First frame presented");
    }
    if (++control.nUpdates == control.nStopAtUpdate)
        raise(SIGTERM);
}

void CVUHostTestApp::OnPreDraw()
{
    Control& control = GetControl();
    ++control.nDraws;
    if (m_bScreenShown && control.nDraws == 1)
        VU_LOG("CVUHostTestApp", VU_LOG_SEVERITY_INFO, "First frame with the screen");
    VuGLClearColor(control.color[0], control.color[1], control.color[2], control.color[3]);
    VuGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool CVUHostTestApp::PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                    CVUEventHandler* handler)
{
    if (event != nullptr && event->IsActionEvent())
    {
        const CVUActionEvent* action = static_cast<const CVUActionEvent*>(event);
        GetControl().actions.push_back(Action{static_cast<int>(action->GetType()), action->GetX(), action->GetY(),
                                              action->GetZ(), action->GetPointerId(), action->IsHover()});
    }
    if (event != nullptr && event->IsKeyEvent())
    {
        const CVUKeyEvent* key = static_cast<const CVUKeyEvent*>(event);
        if (key->GetType() == VU_KEY_DOWN && key->GetKeyCode() == VU_KEY_F12)
            VU_LOG("CVUHostTestApp", VU_LOG_SEVERITY_ERROR, "Test error line");
        GetControl().keys.push_back(Key{static_cast<int>(key->GetType()), static_cast<int>(key->GetKeyCode()),
                                        static_cast<int>(key->GetCharacterCode()), static_cast<int>(key->GetKeyLocation()),
                                        key->IsShift(), key->IsControl()});
    }
    return false;
}

namespace
{
// Written to standard error by an exit handler once main has returned: the
// program's own teardown is over. The sanitizer build's leak check runs
// after it (its handler was installed before main began).
void SayMainReturned()
{
    static const char line[] = "The host test program has returned from main.\n";
    ssize_t ignored = write(2, line, sizeof(line) - 1);
    (void)ignored;
}
}  // namespace

CVUApp* vu_create_app_from_factory()
{
    static bool s_bExitLine = false;
    const char* exitLine = getenv("VU_TEST_APP_EXIT_LINE");
    if (!s_bExitLine && exitLine != nullptr && strcmp(exitLine, "1") == 0)
        s_bExitLine = atexit(SayMainReturned) == 0;
    return new CVUHostTestApp();
}

int vu_get_screen_density_from_factory()
{
    return 72;
}
