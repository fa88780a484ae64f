#include "VuroEngineVaruzoSampleApp.h"

#include <unistd.h>

#include <set>
#include <string>

#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuAEFilterUtilities.h"
#include "logging/VuLog.h"
#include "network/VuWebDriver.h"
#include "network/VuWebDriverLocator.h"

namespace
{
const char* const SCREEN_LAYOUTS[] = {"MainScreen_Main.layout", "Buttons_Main.layout", "TextEdit_Main.layout"};

bool IsReadable(const CVUString& path)
{
    return !path.IsEmpty() && access(path.GetData(), R_OK) == 0;
}

// Whether the assets folder holds every screen layout of the sample; a missing
// one is logged with the folder's name (the screens cannot be built without it).
bool HasScreenLayouts()
{
    const CVUAssetLocator* locator = CVUAssetLoader::GetAssetLocator();
    bool found = true;
    for (const char* name : SCREEN_LAYOUTS)
    {
        const CVUString path = locator->GetPath(CVUString(name), CVUAssetViewTemplate::GetClassTypeInfo());
        if (!IsReadable(path))
        {
            VU_LOG("VuroEngineVaruzoSampleApp", VU_LOG_SEVERITY_ERROR,
                   "The screen layout [%s] is not in the assets folder '%s'.", name, locator->GetBase().GetData());
            found = false;
        }
    }
    return found;
}

// Says once, at start-up, each font that the screens' layouts name in their
// font sources and that is not in the assets folder. The sample runs on
// without it, but none of the texts in that font can be drawn.
void ReportMissingFonts()
{
    const CVUAssetLocator* locator = CVUAssetLoader::GetAssetLocator();
    std::set<std::string> said;
    for (const char* name : SCREEN_LAYOUTS)
    {
        aefilter::AELayout layout;
        if (!CVUAEFilterUtilities::LoadLayout(
                layout, locator->GetPath(CVUString(name), CVUAssetViewTemplate::GetClassTypeInfo())))
            continue;
        for (int i = 0; i < layout.sources_size(); ++i)
        {
            const aefilter::AESource& source = layout.sources(i);
            if (source.srctype() != aefilter::AE_FONT_SRC ||
                IsReadable(locator->GetPathInBase(CVUString(source.file_name()))) || !said.insert(source.name()).second)
                continue;
            VU_LOG("VuroEngineVaruzoSampleApp", VU_LOG_SEVERITY_ERROR,
                   "The font [%s] (file %s) is not in the assets folder '%s': the screens' texts cannot be drawn.",
                   source.name().c_str(), source.file_name().c_str(), locator->GetBase().GetData());
        }
    }
}
}  // namespace

VuroEngineVaruzoSampleApp::VuroEngineVaruzoSampleApp()
{
}

VuroEngineVaruzoSampleApp::~VuroEngineVaruzoSampleApp()
{
}

bool VuroEngineVaruzoSampleApp::UserInit()
{
    // Without its layouts (an empty or wrong --assets folder) the sample has
    // no screen to show: a failed start, not an abort on the first screen.
    if (!HasScreenLayouts())
        return false;
    ReportMissingFonts();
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
