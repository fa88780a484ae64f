#ifndef VUSOUNDSERVERCLOCK_H
#define VUSOUNDSERVERCLOCK_H

#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/gstaudioclock.h>

// How an audio sink of a sound server keeps its sound with the picture while
// the pipeline runs on the system clock. The sink's own clock reads the
// server's stream time (the position the server has played); a check in front
// of it (ServerTime) gives the sink only readings a stream can have, and the
// sink follows the pipeline's clock through it (FollowPipeline): once the
// stream really plays, an offset between the two is taken out by moving where
// the sink writes. Everything here runs on the sink's threads; nothing of the
// player is touched.
class CVUSoundServerClock
{
public:
    // Puts the check in front of the sink's clock (freed with the clock) and
    // makes the sink follow the pipeline's clock through it. A sink seen again
    // keeps its one check.
    static void Keep(GstAudioBaseSink* sink);

    // The clock's time function once checked. A stream that has not started
    // since it was made has played nothing: it reads 0, and the server is not
    // asked (its time of a paused stream that never played runs on with the
    // wall clock, and the server library then holds every later reading at
    // least that high). Nor has a stream the server has read nothing of (its
    // ring buffer counts no segment read): it reads 0 too (its time runs on
    // while the output wakes from suspend, and a restart after a flush took
    // that time for played). In the first 200 ms after the stream starts the
    // server is not asked either, before it has answered for the started
    // stream. A reading further than the last one plus the time since it (with
    // a quarter second to spare) is refused, as is no reading: the clock then
    // goes on from its last time, by the time since it while the stream runs
    // (a tenth of a second at most: the sink reads its clock as it writes, and
    // a longer time without a reading was a pause), as it does while the
    // server is not asked. The first refusal of a reading is logged.
    static GstClockTime ServerTime(GstClock* clock, gpointer data);

    // The last pair of times the sink gave FollowPipeline (its data).
    struct FollowState
    {
        bool have = false;
        GstClockTime external = 0;
        GstClockTime internal = 0;
    };

    // The sink's slaving: with the internal time (the checked server time) and
    // the pipeline's, both from the sink's calibration, it asks the sink to
    // move by their difference once that is beyond 20 ms, and only when the
    // server time has run at the pipeline's pace (within a fifth) since the
    // last pair it judged, at least 50 ms of the pipeline's time before (while
    // the output wakes, and while the server library holds a reading, the
    // server time stands or runs ahead of what was played). A discontinuity
    // starts it again.
    static void FollowPipeline(GstAudioBaseSink* sink, GstClockTime external, GstClockTime internal,
                               GstClockTimeDiff* requestedSkew, GstAudioBaseSinkDiscontReason reason, gpointer data);
};

#endif
