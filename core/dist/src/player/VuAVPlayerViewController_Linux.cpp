#include "player/VuAVPlayerViewController_Linux.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <gst/app/gstappsink.h>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/gstaudioclock.h>
#include <gst/tag/tag.h>
#include <poll.h>

#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "network/VuUrl.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "player/VuAVPlayerPriv.h"
#include "player/VuAVPlayerTextureSurface.h"
#include "player/VuSoundServerClock.h"

namespace
{
const char* const LOG_TAG = "CVUAVPlayer";
// playbin's flag that renders subtitles.
const guint PLAY_FLAG_TEXT = 0x04;
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const char* const RATE_REPORT = "vu-rate-report";
// Posted on the bus just before a flushing seek of ours, with its number: a
// completion the bus holds before it predates that seek.
const char* const FLUSH_MARK = "vu-flush-mark";
// The longest a pipeline released while it prerolls waits for its preroll to
// end before it is stopped (see ReleasePipeline).
const GstClockTime PREROLL_END_WAIT = GST_SECOND;

// GStreamer is set up once per process; false when it cannot be.
bool InitGStreamer(CVUString* error)
{
    static bool s_bTried = false;
    static bool s_bReady = false;
    static std::string s_error;
    if (!s_bTried)
    {
        s_bTried = true;
        GError* gerror = nullptr;
        s_bReady = gst_init_check(nullptr, nullptr, &gerror) != FALSE;
        if (!s_bReady)
        {
            s_error = gerror != nullptr ? gerror->message : "GStreamer could not be initialised";
        }
        if (gerror != nullptr)
        {
            g_error_free(gerror);
        }
    }
    if (!s_bReady && error != nullptr)
    {
        *error = CVUString(s_error.c_str());
    }
    return s_bReady;
}

void OnSourceSetup(GstElement* /*playbin*/, GstElement* source, gpointer /*data*/)
{
    CVUAVPlayerViewController_Linux::KeepStrictTls(source);
}

// An audio sink made inside the pipeline (autoaudiosink picks it at READY)
// follows the pipeline's clock through its own, checked clock
// (see KeepOffTheSoundServerClock).
void OnElementAdded(GstBin* /*playbin*/, GstBin* /*bin*/, GstElement* element, gpointer /*data*/)
{
    if (GST_IS_AUDIO_BASE_SINK(element))
    {
        CVUSoundServerClock::Keep(GST_AUDIO_BASE_SINK(element));
    }
}

// The sound server's stream clock (libpulse's interpolated stream time) has
// been seen to jump by decades right after the stream starts following a
// flush, on a loaded machine; it never comes back, as it only runs forward.
// A pipeline on that clock then waits for ever: the picture freezes and the
// sink waits for room in the server's stream (the server showing a latency of
// years). So the pipeline runs on the system clock, and the audio sink follows
// it through its own clock, whose readings are checked first
// (CVUSoundServerClock).
void KeepOffTheSoundServerClock(GstElement* playbin)
{
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(playbin), clock);
    gst_object_unref(clock);
    g_signal_connect(playbin, "deep-element-added", G_CALLBACK(OnElementAdded), nullptr);
}

// The muted stream's data and its end are dropped (see StreamMute).
GstPadProbeReturn MuteData(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer /*data*/)
{
    if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) == 0)
    {
        return GST_PAD_PROBE_DROP;
    }
    const GstEventType type = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info));
    return type == GST_EVENT_EOS || type == GST_EVENT_STREAM_GROUP_DONE ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// While it lives, the data of an audio stream, and its end, no longer reach
// playbin's audio selector. Held over a realigning flush and the switch right
// after it: the old stream starts again as soon as the flush is over, and what
// it sent before the switch (the realignment's preroll among it) was played
// after the switch, the old track heard before the new one. With its data
// dropped, the old stream runs through what the demuxer has read at once, to
// its end in a short clip or near the end of one: that end, passed on while
// the old stream was still the selected one, ended the sound before the
// switch; the new track was never heard, and the pipeline waited for the
// sound's end for ever (2 of 240 switches while playing into the silent
// output, 6 at once). Once switched away the old stream is not heard, and the
// next realigning flush starts it again. So it is held only over a flush the
// pipeline can make: with none, nothing starts the old stream again, and what
// it dropped (the old stream's end among it) would be lost for good.
class StreamMute
{
public:
    StreamMute(GstElement* playbin, int stream) : m_pPad(nullptr), m_uProbe(0)
    {
        g_signal_emit_by_name(playbin, "get-audio-pad", stream, &m_pPad);
        if (m_pPad != nullptr)
        {
            m_uProbe = gst_pad_add_probe(
                m_pPad,
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                             GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                MuteData, nullptr, nullptr);
        }
    }
    ~StreamMute()
    {
        if (m_pPad != nullptr)
        {
            if (m_uProbe != 0)
            {
                gst_pad_remove_probe(m_pPad, m_uProbe);
            }
            gst_object_unref(m_pPad);
        }
    }
    StreamMute(const StreamMute&) = delete;
    StreamMute& operator=(const StreamMute&) = delete;

private:
    GstPad* m_pPad;
    gulong m_uProbe;
};

// Whether the pipeline's item can seek now (a clip served over HTTP without
// ranges cannot).
bool CanSeek(GstElement* playbin)
{
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    gboolean seekable = FALSE;
    if (gst_element_query(playbin, query))
    {
        gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
    }
    gst_query_unref(query);
    return seekable != FALSE;
}

