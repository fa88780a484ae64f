#include "player/VuSoundServerClock.h"

#include <algorithm>
#include <mutex>

#include "logging/VuLog.h"

// The sound server's stream time is libpulse's interpolated stream time, and
// it is not always what the stream has played:
// - read while a stream made paused (corked) has never played, it runs on with
//   the wall clock (3 s after a paused load waited 3 s), and the library keeps
//   every later reading at least as high, so the reading stands until the
//   stream has really played that far;
// - while the server's output wakes from its idle suspend, it runs on although
//   nothing is played yet, then stands until the output has caught up;
// - right after a stream starts again following a flush, on a loaded machine,
//   it was seen to jump by hundreds of thousands of hours, and it only runs
//   forward.
// The sink writes each sample where its clock, calibrated against the
// pipeline's as the stream starts, puts it. Calibrated on the paused stream's
// time, it wrote the whole sound that far ahead (the clip's end came as late);
// calibrated before a slow output woke, the sound stayed late by the wake for
// the whole play; calibrated again after a flush while the output still woke,
// it wrote the new sound as far ahead as the time had run on; on a jump, it wrote that far ahead and waited for ever for
// the server's stream to get there.

namespace
{
const char* const LOG_TAG = "CVUAVPlayer";
// What a reading may run ahead of the last one beyond the time since it.
const GstClockTime READING_SPARE = 250 * GST_MSECOND;
// How long after a stream first starts its server time is not asked for.
const GstClockTime START_QUIET = 200 * GST_MSECOND;
// The most of the time since the last reading that the clock counts as played
// when it goes on by itself. The sink reads its clock at each buffer it
// writes, so a longer time without a reading is a pause, or a wait on a server
// that plays nothing: counted whole, a reading refused as the stream played
// again after a pause of 5 s put the clock 5 s ahead, the sink wrote that far
// ahead and waited for the server to get there, and the clip's picture and
// sound ended 4-5 s late.
const GstClockTime UNREAD_PLAY = 100 * GST_MSECOND;
// The offset between the sound and the pipeline's clock that is taken out.
const GstClockTimeDiff FOLLOW_TOLERANCE = 20 * GST_MSECOND;
// The shortest span of the pipeline's clock over which the server's time is
// judged to run at its pace (the sink writes in bursts, and the server's time
// moves by its updates).
const GstClockTimeDiff FOLLOW_SPAN = 50 * GST_MSECOND;

GstClockTime MonotonicTime()
{
    return static_cast<GstClockTime>(g_get_monotonic_time()) * GST_USECOND;
}

// The sink's own time function (with what frees its data) and the clock's
// last time, with when it was taken.
struct ServerTimeCheck
{
    GstAudioClockGetTimeFunc func;
    gpointer data;
    GDestroyNotify destroy;
    GstAudioBaseSink* sink;
    std::mutex mutex;
    GstClockTime last;
    GstClockTime lastAt;
    // When the stream was first seen started since it was made or stopped
    // (NONE: not yet).
    GstClockTime startedAt;
    bool stopped;
    bool said;
};

void FreeServerTimeCheck(gpointer data)
{
    ServerTimeCheck* check = static_cast<ServerTimeCheck*>(data);
    if (check->destroy != nullptr)
    {
        check->destroy(check->data);
    }
    delete check;
}

void FreeFollowState(gpointer data)
{
    delete static_cast<CVUSoundServerClock::FollowState*>(data);
}
}  // namespace

void CVUSoundServerClock::Keep(GstAudioBaseSink* sink)
{
    GstClock* clock = sink->provided_clock;
    if (clock == nullptr || !GST_IS_AUDIO_CLOCK(clock) || GST_AUDIO_CLOCK(clock)->func == &ServerTime)
    {
        return;
    }
    GstAudioClock* audioClock = GST_AUDIO_CLOCK(clock);
    ServerTimeCheck* check = new ServerTimeCheck;
    check->func = audioClock->func;
    check->data = audioClock->user_data;
    check->destroy = audioClock->destroy_notify;
    // The sink's clock lives no longer than the sink (its own time function
    // holds the sink the same way).
    check->sink = sink;
    check->last = 0;
    check->lastAt = MonotonicTime();
    check->startedAt = GST_CLOCK_TIME_NONE;
    check->stopped = true;
    check->said = false;
    // Set as the sink set it, before the clock is first read (the sink is not
    // READY yet); the clock frees the check with itself.
    audioClock->func = &ServerTime;
    audioClock->user_data = check;
    audioClock->destroy_notify = &FreeServerTimeCheck;
    gst_util_set_object_arg(G_OBJECT(sink), "slave-method", "custom");
    gst_audio_base_sink_set_custom_slaving_callback(sink, &FollowPipeline, new FollowState, &FreeFollowState);
}

