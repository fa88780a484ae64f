#ifndef VUAVPLAYERVIEWCONTROLLER_LINUX_H
#define VUAVPLAYERVIEWCONTROLLER_LINUX_H

#include <memory>
#include <string>

#include <gst/gst.h>
#include <gst/audio/gstaudioclock.h>
#include <gst/video/video.h>

#include "player/VuAVPlayerViewController.h"

// The observer on GStreamer: a playbin of its own for every load, made when
// the load starts and released when it is stopped or replaced, with an appsink
// as its video sink (RGBA, at most two queued frames, the oldest dropped,
// synchronised to the clock). What the player keeps from load to load (the
// audio output, the closed-caption choice, the texture surface) is given to
// each new pipeline. The pipeline's bus is read on the main thread from the
// host's poll loop, from a load until Stop, so every event reaches the back end
// on the main thread. Events of a load that was stopped or replaced are
// dropped with its pipeline.
class CVUAVPlayerViewController_Linux : public CVUAVPlayerViewController
{
public:
    CVUAVPlayerViewController_Linux();
    ~CVUAVPlayerViewController_Linux() override;

    void LoadAsset(const CVUUrl& url) override;
    void SetItemFromAsset() override;
    bool HasItem() const override { return m_bHasItem; }
    bool HasPlayer() const override { return m_bHasPlayer; }
    void CreatePlayer() override;
    void ReplaceCurrentItem() override;
    void RemoveCurrentItem() override;
    void ObserveItem(bool observe) override { m_bObservingItem = observe; }
    void ObservePlayer(bool observe) override { m_bObservingPlayer = observe; }

    bool HasOutput() const override { return m_bOutput; }
    void AttachOutput() override { m_bOutput = true; }
    void ClearOutput() override;

    void Play() override;
    void Pause() override;
    float GetRate() const override { return m_fRate; }

    double GetItemDurationSeconds() const override;
    double GetItemCurrentTimeSeconds() const override;
    double GetAssetDurationSeconds() const override;
    VU_INT32 GetAssetTimeScale() const override;
    void SeekToTime(double seconds, VU_INT32 timeScale, VU_UINT64 requestedMs) override;

    std::vector<CVUString> GetAudibleOptions() const override;
    int GetSelectedAudibleOption() const override;
    void SelectAudibleOption(int index) override;
    int GetItemTrackCount() const override;
    bool IsItemTrackAudio(int index) const override;
    bool IsItemTrackEnabled(int index) const override;
    void SetItemTrackEnabled(int index, bool enabled) override;
    void SetClosedCaptionDisplayEnabled(bool enabled) override;
    void SelectDefaultLegibleOption(bool select) override;

    bool ShowNewestFrame() override;
    // Copies an RGBA sample into the texture surface's next bitmap and hands
    // it to the texture (a change of caps reports the presentation size).
    void ShowSample(GstSample* sample);
    void Shutdown() override;

    // The current load's playbin (null before a load and after Stop), its
    // bus's descriptor while it is read (-1 otherwise), and whether the sound
    // is off because no audio track is enabled.
    GstElement* GetPipeline() const { return m_pPlaybin; }
    int GetBusDescriptor() const { return m_nBusFd; }
    bool IsMuted() const { return m_bNoTrackEnabled; }

    // Removes any "user:password@" from a text, for logs.
    static std::string RedactUserInfo(const std::string& text);
    // HTTP sources keep their strict TLS certificate check: a source made with
    // the check off gets it back. Called from the pipeline's source set-up, on
    // the thread that makes the source; touches only the source.
    static void KeepStrictTls(GstElement* source);
    // The URI the pipeline is given for a URL.
    static std::string PipelineUri(const CVUUrl& url);

private:
    enum AUDIO_OUTPUT
    {
        AUDIO_UNDECIDED,
        AUDIO_DEVICE,
        AUDIO_SILENT
    };