// Whether an audio stream's end has passed playbin's audio selector, on its
// way to the sink.
bool EndPassedOn(GstElement* playbin, int stream)
{
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin, "get-audio-pad", stream, &pad);
    GstElement* selector = pad != nullptr ? gst_pad_get_parent_element(pad) : nullptr;
    GstPad* source = selector != nullptr ? gst_element_get_static_pad(selector, "src") : nullptr;
    GstEvent* end = source != nullptr ? gst_pad_get_sticky_event(source, GST_EVENT_EOS, 0) : nullptr;
    const bool passed = end != nullptr;
    if (end != nullptr)
    {
        gst_event_unref(end);
    }
    if (source != nullptr)
    {
        gst_object_unref(source);
    }
    if (selector != nullptr)
    {
        gst_object_unref(selector);
    }
    if (pad != nullptr)
    {
        gst_object_unref(pad);
    }
    return passed;
}

std::string TagString(const GstTagList* tags, const char* tag)
{
    gchar* value = nullptr;
    std::string text;
    if (tags != nullptr && gst_tag_list_get_string(tags, tag, &value) && value != nullptr)
    {
        text = value;
    }
    g_free(value);
    return text;
}

int IntProperty(GstElement* element, const char* name)
{
    gint value = 0;
    if (element != nullptr)
    {
        g_object_get(element, name, &value, nullptr);
    }
    return value;
}

// The audio stream that playbin's audio selector passes on now.
//
// playbin's "current-audio" is a copy of it, which playbin sets again each
// time the selector tells of a new active pad, from a streaming thread too.
// With the streams running, the news of one switch now and then met the next
// switch: read right after, the copy named the stream switched away from,
// though the selector passed the one chosen, until that stream's next buffer,
// and for good once its end had passed. The track reported was then the old
// one, and a switch back to the stream the copy named was taken for one to
// the stream already playing, and dropped. So the selector itself is asked.
int ActiveAudioStream(GstElement* playbin)
{
    if (playbin == nullptr)
    {
        return 0;
    }
    GstPad* first = nullptr;
    g_signal_emit_by_name(playbin, "get-audio-pad", 0, &first);
    GstElement* selector = first != nullptr ? gst_pad_get_parent_element(first) : nullptr;
    if (first != nullptr)
    {
        gst_object_unref(first);
    }
    GstPad* active = nullptr;
    if (selector != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(selector), "active-pad") != nullptr)
    {
        g_object_get(selector, "active-pad", &active, nullptr);
    }
    if (selector != nullptr)
    {
        gst_object_unref(selector);
    }
    if (active == nullptr)
    {
        // No selector, or none chosen yet: playbin's own word is all there is.
        return IntProperty(playbin, "current-audio");
    }
    int stream = -1;
    const int count = IntProperty(playbin, "n-audio");
    for (int i = 0; i < count && stream < 0; ++i)
    {
        GstPad* pad = nullptr;
        g_signal_emit_by_name(playbin, "get-audio-pad", i, &pad);
        if (pad == active)
        {
            stream = i;
        }
        if (pad != nullptr)
        {
            gst_object_unref(pad);
        }
    }
    gst_object_unref(active);
    return stream >= 0 ? stream : IntProperty(playbin, "current-audio");
}
}  // namespace

void CVUAVPlayerViewController_Linux::KeepStrictTls(GstElement* source)
{
    if (source != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(source), "ssl-strict") != nullptr)
    {
        gboolean strict = TRUE;
        g_object_get(source, "ssl-strict", &strict, nullptr);
        if (!strict)
        {
            g_object_set(source, "ssl-strict", TRUE, nullptr);
        }
    }
}

