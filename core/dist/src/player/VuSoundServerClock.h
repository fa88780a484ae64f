#ifndef VUSOUNDSERVERCLOCK_H
#define VUSOUNDSERVERCLOCK_H

#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/gstaudioclock.h>

// How an audio sink of a sound server keeps its sound with the picture while
// the pipeline runs on the system clock. The sink's own clock reads the
// server's stream time (the position the server has played); a check in front
// of it (ServerTime) gives the sink only readings a stream can have, and the
// sink follows the pipeline's clock through it with GStreamer's own slaving
// ("skew"): where the two drift apart beyond the sink's tolerance, it moves
// where it writes by as much. Everything here runs on the sink's threads;
// nothing of the player is touched.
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
};

#endif
