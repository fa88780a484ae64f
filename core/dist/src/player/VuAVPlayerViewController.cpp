/*
 * Passes platform reports on to the private player object, which decides what they mean. Reports
 * are dropped while that object is not set. Those about status, buffering, size and rate also need
 * an existing platform player, while the end of the item and the application's changes of activity
 * do not.
 */
#include "player/VuAVPlayerViewController.h"

#include <glm/vec2.hpp>

#include "player/VuAVPlayerPriv.h"

CVUAVPlayerViewController::CVUAVPlayerViewController()
    : m_pPriv(nullptr), m_bRenderToTexture(false), m_pTextureSurface(nullptr)
{
}

CVUAVPlayerViewController::~CVUAVPlayerViewController() {}

void CVUAVPlayerViewController::ObserveStatus(ITEM_STATUS status, const CVUString& errorDescription)
{
    if (m_pPriv == nullptr || !HasPlayer())
    {
        return;
    }
    // Any other status is ignored.
    if (status == ITEM_READY_TO_PLAY)
    {
        m_pPriv->OnReadyToPlay();
    }
    else if (status == ITEM_FAILED)
    {
        m_pPriv->OnError(errorDescription);
    }
}

void CVUAVPlayerViewController::ObservePlaybackBufferEmpty(bool empty)
{
    // Only a buffer that has become empty counts. One that is no longer empty does not end
    // buffering; that waits for ObservePlaybackLikelyToKeepUp.
    if (m_pPriv != nullptr && HasPlayer() && empty)
    {
        m_pPriv->OnBufferingStarted();
    }
}

void CVUAVPlayerViewController::ObservePlaybackLikelyToKeepUp(bool likely)
{
    if (m_pPriv != nullptr && HasPlayer() && likely)
    {
        m_pPriv->OnBufferingEnded();
    }
}

void CVUAVPlayerViewController::ObservePresentationSize(double width, double height)
{
    // A width of 1279.6, for example, is passed on as 1279.
    if (m_pPriv != nullptr && HasPlayer())
    {
        // Truncated toward zero, as the platform's sizes are fractional.
        m_pPriv->OnVideoSizeChanged(glm::ivec2(static_cast<int>(width), static_cast<int>(height)));
    }
}

void CVUAVPlayerViewController::ObserveRate()
{
    if (m_pPriv != nullptr && HasPlayer())
    {
        m_pPriv->OnRateChanged();
    }
}

void CVUAVPlayerViewController::PlayerItemDidReachEnd()
{
    if (m_pPriv != nullptr)
    {
        m_pPriv->OnPlaybackComplete();
    }
}

void CVUAVPlayerViewController::ApplicationWillResignActive()
{
    if (m_pPriv != nullptr)
    {
        m_pPriv->OnWillResignActive();
    }
}

void CVUAVPlayerViewController::ApplicationDidBecomeActive()
{
    if (m_pPriv != nullptr)
    {
        m_pPriv->OnDidBecomeActive();
    }
}