std::string CVUAVPlayerViewController_Linux::RedactUserInfo(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (;;)
    {
        const size_t scheme = text.find("://", start);
        if (scheme == std::string::npos)
        {
            break;
        }
        const size_t authority = scheme + 3;
        const size_t end = text.find_first_of("/?# \t\r\n\"'", authority);
        const size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
        result.append(text, start, authority - start);
        if (at != std::string::npos && at >= authority && (end == std::string::npos || at < end))
        {
            start = at + 1;
        }
        else
        {
            start = authority;
        }
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string CVUAVPlayerViewController_Linux::PipelineUri(const CVUUrl& url)
{
    // A file has no user or password to give; other sources get them.
    const std::string scheme = url.GetScheme().GetData();
    const bool isFile = g_ascii_strcasecmp(scheme.c_str(), "file") == 0;
    const int parts = isFile ? (CVUUrl::ALL & ~(CVUUrl::USERNAME | CVUUrl::PASSWORD)) : CVUUrl::ALL;
    const std::string text = url.ToString(parts, CVUUrl::ENCODED).GetData();
    // The URL's text leaves out an empty authority ("file:path"); the
    // pipeline wants it ("file:///path").
    const std::string rest = text.size() > scheme.size() ? text.substr(scheme.size() + 1) : std::string();
    if (rest.compare(0, 2, "//") == 0)
    {
        return text;
    }
    return scheme + ":///" + rest;
}

CVUAVPlayerViewController_Linux::CVUAVPlayerViewController_Linux()
    : m_pPlaybin(nullptr),
      m_pAppSink(nullptr),
      m_pBus(nullptr),
      m_nBusFd(-1),
      m_uFailureTimer(0),
      m_bHasPlayer(false),
      m_bHasItem(false),
      m_bLoading(false),
      m_bObservingItem(false),
      m_bObservingPlayer(false),
      m_bOutput(false),
      m_uFlushes(0),
      m_uFlushMarked(0),
      m_uFlushLanded(0),
      m_uReportedFlush(0),
      m_uSeekRequestedMs(0),
      m_bSeekWaiting(false),
      m_nWaitingSeekTarget(0),
      m_uWaitingSeekRequestedMs(0),
      m_nAudioWhenPlaying(-1),
      m_bPlayAfterRealign(false),
      m_fRate(0.0f),
      m_bRateReportPending(false),
      m_bBufferingPaused(false),
      m_bAtEnd(false),
      m_bNoTrackEnabled(false),
      m_nClosedCaptions(-1),
      m_eAudioOutput(AUDIO_UNDECIDED),
      m_pFrameCaps(nullptr),
      m_pAlive(std::make_shared<bool>(true))
{
    std::memset(&m_frameInfo, 0, sizeof(m_frameInfo));
    // Frames always reach the engine through the texture surface.
    SetRenderToTexture(true);
}

CVUAVPlayerViewController_Linux::~CVUAVPlayerViewController_Linux()
{
    *m_pAlive = false;
    // Releases the pipeline.
    Shutdown();
    if (m_pFrameCaps != nullptr)
    {
        gst_caps_unref(m_pFrameCaps);
        m_pFrameCaps = nullptr;
    }
}

bool CVUAVPlayerViewController_Linux::MakePipeline(CVUString* error)
{
    if (!InitGStreamer(error))
    {
        return false;
    }
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    // The player's first pipeline decides the audio output for all of them.
    if (m_eAudioOutput == AUDIO_UNDECIDED)
    {
        m_eAudioOutput = CVUHostSettings::GetInstance().GetSilentAudioOutput() ? AUDIO_SILENT : AUDIO_DEVICE;
    }
    const bool silent = m_eAudioOutput == AUDIO_SILENT;
    GstElement* audioSink = gst_element_factory_make(silent ? "fakesink" : "autoaudiosink", nullptr);
    if (playbin == nullptr || appsink == nullptr)
    {
        for (GstElement* element : {playbin, appsink, audioSink})
        {
            if (element != nullptr)
            {
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        *error = CVUString("The media framework's playbin or appsink element is missing");
        return false;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr);
    g_object_set(appsink, "caps", caps, "max-buffers", 2u, "drop", TRUE, "sync", TRUE, "emit-signals", FALSE,
                 nullptr);
    gst_caps_unref(caps);
    g_object_set(playbin, "video-sink", appsink, nullptr);
    if (audioSink != nullptr)
    {
        if (silent)
        {
            g_object_set(audioSink, "sync", TRUE, nullptr);
        }
        g_object_set(playbin, "audio-sink", audioSink, nullptr);
    }
    g_signal_connect(playbin, "source-setup", G_CALLBACK(OnSourceSetup), nullptr);
    if (!silent)
    {
        KeepOffTheSoundServerClock(playbin);
    }
    m_pPlaybin = GST_ELEMENT(gst_object_ref_sink(playbin));
    m_pAppSink = appsink;
    m_pBus = gst_element_get_bus(m_pPlaybin);
    if (m_nClosedCaptions >= 0)
    {
        SetClosedCaptionDisplayEnabled(m_nClosedCaptions != 0);
    }
    return true;
}

void CVUAVPlayerViewController_Linux::ReleasePipeline()
{
    if (m_pPlaybin == nullptr)
    {
        return;
    }
    // A preroll in progress (a load's, a flushing seek's) is let end first, for
    // at most a second. Stopped half way, the Ogg demuxer, still reading its
    // streams' headers, took the flushing for an error and posted it from its
    // streaming thread through the bins being torn down, and elements were
    // freed under their own streaming threads: the process died in the media
    // framework (a crash in a bin's message handling, a double free of a pad),
    // now and then when loads were stopped at once, one after the other. A
    // prerolled pipeline stops cleanly.
    if (gst_element_get_state(m_pPlaybin, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC)
    {
        gst_element_get_state(m_pPlaybin, nullptr, nullptr, PREROLL_END_WAIT);
    }
    // Stopped where it stands; whatever it posted is dropped unread.
    gst_element_set_state(m_pPlaybin, GST_STATE_NULL);
    FlushBus();
    UnwatchBus();
    gst_object_unref(m_pBus);
    m_pBus = nullptr;
    gst_object_unref(m_pPlaybin);
    m_pPlaybin = nullptr;
    m_pAppSink = nullptr;
}

void CVUAVPlayerViewController_Linux::WatchBus()
{
    if (m_pBus == nullptr || m_nBusFd >= 0)
    {
        return;
    }
    GPollFD pollFd;
    gst_bus_get_pollfd(m_pBus, &pollFd);
    if (CVUPollLoop::GetInstance().AddDescriptor(pollFd.fd, POLLIN,
                                                 [this](int, short) { OnBusReadable(); }))
    {
        m_nBusFd = pollFd.fd;
    }
}

void CVUAVPlayerViewController_Linux::UnwatchBus()
{
    if (m_nBusFd >= 0)
    {
        CVUPollLoop::GetInstance().RemoveDescriptor(m_nBusFd);
        m_nBusFd = -1;
    }
}

void CVUAVPlayerViewController_Linux::FlushBus()
{
    if (m_pBus != nullptr)
    {
        gst_bus_set_flushing(m_pBus, TRUE);
        gst_bus_set_flushing(m_pBus, FALSE);
    }
}

void CVUAVPlayerViewController_Linux::CancelFailureTimer()
{
    if (m_uFailureTimer != 0)
    {
        CVUPollLoop::GetInstance().CancelTimer(m_uFailureTimer);
        m_uFailureTimer = 0;
    }
}

void CVUAVPlayerViewController_Linux::ResetPipeline()
{
    CancelFailureTimer();
    ReleasePipeline();
    m_bHasItem = false;
    m_bLoading = false;
    // The marks went with the pipeline's bus.
    m_uFlushes = 0;
    m_uFlushMarked = 0;
    m_uFlushLanded = 0;
    m_uReportedFlush = 0;
    m_bSeekWaiting = false;
    m_nAudioWhenPlaying = -1;
    m_bPlayAfterRealign = false;
    m_bRateReportPending = false;
    m_bBufferingPaused = false;
    m_bAtEnd = false;
    m_bNoTrackEnabled = false;
    m_fRate = 0.0f;
}

void CVUAVPlayerViewController_Linux::LoadAsset(const CVUUrl& url)
{
    // Never on the previous load's pipeline: a pipeline stopped while it
    // prerolled may keep parts of that preroll, which the next preroll on it
    // trips over (inside the media framework, which then aborts the process).
    ResetPipeline();
    CVUString error;
    if (!MakePipeline(&error))
    {
        // Reported from the loop, as a platform's failed load would be.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "%s", error.GetData());
        m_uFailureTimer = CVUPollLoop::GetInstance().AddTimer(0, [this, error]() {
            m_uFailureTimer = 0;
            if (GetPriv() != nullptr)
            {
                GetPriv()->OnAssetLoaded(LOAD_FAILED, error);
            }
        });
        return;
    }
    gst_element_set_state(m_pPlaybin, GST_STATE_READY);
    g_object_set(m_pPlaybin, "uri", PipelineUri(url).c_str(), nullptr);
    m_bLoading = true;
    WatchBus();
    // Failures arrive as the bus's error message.
    gst_element_set_state(m_pPlaybin, GST_STATE_PAUSED);
}

void CVUAVPlayerViewController_Linux::SetItemFromAsset()
{
    m_bHasItem = true;
}

void CVUAVPlayerViewController_Linux::CreatePlayer()
{
    m_bHasPlayer = true;
}

void CVUAVPlayerViewController_Linux::ReplaceCurrentItem()
{
    // The load's own playbin already holds the new item.
}

void CVUAVPlayerViewController_Linux::RemoveCurrentItem()
{
    ResetPipeline();
}

void CVUAVPlayerViewController_Linux::ClearOutput()
{
    m_bOutput = false;
    if (m_pAppSink != nullptr)
    {
        // Any queued frame is dropped.
        GstSample* sample = nullptr;
        while ((sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_pAppSink), 0)) != nullptr)
        {
            gst_sample_unref(sample);
        }
    }
}

void CVUAVPlayerViewController_Linux::Shutdown()
{
    m_bObservingItem = false;
    m_bObservingPlayer = false;
    ResetPipeline();
    m_bOutput = false;
}

// ---- Rate and state ------------------------------------------------------------------

void CVUAVPlayerViewController_Linux::Play()
{
    m_fRate = 1.0f;
    RequestState(GST_STATE_PLAYING);
}

void CVUAVPlayerViewController_Linux::Pause()
{
    m_fRate = 0.0f;
    RequestState(GST_STATE_PAUSED);
}

void CVUAVPlayerViewController_Linux::RequestState(GstState state)
{
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return;
    }
    if (m_bBufferingPaused && state == GST_STATE_PLAYING)
    {
        // Playback resumes when the buffer is full again; the rate changes now.
        PostRateReport();
        return;
    }
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pPlaybin, &current, &pending, 0);
    if (current == state && pending == GST_STATE_VOID_PENDING)
    {
        PostRateReport();
        return;
    }
    m_bRateReportPending = true;
    m_bPlayAfterRealign = false;
    if (state == GST_STATE_PLAYING && m_nAudioWhenPlaying >= 0 && !m_bLoading && IsFlushLanding())
    {
        // The stream is taken, and the pipeline plays, once the flushing seek
        // in flight has landed (HandleAsyncDone): a realignment made now would
        // share its preroll.
        m_bPlayAfterRealign = true;
        return;
    }
    if (state == GST_STATE_PLAYING && m_nAudioWhenPlaying >= 0 && !m_bLoading && current == GST_STATE_PAUSED &&
        pending == GST_STATE_VOID_PENDING)
    {
        const int index = m_nAudioWhenPlaying;
        m_nAudioWhenPlaying = -1;
        if (TakeAudioStream(index))
        {
            // Plays once the realignment has prerolled (HandleAsyncDone).
            m_bPlayAfterRealign = true;
            return;
        }
    }
    gst_element_set_state(m_pPlaybin, state);
}

void CVUAVPlayerViewController_Linux::PostRateReport()
{
    // Through the bus, so that it arrives in order with the pipeline's events
    // and is dropped with them at Stop.
    m_bRateReportPending = false;
    gst_element_post_message(m_pPlaybin, gst_message_new_application(GST_OBJECT(m_pPlaybin),
                                                                      gst_structure_new_empty(RATE_REPORT)));
}

// ---- Times ---------------------------------------------------------------------------

double CVUAVPlayerViewController_Linux::GetItemDurationSeconds() const
{
    gint64 duration = 0;
    if (m_pPlaybin == nullptr || !m_bHasItem || !gst_element_query_duration(m_pPlaybin, GST_FORMAT_TIME, &duration) ||
        duration < 0)
    {
        return NOT_A_NUMBER;
    }
    return static_cast<double>(duration) / 1e9;
}

double CVUAVPlayerViewController_Linux::GetItemCurrentTimeSeconds() const
{
    if (m_bAtEnd)
    {
        return GetItemDurationSeconds();
    }
    gint64 position = 0;
    if (m_pPlaybin == nullptr || !m_bHasItem || !gst_element_query_position(m_pPlaybin, GST_FORMAT_TIME, &position) ||
        position < 0)
    {
        return NOT_A_NUMBER;
    }
    return static_cast<double>(position) / 1e9;
}

double CVUAVPlayerViewController_Linux::GetAssetDurationSeconds() const
{
    if (!m_bHasPlayer)
    {
        return 0.0;
    }
    const double seconds = GetItemDurationSeconds();
    return std::isnan(seconds) ? 0.0 : seconds;
}

VU_INT32 CVUAVPlayerViewController_Linux::GetAssetTimeScale() const
{
    return GetAssetDurationSeconds() != 0.0 ? 1000000000 : 0;
}

void CVUAVPlayerViewController_Linux::SeekToTime(double seconds, VU_INT32 /*timeScale*/, VU_UINT64 requestedMs)
{
    const gint64 target = static_cast<gint64>(std::llround(seconds * 1e9));
    if (m_pPlaybin != nullptr && IsFlushLanding())
    {
        // A flushing seek of ours is still landing. Made now, this one would
        // share that one's preroll, or take that one's completion (posted after
        // this one's mark, before its flush) for its own, and report a time it
        // had not reached. It is made once that one has landed
        // (HandleAsyncDone); only the last one asked for is made and reported.
        m_uReportedFlush = 0;
        m_bSeekWaiting = true;
        m_nWaitingSeekTarget = target;
        m_uWaitingSeekRequestedMs = requestedMs;
        return;
    }
    StartSeek(target, requestedMs);
}

bool CVUAVPlayerViewController_Linux::StartFlush(gint64 target)
{
    ++m_uFlushes;
    if (m_pPlaybin != nullptr)
    {
        gst_element_post_message(m_pPlaybin,
                                 gst_message_new_application(GST_OBJECT(m_pPlaybin),
                                                             gst_structure_new(FLUSH_MARK, "flush", G_TYPE_UINT64,
                                                                               static_cast<guint64>(m_uFlushes),
                                                                               nullptr)));
    }
    const bool accepted =
        m_pPlaybin != nullptr && gst_element_seek_simple(m_pPlaybin, GST_FORMAT_TIME,
                                                         static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH |
                                                                                   GST_SEEK_FLAG_ACCURATE),
                                                         target);
    if (!accepted)
    {
        // Nothing lands.
        m_uFlushLanded = m_uFlushes;
    }
    return accepted;
}

