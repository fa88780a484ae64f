/*
 * Answers questions about the screen and the surface size from one of two sources: the custom
 * instance when one is set, otherwise the app context. On the app context route a missing screen
 * or surface is fatal, logged and followed by abort, so no null comes back from there.
 */
#include "asset/VuAssetConfigurationDataSource.h"

#include <cstdlib>

#include "framework/VuAppContext.h"
#include "logging/VuLog.h"
#include "renderer/VuSurface.h"

namespace
{
const char* const LOG_TAG = "CVUAssetConfigurationDataSource";

const CVUSurface* ContextSurface()
{
    const CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Surface is invalid");
        abort();
    }
    return surface;
}
}  // namespace

CVUAssetConfigurationDataSource* CVUAssetConfigurationDataSource::m_pAssetConfigurationDataSource = nullptr;

void CVUAssetConfigurationDataSource::SetCustomInstance(CVUAssetConfigurationDataSource* instance)
{
    // The instance is owned here, so replacing it deletes the previous one. Setting the same
    // pointer again must not free it, and setting null goes back to the app context.
    if (instance == m_pAssetConfigurationDataSource)
    {
        return;
    }
    delete m_pAssetConfigurationDataSource;
    m_pAssetConfigurationDataSource = instance;
}

const CVUScreen* CVUAssetConfigurationDataSource::GetScreen()
{
    if (m_pAssetConfigurationDataSource != nullptr)
    {
        return m_pAssetConfigurationDataSource->GetScreenImpl();
    }
    const CVUScreen* screen = CVUAppContext::GetInstance()->GetScreen();
    if (screen == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Screen is invalid");
        abort();
    }
    return screen;
}

VU_INT16 CVUAssetConfigurationDataSource::GetSurfaceWidth()
{
    if (m_pAssetConfigurationDataSource != nullptr)
    {
        return m_pAssetConfigurationDataSource->GetSurfaceWidthImpl();
    }
    // The width is narrowed to 16 signed bits, so 1920 passes unchanged and 32767 is the largest
    // width that fits. The height is treated the same way.
    return static_cast<VU_INT16>(ContextSurface()->GetWidth());
}

VU_INT16 CVUAssetConfigurationDataSource::GetSurfaceHeight()
{
    if (m_pAssetConfigurationDataSource != nullptr)
    {
        return m_pAssetConfigurationDataSource->GetSurfaceHeightImpl();
    }
    return static_cast<VU_INT16>(ContextSurface()->GetHeight());
}
