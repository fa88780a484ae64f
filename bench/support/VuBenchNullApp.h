#ifndef VUBENCHNULLAPP_H
#define VUBENCHNULLAPP_H

#include <memory>

#include "VuRendererPriv.h"
#include "framework/VuApp.h"
#include "renderer/VuSurface.h"

// An initialised application on a null-back-end surface of the given size:
// the whole engine runs, and no GL call is made.
class CVUBenchNullApp
{
public:
    CVUBenchNullApp(int width, int height)
    {
        CVURendererPriv::SetUseNullRenderer(true);
        CVUSurface::Config config = {width, height, 32, false, nullptr};
        m_surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        m_app.reset(new App());
        m_app->SetSurface(m_surface.get());
        m_app->Init();
    }

    CVUApp* GetApp() const { return m_app.get(); }

private:
    class App : public CVUApp
    {
    public:
        bool UserInit() override { return true; }
        bool UserStart() override { return true; }
    };

    std::unique_ptr<CVUSurface> m_surface;
    std::unique_ptr<App> m_app;
};

#endif