void CVUAVPlayerViewController_Linux::StartSeek(gint64 target, VU_UINT64 requestedMs)
{
    m_uReportedFlush = 0;
    if (m_pPlaybin == nullptr || !CanSeek(m_pPlaybin))
    {
        // An item that cannot seek (a clip served over HTTP without ranges)
        // refuses it, and plays on from where it stands: asked anyway, the
        // demuxer accepted the flushing seek and then failed the item, as it
        // could not seek its source.
        if (GetPriv() != nullptr)
        {
            GetPriv()->OnSeekComplete(false, requestedMs);
        }
        return;
    }
    // A Play that waits to take a stream, or a stream chosen at the clip's
    // end: this seek realigns the streams, and the switch goes right after its
    // flush (see SwitchAudioStream).
    const int stream = m_bPlayAfterRealign || m_bAtEnd ? m_nAudioWhenPlaying : -1;
    std::optional<StreamMute> mute;
    if (stream >= 0 && m_pPlaybin != nullptr)
    {
        mute.emplace(m_pPlaybin, ActiveAudioStream(m_pPlaybin));
    }
    if (!StartFlush(target))
    {
        if (GetPriv() != nullptr)
        {
            GetPriv()->OnSeekComplete(false, requestedMs);
        }
        return;
    }
    m_bAtEnd = false;
    m_uReportedFlush = m_uFlushes;
    m_uSeekRequestedMs = requestedMs;
    if (stream >= 0)
    {
        g_object_set(m_pPlaybin, "current-audio", stream, nullptr);
        m_nAudioWhenPlaying = -1;
    }
}

