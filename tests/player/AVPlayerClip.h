#ifndef AVPLAYERCLIP_H
#define AVPLAYERCLIP_H

// Test clips made with GStreamer itself: VP8 video and two Vorbis audio
// streams in Matroska. Frame n is red (10 n) mod 256 everywhere, with green 200
// in its top quarter and blue 200 below it. The audio streams are tagged
// "English"/"en" and "Deutsch"/"de". An untagged clip is written as Ogg
// instead, since Matroska names every track ("Audio") by itself; a Theora clip
// (Theora video, the same two Vorbis streams untagged) is Ogg too. A clip is
// made once per build folder (into "player-clips" under the working folder)
// and reused by later test processes; it is written under a temporary name and
// renamed, so parallel tests never read a half-written file.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace playertest
{
struct ClipSpec
{
    int width = 160;
    int height = 120;
    int fps = 25;
    int frames = 50;
    bool tagged = true;
    bool theora = false;
};

inline std::string ClipName(const ClipSpec& spec)
{
    return "clip-" + std::to_string(spec.width) + "x" + std::to_string(spec.height) + "-" +
           std::to_string(spec.fps) + "fps-" + std::to_string(spec.frames) +
           (spec.theora ? "-theora.ogg" : spec.tagged ? "-tagged.mkv" : "-plain.ogg");
}

// The clip's path, made on first use; empty (with the reason in *error) when
// it cannot be made.
inline std::string MakeClip(const ClipSpec& spec, std::string* error)
{
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
    {
        *error = "no working folder";
        return std::string();
    }
    const std::string folder = std::string(cwd) + "/player-clips";
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + ClipName(spec);
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0)
    {
        return path;
    }
    GError* gerror = nullptr;
    if (!gst_init_check(nullptr, nullptr, &gerror))
    {
        *error = gerror != nullptr ? gerror->message : "GStreamer cannot start";
        if (gerror != nullptr) g_error_free(gerror);
        return std::string();
    }
    const std::string temporary = path + ".part" + std::to_string(getpid());
    // Whole audio buffers of 441 samples make exactly the clip's length.
    const int audioBuffers = spec.frames * 100 / spec.fps;
    std::string audio;
    const char* const tags[] = {"title=English,language-code=en", "title=Deutsch,language-code=de"};
    for (const char* tag : tags)
    {
        audio += " audiotestsrc num-buffers=" + std::to_string(audioBuffers) +
                 " samplesperbuffer=441 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! ";
        if (spec.tagged && !spec.theora) audio += std::string("taginject tags=\"") + tag + "\" ! ";
        audio += "queue ! mux.";
    }
    const std::string description =
        "appsrc name=video format=time block=true caps=video/x-raw,format=RGBA,width=" + std::to_string(spec.width) +
        ",height=" + std::to_string(spec.height) + ",framerate=" + std::to_string(spec.fps) +
        "/1 ! videoconvert ! " + std::string(spec.theora ? "theoraenc" : "vp8enc deadline=1 keyframe-max-dist=5") +
        " ! queue ! " + std::string(spec.tagged && !spec.theora ? "matroskamux" : "oggmux") +
        " name=mux ! filesink location=\"" + temporary + "\"" + audio;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &gerror);
    if (pipeline == nullptr || gerror != nullptr)
    {
        *error = gerror != nullptr ? gerror->message : "the clip pipeline cannot be made";
        if (gerror != nullptr) g_error_free(gerror);
        if (pipeline != nullptr) gst_object_unref(pipeline);
        return std::string();
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const size_t frameBytes = static_cast<size_t>(spec.width) * spec.height * 4;
    for (int n = 0; n < spec.frames; ++n)
    {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frameBytes, nullptr);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        const guint8 red = static_cast<guint8>((10 * n) % 256);
        for (int y = 0; y < spec.height; ++y)
        {
            const bool top = y < spec.height / 4;
            guint8* row = map.data + static_cast<size_t>(y) * spec.width * 4;
            for (int x = 0; x < spec.width; ++x)
            {
                row[4 * x + 0] = red;
                row[4 * x + 1] = top ? 200 : 0;
                row[4 * x + 2] = top ? 0 : 200;
                row[4 * x + 3] = 255;
            }
        }
        gst_buffer_unmap(buffer, &map);
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(static_cast<guint64>(n), GST_SECOND, spec.fps);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, spec.fps);
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    }
    gst_app_src_end_of_stream(GST_APP_SRC(source));
    gst_object_unref(source);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!ok)
    {
        *error = "the clip was not written";
        if (message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        {
            gst_message_parse_error(message, &gerror, nullptr);
            *error = gerror->message;
            g_error_free(gerror);
        }
    }
    if (message != nullptr) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return std::string();
    }
    return path;
}

// The audio stream that playbin's audio selector passes on (-1: none): the
// selector itself is asked, as playbin's "current-audio" can lag behind it.
inline int SelectedStream(GstElement* pipeline)
{
    gint streams = 0;
    g_object_get(pipeline, "n-audio", &streams, nullptr);
    int selected = -1;
    for (int i = 0; i < streams && selected < 0; ++i)
    {
        GstPad* pad = nullptr;
        g_signal_emit_by_name(pipeline, "get-audio-pad", i, &pad);
        GstElement* selector = pad != nullptr ? gst_pad_get_parent_element(pad) : nullptr;
        GstPad* active = nullptr;
        if (selector != nullptr)
        {
            g_object_get(selector, "active-pad", &active, nullptr);
            gst_object_unref(selector);
        }
        if (active != nullptr && active == pad) selected = i;
        if (active != nullptr) gst_object_unref(active);
        if (pad != nullptr) gst_object_unref(pad);
    }
    return selected;
}
}  // namespace playertest

#endif
