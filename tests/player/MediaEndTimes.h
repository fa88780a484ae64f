#ifndef MEDIAENDTIMES_H
#define MEDIAENDTIMES_H

// When a playbin's streams end, for the cases that time the sound against the
// picture: the stream's end reaching the picture's sink, the sound's sink and
// its last sound, and the pipeline's end posted, in the pipeline's running
// time, stamped on the threads that carry them (the host loop that reports
// them may run late on a busy machine).

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <gst/gst.h>

namespace playertest
{
class EndTimes
{
public:
    // One end of the pipeline, in milliseconds of running time (-1: not seen).
    struct End
    {
        // The picture's end: its last frame has been shown for its duration
        // (the later of where that frame ends and the stream's end reaching
        // the picture's sink, which comes once the last frame is shown, as it
        // starts).
        long picture = -1;
        // Where the last frame ends, and when the stream's end reached the
        // picture's sink.
        long lastFrameEnds = -1;
        long pictureArrived = -1;
        // The pipeline posted its end (every sink has ended; the sound's sink
        // once its last sound has been played).
        long posted = -1;
        // The sound's last buffer reached its sink, and where that buffer ends.
        long lastSoundArrived = -1;
        long lastSoundEnds = -1;
        // The stream's end reached the sound's sink (its last buffer written).
        long soundArrived = -1;
    };

