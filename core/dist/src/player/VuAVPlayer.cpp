/*
 * Forwards the player operations to a private object that holds the logic and drives the platform
 * through a view controller. Playing starts the platform first and then the frame updates of the
 * texture surface; pausing and stopping end those updates after the platform call. The private
 * object is created in the constructors and deleted in the destructor, so the forwarding methods
 * use it without a null check.
 */
#include "player/VuAVPlayer.h"

#include "player/VuAVPlayerPriv.h"
#include "player/VuAVPlayerTextureSurface.h"

VU_DEFINE_RTTI(CVUAVPlayer);

CVUAVPlayer::CVUAVPlayer() : m_pPriv(nullptr)
{
    m_pPriv = new CVUAVPlayerPriv(this, nullptr);
}

CVUAVPlayer::CVUAVPlayer(CVUAVPlayerViewController* viewController) : m_pPriv(nullptr)
{
    m_pPriv = new CVUAVPlayerPriv(this, viewController);
}

CVUAVPlayer::~CVUAVPlayer()
{
    // The platform stops calling back before anything it could reach is freed;
    // the front end deletes the surface afterwards.
    m_pPriv->Shutdown();
    delete m_pPriv;
    m_pPriv = nullptr;
}

CVUVideoSurface* CVUAVPlayer::CreateSurface_()
{
    CVUAVPlayerTextureSurface* surface = new CVUAVPlayerTextureSurface(m_pPriv->GetViewController());
    // The surface and the view controller now point at each other. Neither owns the other, and
    // Shutdown clears both pointers before the private object goes away.
    m_pPriv->GetViewController()->SetTextureSurface(surface);
    return surface;
}

bool CVUAVPlayer::SupportsFormat_(STREAMING_FORMAT format) const
{
    // Only the values 0 and 3 are accepted; 1, for example, gives false.
    return static_cast<VU_INT32>(format) == 0 || static_cast<VU_INT32>(format) == 3;
}

void CVUAVPlayer::Prepare_(const CVUUrl& url, STREAMING_FORMAT /*format*/)
{
    m_pPriv->Prepare(url);
}

void CVUAVPlayer::Play_()
{
    m_pPriv->Play();
    m_pPriv->StartFrames();
}

void CVUAVPlayer::Pause_()
{
    m_pPriv->Pause();
    m_pPriv->StopFrames();
}

void CVUAVPlayer::Stop_()
{
    m_pPriv->Stop();
    m_pPriv->StopFrames();
}

VU_UINT64 CVUAVPlayer::GetDurationMs_() const
{
    return m_pPriv->GetDurationMs();
}

VU_UINT64 CVUAVPlayer::GetCurrentTimeMs_() const
{
    return m_pPriv->GetCurrentTimeMs();
}

void CVUAVPlayer::Seek_(VU_UINT64 ms)
{
    m_pPriv->Seek(ms);
}

bool CVUAVPlayer::SelectAudioTrack_(VU_UINT32 id)
{
    return m_pPriv->SelectAudioTrack(id);
}

std::vector<CVUAbstractVideoPlayer::AudioTrackInfo> CVUAVPlayer::GetAudioTracks_() const
{
    return m_pPriv->GetAudioTracks();
}

CVUAbstractVideoPlayer::AudioTrackInfo CVUAVPlayer::GetActiveAudioTrack_() const
{
    return m_pPriv->GetActiveAudioTrack();
}

void CVUAVPlayer::SetClosedCaptionsEnabled_(bool enabled)
{
    m_pPriv->SetClosedCaptionsEnabled(enabled);
}