// ---- The bus -------------------------------------------------------------------------

void CVUAVPlayerViewController_Linux::OnBusReadable()
{
    // A handler may stop the item, which flushes the bus and ends the loop, or
    // destroy the whole player, after which nothing here is touched again.
    const std::shared_ptr<bool> alive = m_pAlive;
    while (m_pBus != nullptr && m_nBusFd >= 0)
    {
        GstMessage* message = gst_bus_pop(m_pBus);
        if (message == nullptr)
        {
            break;
        }
        HandleMessage(message);
        gst_message_unref(message);
        if (!*alive)
        {
            return;
        }
    }
}

void CVUAVPlayerViewController_Linux::HandleMessage(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message))
    {
    case GST_MESSAGE_ERROR:
        HandleError(message);
        break;
    case GST_MESSAGE_WARNING:
    {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_warning(message, &error, &debug);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Media warning: %s (%s)",
               RedactUserInfo(error != nullptr ? error->message : "").c_str(),
               RedactUserInfo(debug != nullptr ? debug : "").c_str());
        if (error != nullptr) g_error_free(error);
        g_free(debug);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_pPlaybin))
        {
            HandleAsyncDone();
        }
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_pPlaybin))
        {
            HandleStateChanged(message);
        }
        break;
    case GST_MESSAGE_BUFFERING:
        HandleBuffering(message);
        break;
    case GST_MESSAGE_EOS:
        if (!m_bHasItem)
        {
            break;
        }
        m_bAtEnd = true;
        // Paused before the end is reported, so that the picture stays on the
        // last frame and a handler of the end may play again (a loop: seek
        // back and play) without this pause undoing it.
        Pause();
        if (m_bObservingItem)
        {
            PlayerItemDidReachEnd();
        }
        break;
    case GST_MESSAGE_APPLICATION:
        if (gst_message_has_name(message, RATE_REPORT) && m_bObservingPlayer)
        {
            ObserveRate();
        }
        else if (gst_message_has_name(message, FLUSH_MARK))
        {
            guint64 flush = 0;
            if (gst_structure_get_uint64(gst_message_get_structure(message), "flush", &flush))
            {
                m_uFlushMarked = flush;
            }
        }
        break;
    default:
        break;
    }
}