    explicit EndTimes(GstElement* pipeline)
        : m_pipeline(pipeline), m_bus(gst_element_get_bus(pipeline)), m_video(PadOf(pipeline, "video-sink")),
          m_audio(PadOf(pipeline, "audio-sink"))
    {
        gst_segment_init(&m_videoSegment, GST_FORMAT_TIME);
        gst_segment_init(&m_audioSegment, GST_FORMAT_TIME);
        gst_bus_set_sync_handler(m_bus, OnMessage, this, nullptr);
        m_videoProbe = gst_pad_add_probe(
            m_video, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
            OnVideo, this, nullptr);
        if (m_audio != nullptr)
        {
            m_audioProbe = gst_pad_add_probe(
                m_audio, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
                OnAudio, this, nullptr);
        }
    }
    ~EndTimes()
    {
        gst_pad_remove_probe(m_video, m_videoProbe);
        gst_object_unref(m_video);
        if (m_audio != nullptr)
        {
            gst_pad_remove_probe(m_audio, m_audioProbe);
            gst_object_unref(m_audio);
        }
        gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
        gst_object_unref(m_bus);
    }
    // Each end the pipeline posted, in order.
    std::vector<End> Ends()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ends;
    }
    // An end as a line: "picture's end P ms, sound's end S ms (running time);
    // last frame ends F ms, the picture's stream end arrived V ms; last sound
    // arrived A ms, ends E ms; its stream's end arrived D ms".
    static std::string Describe(const End& end)
    {
        return "picture's end " + std::to_string(end.picture) + " ms, sound's end " + std::to_string(end.posted) +
               " ms (running time); last frame ends " + std::to_string(end.lastFrameEnds) +
               " ms, the picture's stream end arrived " + std::to_string(end.pictureArrived) +
               " ms; last sound arrived " + std::to_string(end.lastSoundArrived) + " ms, ends " +
               std::to_string(end.lastSoundEnds) + " ms; its stream's end arrived " + std::to_string(end.soundArrived) +
               " ms";
    }

private:
    // The sink pad of the pipeline's sink of that property, a reference (null
    // for none).
    static GstPad* PadOf(GstElement* pipeline, const char* property)
    {
        GstElement* element = nullptr;
        g_object_get(pipeline, property, &element, nullptr);
        if (element == nullptr) return nullptr;
        GstPad* pad = gst_element_get_static_pad(element, "sink");
        gst_object_unref(element);
        return pad;
    }
    long Now() const
    {
        GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(m_pipeline));
        const GstClockTime now = gst_clock_get_time(clock);
        gst_object_unref(clock);
        return static_cast<long>(GST_CLOCK_DIFF(gst_element_get_base_time(m_pipeline), now) / GST_MSECOND);
    }
    // Where a buffer ends in running time, in milliseconds (-1: unknown).
    static long EndOf(const GstSegment& segment, GstBuffer* buffer)
    {
        if (!GST_BUFFER_PTS_IS_VALID(buffer) || !GST_BUFFER_DURATION_IS_VALID(buffer)) return -1;
        const guint64 running = gst_segment_to_running_time(&segment, GST_FORMAT_TIME,
                                                            GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
        return running != GST_CLOCK_TIME_NONE ? static_cast<long>(running / GST_MSECOND) : -1;
    }
    // A stream's data at a sink: its segment is kept, and what the
    // buffer or the end is stamped with is given.
    static void Take(GstPadProbeInfo* info, GstSegment* segment, long now, long* arrived, long* ends, long* ended)
    {
        if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0)
        {
            if (arrived != nullptr) *arrived = now;
            *ends = EndOf(*segment, GST_PAD_PROBE_INFO_BUFFER(info));
            return;
        }
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT)
        {
            const GstSegment* received = nullptr;
            gst_event_parse_segment(event, &received);
            gst_segment_copy_into(received, segment);
        }
        else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS)
        {
            *ended = now;
        }
    }
    static GstPadProbeReturn OnVideo(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        EndTimes* self = static_cast<EndTimes*>(data);
        const long now = self->Now();
        std::lock_guard<std::mutex> lock(self->m_mutex);
        Take(info, &self->m_videoSegment, now, nullptr, &self->m_next.lastFrameEnds, &self->m_next.pictureArrived);
        return GST_PAD_PROBE_OK;
    }
    static GstPadProbeReturn OnAudio(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        EndTimes* self = static_cast<EndTimes*>(data);
        const long now = self->Now();
        std::lock_guard<std::mutex> lock(self->m_mutex);
        Take(info, &self->m_audioSegment, now, &self->m_next.lastSoundArrived, &self->m_next.lastSoundEnds,
             &self->m_next.soundArrived);
        return GST_PAD_PROBE_OK;
    }
    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data)
    {
        EndTimes* self = static_cast<EndTimes*>(data);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_next.posted = self->Now();
            self->m_next.picture = std::max(self->m_next.pictureArrived, self->m_next.lastFrameEnds);
            self->m_ends.push_back(self->m_next);
            self->m_next = End();
        }
        return GST_BUS_PASS;
    }
    GstElement* m_pipeline;
    GstBus* m_bus;
    GstPad* m_video;
    GstPad* m_audio;
    gulong m_videoProbe = 0;
    gulong m_audioProbe = 0;
    std::mutex m_mutex;
    GstSegment m_videoSegment;
    GstSegment m_audioSegment;
    End m_next;
    std::vector<End> m_ends;
};
// For measuring another following of the pipeline's clock against the
// player's ("skew"): VU_MEASURED_SLAVE_METHOD in the environment of a measured
// run ("none", "resample") sets that slave-method on the pipeline's audio sink
// as it is added (after the player's own handler), the player's check still
// in front of its clock. Called right after Prepare.
inline void UseMeasuredSlaveMethod(GstElement* pipeline)
{
    const char* wanted = std::getenv("VU_MEASURED_SLAVE_METHOD");
    if (wanted == nullptr || *wanted == 0) return;
    struct Handler
    {
        static void OnAdded(GstBin*, GstBin*, GstElement* element, gpointer)
        {
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method") != nullptr)
                gst_util_set_object_arg(G_OBJECT(element), "slave-method", std::getenv("VU_MEASURED_SLAVE_METHOD"));
        }
    };
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&Handler::OnAdded), nullptr);
}

// The slave-method of the pipeline's audio sink ("-": none that follows).
inline std::string SlaveMethodOf(GstElement* pipeline)
{
    std::string method = "-";
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
    {
        GObject* element = G_OBJECT(g_value_get_object(&item));
        GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method");
        if (spec != nullptr && G_IS_PARAM_SPEC_ENUM(spec))
        {
            gint value = 0;
            g_object_get(element, "slave-method", &value, nullptr);
            const GEnumValue* entry = g_enum_get_value(G_PARAM_SPEC_ENUM(spec)->enum_class, value);
            method = entry != nullptr ? entry->value_nick : "?";
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return method;
}
}  // namespace playertest

#endif
