#ifndef VUABSTRACTTIMELINE_H
#define VUABSTRACTTIMELINE_H

#include "smartptr/VuSharedPtr.h"
#include "utility/VuTypes.h"

class CVUAbstractTimeline;

// Stands for a timeline to code that acts later (a queued play request): the
// pointer is nulled when the timeline is destroyed, and the shared handle
// lives until its last copy is released.
struct CVUTimelineProxy
{
    CVUTimelineProxy() : m_pTimeline(nullptr) {}
    CVUAbstractTimeline* m_pTimeline;
};

// Base of the key-framed timelines. So far it holds the play status and the
// proxy; playback over scene nodes comes with the timelines themselves.
class CVUAbstractTimeline
{
public:
    // 0 stopped (never started, paused, aborted, finished or completed), 1 playing.
    enum STATUS : VU_INT32
    {
        STATUS_STOPPED = 0,
        STATUS_PLAYING = 1
    };

    virtual ~CVUAbstractTimeline();

    const CVUSharedPtr<CVUTimelineProxy>& GetProxy() const { return m_pProxy; }
    // Plays forward from the start time.
    void StartForward();
    STATUS GetStatus() const { return m_eStatus; }

protected:
    CVUAbstractTimeline();

private:
    CVUAbstractTimeline(const CVUAbstractTimeline&) = delete;
    CVUAbstractTimeline& operator=(const CVUAbstractTimeline&) = delete;

    STATUS m_eStatus;
    CVUSharedPtr<CVUTimelineProxy> m_pProxy;
};

#endif