void CVUAVPlayerViewController_Linux::HandleError(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const CVUString description(RedactUserInfo(error != nullptr && error->message != nullptr ? error->message : "").c_str());
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Media error: %s (%s)", description.GetData(),
           RedactUserInfo(debug != nullptr ? debug : "").c_str());
    if (error != nullptr) g_error_free(error);
    g_free(debug);
    if (m_bLoading)
    {
        m_bLoading = false;
        if (GetPriv() != nullptr)
        {
            GetPriv()->OnAssetLoaded(LOAD_FAILED, description);
        }
    }
    else if (m_bHasItem && m_bObservingItem)
    {
        ObserveStatus(ITEM_FAILED, description);
    }
}

void CVUAVPlayerViewController_Linux::HandleAsyncDone()
{
    // The reports below may reach a slot that destroys the player.
    const std::shared_ptr<bool> alive = m_pAlive;
    // The flushing seek in flight lands at the first completion the bus
    // brings after its mark; one ahead of the mark (an earlier preroll's, the
    // seek before it) is not its own. None is made while another lands, so
    // this one is the last made.
    const bool landed = IsFlushLanding() && m_uFlushMarked == m_uFlushes;
    if (landed)
    {
        m_uFlushLanded = m_uFlushes;
    }
    if (m_bLoading)
    {
        m_bLoading = false;
        if (GetPriv() != nullptr)
        {
            GetPriv()->OnAssetLoaded(LOAD_LOADED, CVUString());
        }
        if (*alive && m_bHasItem && m_bObservingItem)
        {
            ShowPreroll(true);
        }
    }
    else if (!landed)
    {
        return;
    }
    else if (m_bSeekWaiting)
    {
        // The seek asked for meanwhile is made now; a Play that waits for a
        // realignment waits for it too.
        m_bSeekWaiting = false;
        StartSeek(m_nWaitingSeekTarget, m_uWaitingSeekRequestedMs);
        if (!*alive || IsFlushLanding())
        {
            return;
        }
    }
    else if (m_uReportedFlush == m_uFlushLanded)
    {
        m_uReportedFlush = 0;
        const VU_UINT64 requested = m_uSeekRequestedMs;
        if (GetPriv() != nullptr)
        {
            GetPriv()->OnSeekComplete(true, requested);
        }
        if (*alive && m_fRate == 0.0f && m_bHasItem)
        {
            ShowPreroll(false);
        }
    }
    // A seek asked from the reports above is landing now: what waited for
    // this landing waits for that one's.
    if (!*alive || m_pPlaybin == nullptr || IsFlushLanding())
    {
        return;
    }
    if (m_bPlayAfterRealign)
    {
        // A Play that waited: it takes its stream now if it still has one to
        // take (plays once that realignment has landed), and plays.
        if (m_fRate == 0.0f)
        {
            m_bPlayAfterRealign = false;
            return;
        }
        if (m_nAudioWhenPlaying >= 0)
        {
            const int index = m_nAudioWhenPlaying;
            m_nAudioWhenPlaying = -1;
            if (TakeAudioStream(index))
            {
                return;
            }
        }
        m_bPlayAfterRealign = false;
        if (!m_bBufferingPaused)
        {
            gst_element_set_state(m_pPlaybin, GST_STATE_PLAYING);
        }
    }
    else if (m_nAudioWhenPlaying >= 0)
    {
        // Chosen while playing as this one landed.
        SwitchAudioStream(m_nAudioWhenPlaying);
    }
}

int CVUAVPlayerViewController_Linux::GetChosenAudioStream() const
{
    return m_nAudioWhenPlaying >= 0 ? m_nAudioWhenPlaying : ActiveAudioStream(m_pPlaybin);
}

// playbin's audio streams meet in an input-selector, which passes on a flush
// only from the stream it has selected. The thread of the stream selected so
// far may wait in the full audio queue behind the selector (on a paused
// pipeline always; on a playing one while the sink waits for room in the
// sound server). Switched first, a flushing seek stops at the selector, never
// reaches that queue, and waits for the stuck thread for ever (in
// gst_pad_pause_task on the main thread). So the realigning flush goes first,
// through the old stream while it is still the selected one, and the switch
// right after it: both streams then start again from the same time, and the
// new one takes over there.
//
// A stream chosen while the pipeline does not play waits for Play: the switch
// is made then, still paused, and the pipeline plays once that realignment
// has prerolled, so that no flush meets the audio sink's start. Made on a
// paused pipeline at once, the realignment met the application's next seek
// half way, which then never returned.
//
// At the clip's end no stream has anything left to send, and a switch made
// there was never announced downstream: the selector announces the stream it
// switched to (its start, format and tags) with that stream's next data, and
// the flush of the seek that plays the clip again dropped that announcement.
// The new track then played into the audio output set up for the old one's
// format (another rate or channel count played at the wrong speed). So a
// stream chosen at the end waits for that seek, and is taken right after its
// flush (StartSeek).
//
// An item that cannot seek (a clip served over HTTP without ranges) gets no
// realigning flush, and the switch is made as the streams stand. Asked of it
// anyway, the demuxer accepted the flushing seek and then failed the item, as
// it could not seek its source. And once the old stream's end has passed the
// selector (the demuxer reads a short clip whole, and the sound's queues hold
// the rest of it), a switch without a flush lost the sound's end: the sink got
// the new stream's announcements and a gap, never an end (the selector had
// already taken the new stream's), and the pipeline waited for it for ever,
// the clip's end never reported. So from there the old track plays the clip
// out, and the stream chosen waits for the next realignment, as one chosen at
// the end does.
void CVUAVPlayerViewController_Linux::SwitchAudioStream(int index)
{
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return;
    }
    const int current = ActiveAudioStream(m_pPlaybin);
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pPlaybin, &state, &pending, 0);
    if (state != GST_STATE_PLAYING || pending != GST_STATE_VOID_PENDING || IsFlushLanding())
    {
        // Taken at Play, or once the flushing seek in flight has landed;
        // chosen back, nothing waits.
        m_nAudioWhenPlaying = index != current ? index : -1;
        return;
    }
    m_nAudioWhenPlaying = -1;
    TakeAudioStream(index);
}