GstClockTime CVUSoundServerClock::ServerTime(GstClock* clock, gpointer data)
{
    ServerTimeCheck* check = static_cast<ServerTimeCheck*>(data);
    GstAudioRingBuffer* ring = check->sink->ringbuffer;
    const GstAudioRingBufferState state = ring != nullptr
                                              ? static_cast<GstAudioRingBufferState>(g_atomic_int_get(&ring->state))
                                              : GST_AUDIO_RING_BUFFER_STATE_STOPPED;
    std::lock_guard<std::mutex> lock(check->mutex);
    const GstClockTime now = MonotonicTime();
    if (ring != nullptr && ring->acquired && state == GST_AUDIO_RING_BUFFER_STATE_STOPPED)
    {
        check->last = 0;
        check->lastAt = now;
        check->stopped = true;
        return 0;
    }
    if (check->stopped)
    {
        check->stopped = false;
        check->startedAt = now;
    }
    // A stream the server has read nothing of has played nothing, whatever its
    // time says: the server's time runs on while its output wakes from suspend,
    // and a restart after a flush that read it there wrote the new sound that
    // far ahead of what the server played (0.6-0.9 s, the whole rest of a clip
    // seeked near its end). The sink's ring buffer counts what the server has
    // read of the stream, from its reports.
    if (ring != nullptr && g_atomic_int_get(&ring->segdone) == 0)
    {
        check->last = 0;
        check->lastAt = now;
        return 0;
    }
    // Right after the stream starts, the library still counts the time since
    // the stream was made until the server has answered (and then holds every
    // later reading at least that high): the server is not asked yet.
    const bool quiet = now - check->startedAt < START_QUIET;
    const GstClockTime time = quiet ? GST_CLOCK_TIME_NONE : check->func(clock, check->data);
    if (time != GST_CLOCK_TIME_NONE && time <= check->last + (now - check->lastAt) + READING_SPARE)
    {
        check->last = time;
        check->lastAt = now;
        return time;
    }
    if (time != GST_CLOCK_TIME_NONE && !check->said)
    {
        check->said = true;
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "The sound server's stream time jumped to %" GST_TIME_FORMAT "; the reading is ignored",
               GST_TIME_ARGS(time));
    }
    if (state == GST_AUDIO_RING_BUFFER_STATE_STARTED)
    {
        check->last += std::min(now - check->lastAt, UNREAD_PLAY);
    }
    check->lastAt = now;
    return check->last;
}

void CVUSoundServerClock::FollowPipeline(GstAudioBaseSink* /*sink*/, GstClockTime external, GstClockTime internal,
                                         GstClockTimeDiff* requestedSkew, GstAudioBaseSinkDiscontReason reason,
                                         gpointer data)
{
    FollowState* state = static_cast<FollowState*>(data);
    if (reason != GST_AUDIO_BASE_SINK_DISCONT_REASON_NO_DISCONT || requestedSkew == nullptr ||
        external == GST_CLOCK_TIME_NONE || internal == GST_CLOCK_TIME_NONE)
    {
        state->have = false;
        return;
    }
    const GstClockTimeDiff skew = GST_CLOCK_DIFF(external, internal);
    bool paced = false;
    if (state->have)
    {
        const GstClockTimeDiff externalSpan = GST_CLOCK_DIFF(state->external, external);
        if (externalSpan < FOLLOW_SPAN)
        {
            return;
        }
        const GstClockTimeDiff internalSpan = GST_CLOCK_DIFF(state->internal, internal);
        paced = internalSpan * 5 >= externalSpan * 4 && internalSpan * 5 <= externalSpan * 6;
    }
    state->have = true;
    state->external = external;
    state->internal = internal;
    if (paced && (skew > FOLLOW_TOLERANCE || skew < -FOLLOW_TOLERANCE))
    {
        *requestedSkew = skew;
        // The sink moves its calibration of the pipeline's time by as much.
        state->external = static_cast<GstClockTime>(static_cast<GstClockTimeDiff>(external) + skew);
    }
}
