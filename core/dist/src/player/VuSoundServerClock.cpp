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
    // GStreamer's own following of the pipeline's clock, through the check.
    // The player's own ("custom": an offset taken out beyond 20 ms once the
    // server's time ran at the pipeline's pace over 50 ms) kept the sound with
    // the picture no closer in any script measured, and less close where the
    // output wakes from suspend: 60 attempts of each script into each output,
    // 12 at once, the sound's end at most 114 ms after the picture's against
    // 34 ms (a clip played at once or right after its load) and 74 ms against
    // 19 ms (a switch and a seek while playing).
    gst_util_set_object_arg(G_OBJECT(sink), "slave-method", "skew");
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