bool CVUAVPlayerViewController_Linux::TakeAudioStream(int index)
{
    const int current = ActiveAudioStream(m_pPlaybin);
    if (index == current)
    {
        return false;
    }
    if (m_bAtEnd)
    {
        // Taken by the seek that plays the clip again.
        m_nAudioWhenPlaying = index;
        return false;
    }
    gint64 position = 0;
    if (!m_bLoading && CanSeek(m_pPlaybin) && gst_element_query_position(m_pPlaybin, GST_FORMAT_TIME, &position) &&
        position >= 0)
    {
        const StreamMute mute(m_pPlaybin, current);
        if (StartFlush(position))
        {
            g_object_set(m_pPlaybin, "current-audio", index, nullptr);
            return true;
        }
    }
    if (EndPassedOn(m_pPlaybin, current))
    {
        // Taken by the next realignment (see SwitchAudioStream).
        m_nAudioWhenPlaying = index;
        return false;
    }
    g_object_set(m_pPlaybin, "current-audio", index, nullptr);
    return false;
}

void CVUAVPlayerViewController_Linux::HandleStateChanged(GstMessage* message)
{
    GstState oldState = GST_STATE_VOID_PENDING;
    GstState newState = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_message_parse_state_changed(message, &oldState, &newState, &pending);
    if (m_nAudioWhenPlaying >= 0 && newState == GST_STATE_PLAYING && pending == GST_STATE_VOID_PENDING)
    {
        SwitchAudioStream(m_nAudioWhenPlaying);
    }
    const GstState asked = m_fRate != 0.0f ? GST_STATE_PLAYING : GST_STATE_PAUSED;
    if (m_bRateReportPending && pending == GST_STATE_VOID_PENDING && newState == asked)
    {
        m_bRateReportPending = false;
        if (m_bObservingPlayer)
        {
            ObserveRate();
        }
    }
}

void CVUAVPlayerViewController_Linux::HandleBuffering(GstMessage* message)
{
    if (!m_bHasItem)
    {
        return;
    }
    gint percent = 100;
    gst_message_parse_buffering(message, &percent);
    if (percent < 100)
    {
        if (!m_bBufferingPaused && m_fRate != 0.0f)
        {
            // The observer's own pause: no rate change is reported for it.
            m_bBufferingPaused = true;
            m_bRateReportPending = false;
            gst_element_set_state(m_pPlaybin, GST_STATE_PAUSED);
        }
        if (m_bObservingItem)
        {
            ObservePlaybackBufferEmpty(true);
        }
    }
    else
    {
        if (m_bBufferingPaused)
        {
            m_bBufferingPaused = false;
            if (m_fRate != 0.0f)
            {
                gst_element_set_state(m_pPlaybin, GST_STATE_PLAYING);
            }
        }
        if (m_bObservingItem)
        {
            ObservePlaybackLikelyToKeepUp(true);
        }
    }
}

// ---- Frames --------------------------------------------------------------------------

void CVUAVPlayerViewController_Linux::ShowPreroll(bool reportReady)
{
    // Every report below may reach a slot that destroys the player.
    const std::shared_ptr<bool> alive = m_pAlive;
    GstSample* sample = m_pAppSink != nullptr ? gst_app_sink_try_pull_preroll(GST_APP_SINK(m_pAppSink), 0) : nullptr;
    if (sample != nullptr)
    {
        // The size is known before the item reports ready.
        GstCaps* caps = gst_sample_get_caps(sample);
        GstVideoInfo info;
        if (caps != nullptr && gst_video_info_from_caps(&info, caps) && m_bObservingItem)
        {
            const double width = static_cast<double>(info.width) * info.par_n / (info.par_d != 0 ? info.par_d : 1);
            ObservePresentationSize(width, info.height);
        }
    }
    if (!*alive)
    {
        if (sample != nullptr)
        {
            gst_sample_unref(sample);
        }
        return;
    }
    if (reportReady)
    {
        ObserveStatus(ITEM_READY_TO_PLAY, CVUString());
    }
    if (sample != nullptr)
    {
        if (*alive && m_bOutput && m_bHasItem)
        {
            ShowSample(sample);
        }
        gst_sample_unref(sample);
    }
}

bool CVUAVPlayerViewController_Linux::ShowNewestFrame()
{
    if (!m_bOutput || m_pAppSink == nullptr || GetTextureSurface() == nullptr)
    {
        return false;
    }
    GstSample* newest = nullptr;
    GstSample* sample = nullptr;
    while ((sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_pAppSink), 0)) != nullptr)
    {
        if (newest != nullptr)
        {
            gst_sample_unref(newest);
        }
        newest = sample;
    }
    if (newest == nullptr)
    {
        return false;
    }
    ShowSample(newest);
    gst_sample_unref(newest);
    return true;
}

