/*
 * Creates the sample application and supplies its fixed settings. The free functions forward to
 * the class, and Create returns a new object on each call without keeping a pointer.
 */
#include "AppFactory.h"

#include "VuAppFactory.h"
#include "VuroEngineVaruzoSampleApp.h"

CVUApp* AppFactory::Create()
{
    return new VuroEngineVaruzoSampleApp();
}

int AppFactory::GetScreenDensity()
{
    return 72;
}

int AppFactory::GetWindowWidth()
{
    return 640;
}

int AppFactory::GetWindowHeight()
{
    return 480;
}

const char* AppFactory::GetWindowName()
{
    return "VuroEngineVaruzoSample";
}

CVUApp* vu_create_app_from_factory()
{
    return AppFactory::Create();
}

int vu_get_screen_density_from_factory()
{
    return AppFactory::GetScreenDensity();
}