    // A new playbin for a load, with the player's settings.
    bool MakePipeline(CVUString* error);
    // Sets the playbin to NULL, synchronously, and lets it go with its bus.
    void ReleasePipeline();
    void WatchBus();
    void UnwatchBus();
    void FlushBus();
    void ResetPipeline();
    void OnBusReadable();
    void HandleMessage(GstMessage* message);
    void HandleError(GstMessage* message);
    void HandleStateChanged(GstMessage* message);
    void HandleBuffering(GstMessage* message);
    void HandleAsyncDone();
    // The audio stream the item plays: the one chosen last, also while the
    // pipeline still waits to take it.
    int GetChosenAudioStream() const;
    // Hands the chosen audio stream to a playing pipeline; a pipeline that is
    // not playing takes it at Play (see the source for why).
    void SwitchAudioStream(int index);
    // Selects the stream right after a flushing seek to where the item stands,
    // so that the stream flows from there (switched without it, a synchronised
    // audio sink waits for data that never comes and the item never ends); not
    // reported as a seek. True when that realignment was started.
    bool TakeAudioStream(int index);
    // Posts the next flushing seek's mark on the bus, then makes it; false
    // (and nothing landing) when the pipeline refused it.
    bool StartFlush(gint64 target);
    // A flushing seek of ours has not landed yet.
    bool IsFlushLanding() const { return m_uFlushLanded != m_uFlushes; }
    // The application's seek; a refused one is reported at once.
    void StartSeek(gint64 target, VU_UINT64 requestedMs);
    void RequestState(GstState state);
    void PostRateReport();
    // Shows the preroll frame (and reports the size); once per preroll.
    void ShowPreroll(bool reportReady);
    void CancelFailureTimer();

    GstElement* m_pPlaybin;
    GstElement* m_pAppSink;
    GstBus* m_pBus;
    int m_nBusFd;
    VU_UINT64 m_uFailureTimer;
    bool m_bHasPlayer;
    bool m_bHasItem;
    bool m_bLoading;
    bool m_bObservingItem;
    bool m_bObservingPlayer;
    bool m_bOutput;
    // The flushing seeks of ours (the application's and the realignments of
    // track switches), numbered from 1 as they are made: the last one made,
    // the last whose mark the bus has passed, and the last that has landed.
    // One is made only once the one before it has landed (see SeekToTime).
    VU_UINT64 m_uFlushes;
    VU_UINT64 m_uFlushMarked;
    VU_UINT64 m_uFlushLanded;
    // The flushing seek that is the application's last seek, reported when it
    // lands (0: none), and the time it asked for.
    VU_UINT64 m_uReportedFlush;
    VU_UINT64 m_uSeekRequestedMs;
    // A seek asked for while a flushing seek landed, made once that has.
    bool m_bSeekWaiting;
    gint64 m_nWaitingSeekTarget;
    VU_UINT64 m_uWaitingSeekRequestedMs;
    // The audio stream chosen while the pipeline was not playing (or while a
    // flushing seek of ours landed), handed to it when it plays, or once that
    // seek has landed (-1: none waiting).
    int m_nAudioWhenPlaying;
    // Play waits for the realignment of a stream taken at Play to preroll
    // (and for a flushing seek still landing when it was asked for).
    bool m_bPlayAfterRealign;
    // The rate the back end asked for: 1 playing, 0 paused.
    float m_fRate;
    bool m_bRateReportPending;
    // Paused by the observer itself while the buffer refills.
    bool m_bBufferingPaused;
    // At the item's end, until the next seek or load.
    bool m_bAtEnd;
    bool m_bNoTrackEnabled;
    // The closed-caption choice last handed over (-1: none yet), for each new
    // pipeline.
    int m_nClosedCaptions;
    // Decided once, at the first pipeline, from the host settings.
    AUDIO_OUTPUT m_eAudioOutput;
    GstCaps* m_pFrameCaps;
    GstVideoInfo m_frameInfo;
    // Cleared by the destructor, for a bus pass whose handler destroyed the
    // player.
    std::shared_ptr<bool> m_pAlive;
};

#endif