void CVUAVPlayerViewController_Linux::ShowSample(GstSample* sample)
{
    CVUAVPlayerTextureSurface* surface = GetTextureSurface();
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (surface == nullptr || caps == nullptr || buffer == nullptr)
    {
        return;
    }
    if (m_pFrameCaps == nullptr || !gst_caps_is_equal(caps, m_pFrameCaps))
    {
        GstVideoInfo info;
        if (!gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_RGBA)
        {
            return;
        }
        m_frameInfo = info;
        gst_caps_replace(&m_pFrameCaps, caps);
        if (m_bObservingItem)
        {
            const double width =
                static_cast<double>(info.width) * info.par_n / (info.par_d != 0 ? info.par_d : 1);
            const std::shared_ptr<bool> alive = m_pAlive;
            ObservePresentationSize(width, info.height);
            if (!*alive || GetTextureSurface() != surface)
            {
                return;
            }
        }
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &m_frameInfo, buffer, GST_MAP_READ))
    {
        return;
    }
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const guint8* source = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    CVUBitmap* bitmap = surface->BeginFrame(width, height);
    if (bitmap != nullptr && bitmap->GetPixels() != nullptr && stride >= width * 4)
    {
        unsigned int* target = bitmap->GetPixels();
        // Row by row: a frame's rows may be padded beyond width * 4 bytes.
        for (int y = 0; y < height; ++y)
        {
            std::memcpy(target + static_cast<size_t>(y) * width, source + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(width) * 4);
        }
        gst_video_frame_unmap(&frame);
        surface->EndFrame();
        return;
    }
    gst_video_frame_unmap(&frame);
}

// ---- Media selection -----------------------------------------------------------------

std::vector<CVUString> CVUAVPlayerViewController_Linux::GetAudibleOptions() const
{
    std::vector<CVUString> names;
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return names;
    }
    const int count = IntProperty(m_pPlaybin, "n-audio");
    bool named = false;
    names.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        GstTagList* tags = nullptr;
        g_signal_emit_by_name(m_pPlaybin, "get-audio-tags", i, &tags);
        std::string name = TagString(tags, GST_TAG_TITLE);
        if (name.empty())
        {
            const std::string code = TagString(tags, GST_TAG_LANGUAGE_CODE);
            const gchar* language = code.empty() ? nullptr : gst_tag_get_language_name(code.c_str());
            name = language != nullptr ? language : code;
        }
        if (tags != nullptr)
        {
            gst_tag_list_unref(tags);
        }
        named = named || !name.empty();
        names.push_back(CVUString(name.c_str()));
    }
    // Streams without titles or languages are tracks, not named options.
    if (!named)
    {
        names.clear();
    }
    return names;
}

int CVUAVPlayerViewController_Linux::GetSelectedAudibleOption() const
{
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return -1;
    }
    return GetChosenAudioStream();
}

void CVUAVPlayerViewController_Linux::SelectAudibleOption(int index)
{
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return;
    }
    g_object_set(m_pPlaybin, "mute", FALSE, nullptr);
    m_bNoTrackEnabled = false;
    SwitchAudioStream(index);
}

int CVUAVPlayerViewController_Linux::GetItemTrackCount() const
{
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return 0;
    }
    return IntProperty(m_pPlaybin, "n-video") + IntProperty(m_pPlaybin, "n-audio");
}

bool CVUAVPlayerViewController_Linux::IsItemTrackAudio(int index) const
{
    // The video streams come first, then the audio streams.
    return index >= IntProperty(m_pPlaybin, "n-video") && index < GetItemTrackCount();
}

bool CVUAVPlayerViewController_Linux::IsItemTrackEnabled(int index) const
{
    if (!IsItemTrackAudio(index))
    {
        return index >= 0 && index < GetItemTrackCount();
    }
    return !m_bNoTrackEnabled && GetChosenAudioStream() == index - IntProperty(m_pPlaybin, "n-video");
}

void CVUAVPlayerViewController_Linux::SetItemTrackEnabled(int index, bool enabled)
{
    if (!IsItemTrackAudio(index))
    {
        return;
    }
    const int audio = index - IntProperty(m_pPlaybin, "n-video");
    if (enabled)
    {
        g_object_set(m_pPlaybin, "mute", FALSE, nullptr);
        m_bNoTrackEnabled = false;
        SwitchAudioStream(audio);
    }
    else if (GetChosenAudioStream() == audio)
    {
        // playbin always plays one audio stream: "none enabled" is silence.
        g_object_set(m_pPlaybin, "mute", TRUE, nullptr);
        m_bNoTrackEnabled = true;
    }
}

void CVUAVPlayerViewController_Linux::SetClosedCaptionDisplayEnabled(bool enabled)
{
    m_nClosedCaptions = enabled ? 1 : 0;
    if (m_pPlaybin == nullptr)
    {
        return;
    }
    guint flags = 0;
    g_object_get(m_pPlaybin, "flags", &flags, nullptr);
    flags = enabled ? (flags | PLAY_FLAG_TEXT) : (flags & ~PLAY_FLAG_TEXT);
    g_object_set(m_pPlaybin, "flags", flags, nullptr);
}

void CVUAVPlayerViewController_Linux::SelectDefaultLegibleOption(bool select)
{
    if (m_pPlaybin == nullptr || !m_bHasItem)
    {
        return;
    }
    if (!select)
    {
        g_object_set(m_pPlaybin, "current-text", -1, nullptr);
    }
    else if (IntProperty(m_pPlaybin, "n-text") > 0)
    {
        g_object_set(m_pPlaybin, "current-text", 0, nullptr);
    }
}
