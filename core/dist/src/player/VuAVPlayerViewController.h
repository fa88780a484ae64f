#ifndef VUAVPLAYERVIEWCONTROLLER_H
#define VUAVPLAYERVIEWCONTROLLER_H

#include <vector>

#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAVPlayerPriv;
class CVUAVPlayerTextureSurface;
class CVUUrl;

// The back end's platform boundary. It holds the media objects of one player
// (the player, the current item and the texture output, as the back end sees
// them), receives the platform's events and forwards each, under the few
// conditions below, to the back end's private object. Everything the platform
// does is a pure virtual operation, so that the back end's rules run the same
// against the real media framework and against a scripted one.
//
// Main thread only: a platform implementation brings its events to the main
// thread before it calls the Observe... and notification operations.
class CVUAVPlayerViewController : public CVUSignalHandler
{
public:
    // Outcome of an asset load.
    enum LOAD_STATUS
    {
        LOAD_LOADED = 2,
        LOAD_FAILED = 3
    };
    // Status of the current item.
    enum ITEM_STATUS
    {
        ITEM_UNKNOWN = 0,
        ITEM_READY_TO_PLAY = 1,
        ITEM_FAILED = 2
    };

    CVUAVPlayerViewController();
    ~CVUAVPlayerViewController() override;

    CVUAVPlayerPriv* GetPriv() const { return m_pPriv; }
    void SetPriv(CVUAVPlayerPriv* priv) { m_pPriv = priv; }
    // Whether the back end feeds a texture surface from the frame clock.
    bool GetRenderToTexture() const { return m_bRenderToTexture; }
    void SetRenderToTexture(bool renderToTexture) { m_bRenderToTexture = renderToTexture; }

    // ---- Platform events, forwarded under the observer's conditions ----
    // The item's status changed: ready forwards OnReadyToPlay, failed forwards
    // OnError with the description; nothing while there is no player.
    void ObserveStatus(ITEM_STATUS status, const CVUString& errorDescription);
    // Forwarded only when the value is true and there is a player.
    void ObservePlaybackBufferEmpty(bool empty);
    void ObservePlaybackLikelyToKeepUp(bool likely);
    // The presentation size, truncated to whole pixels; nothing without a player.
    void ObservePresentationSize(double width, double height);
    void ObserveRate();
    // Forwarded whatever the player.
    void PlayerItemDidReachEnd();
    void ApplicationWillResignActive();
    void ApplicationDidBecomeActive();

    // ---- Platform operations ----
    // Starts the asynchronous load of the media at the URL (the scheme is
    // already checked). The platform later calls the back end's
    // OnAssetLoaded with LOAD_LOADED or LOAD_FAILED and a description.
    virtual void LoadAsset(const CVUUrl& url) = 0;
    // Makes the loaded asset the item (replacing the previous one).
    virtual void SetItemFromAsset() = 0;
    virtual bool HasItem() const = 0;
    virtual bool HasPlayer() const = 0;
    // Makes the player for the item; it takes no action at the item's end.
    virtual void CreatePlayer() = 0;
    // Makes the item the existing player's current item.
    virtual void ReplaceCurrentItem() = 0;
    // Empties the player (no current item) and forgets the item.
    virtual void RemoveCurrentItem() = 0;
    // Starts and stops forwarding the item's and the player's observations.
    virtual void ObserveItem(bool observe) = 0;
    virtual void ObservePlayer(bool observe) = 0;

    // The texture output attached to the item (32-bit pixels).
    virtual bool HasOutput() const = 0;
    virtual void AttachOutput() = 0;
    virtual void ClearOutput() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    // The rate the player plays at (0 paused).
    virtual float GetRate() const = 0;

    // Seconds; "not a number" when unknown or when there is no item.
    virtual double GetItemDurationSeconds() const = 0;
    virtual double GetItemCurrentTimeSeconds() const = 0;
    // The duration of the player's current asset: its length in seconds and its
    // time scale; 0 and 0 when there is no player, item or asset.
    virtual double GetAssetDurationSeconds() const = 0;
    virtual VU_INT32 GetAssetTimeScale() const = 0;
    // An exact seek; the platform later calls the back end's OnSeekComplete.
    virtual void SeekToTime(double seconds, VU_INT32 timeScale, VU_UINT64 requestedMs) = 0;

    // ---- Media selection ----
    // The named options of the audible selection group (empty: no group).
    virtual std::vector<CVUString> GetAudibleOptions() const = 0;
    // The selected audible option's position, -1 for none.
    virtual int GetSelectedAudibleOption() const = 0;
    virtual void SelectAudibleOption(int index) = 0;
    // The item's tracks of every media type.
    virtual int GetItemTrackCount() const = 0;
    virtual bool IsItemTrackAudio(int index) const = 0;
    virtual bool IsItemTrackEnabled(int index) const = 0;
    virtual void SetItemTrackEnabled(int index, bool enabled) = 0;
    virtual void SetClosedCaptionDisplayEnabled(bool enabled) = 0;
    // Selects the legible group's default option, or no option.
    virtual void SelectDefaultLegibleOption(bool select) = 0;

    // ---- Frames ----
    // The texture surface the frames go to (null: none).
    void SetTextureSurface(CVUAVPlayerTextureSurface* surface) { m_pTextureSurface = surface; }
    CVUAVPlayerTextureSurface* GetTextureSurface() const { return m_pTextureSurface; }
    // Hands the newest decoded frame, if any, to the texture surface; true
    // when one was shown.
    virtual bool ShowNewestFrame() = 0;

    // Ends everything the platform still does for this player (callbacks,
    // registrations, queued events); called before the back end is freed.
    virtual void Shutdown() = 0;

private:
    CVUAVPlayerViewController(const CVUAVPlayerViewController&) = delete;
    CVUAVPlayerViewController& operator=(const CVUAVPlayerViewController&) = delete;

    CVUAVPlayerPriv* m_pPriv;
    bool m_bRenderToTexture;
    CVUAVPlayerTextureSurface* m_pTextureSurface;
};

#endif
