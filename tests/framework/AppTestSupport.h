#ifndef APPTESTSUPPORT_H
#define APPTESTSUPPORT_H

#include <memory>

#include "VuRendererPriv.h"
#include "framework/VuApp.h"
#include "renderer/VuSurface.h"

// An application whose hooks count their calls; UserInit's result is chosen.
class TestApp : public CVUApp
{
public:
    explicit TestApp(bool userInitResult = true) : m_bUserInitResult(userInitResult) {}

    bool UserInit() override
    {
        ++userInitCalls;
        return m_bUserInitResult;
    }
    bool UserStart() override
    {
        ++userStartCalls;
        return true;
    }
    void UserUpdate() override { ++userUpdateCalls; }
    void OnPreDraw() override { ++preDrawCalls; }

    int userInitCalls = 0;
    int userStartCalls = 0;
    int userUpdateCalls = 0;
    int preDrawCalls = 0;

private:
    bool m_bUserInitResult;
};

// A surface of the null back end: no GL needed.
inline std::unique_ptr<CVUSurface> NewNullSurface(int width, int height)
{
    CVURendererPriv::SetUseNullRenderer(true);
    CVUSurface::Config config = {width, height, 32, false, nullptr};
    return std::unique_ptr<CVUSurface>(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
}

#endif
