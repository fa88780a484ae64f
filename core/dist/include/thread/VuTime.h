#ifndef VUTIME_H
#define VUTIME_H

#include "utility/VuTypes.h"

#include <cstddef>
#include <vector>

// The frame clock. The application's update calls UpdateTime once per frame on the
// main thread; the clock turns the real time since the previous update, scaled by the
// time dilation factor, into a frame time in whole milliseconds and hands it to every
// registered listener (timelines, timers, focus swipes, the video player). The clock,
// its listeners and timers are used on the main thread only and take no locks.
class CVUTime
{
public:
    // Bits of the last update status.
    enum
    {
        VU_TIME_STATUS_INPUT_DISABLED = 1,
        VU_TIME_STATUS_NOTIFIED = 2
    };

    // Something called once per frame while registered.
    class UpdateListener
    {
        friend class CVUTime;

    public:
        UpdateListener();
        // A copy starts unregistered.
        UpdateListener(const UpdateListener& other);
        // Assignment leaves the registration as it is.
        UpdateListener& operator=(const UpdateListener&) { return *this; }
        // Unregisters the listener when it is still registered. A listener destroyed
        // while its own OnFrameTimeUpdated runs is not touched again.
        virtual ~UpdateListener();

        // Returning false unregisters the listener after the call.
        virtual bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) = 0;
        // Asked after each OnFrameTimeUpdated: true marks the frame as input-disabling.
        virtual bool GetDisablesInput() const { return false; }

        bool IsRegistered() const { return m_bRegistered; }

    protected:
        // The clock the listener is registered with, or null: in its
        // OnFrameTimeUpdated, the clock whose walk calls it.
        CVUTime* GetClock() const { return m_pClock; }

    private:
        bool m_bRegistered;
        // The listener's links in its clock's list while registered: the list
        // lives in its listeners, so registering and unregistering allocate
        // nothing and take constant time.
        UpdateListener* m_pPreviousListener;
        UpdateListener* m_pNextListener;
        // The clock the listener is registered with.
        CVUTime* m_pClock;
    };

    // Microseconds of a monotonic clock.
    typedef VU_UINT64 (*TimeSource)();

    CVUTime();
    // Listeners still registered are left unregistered.
    virtual ~CVUTime();

    // One frame step measured on the time source (at least 1 ms).
    void UpdateTime();
    // One frame step of the given length (dilated; may be 0). The reference time moves
    // on by the same undilated length.
    void UpdateTime(VU_UINT64 ms);

    // Factors that are not greater than 0 are refused with an error.
    void SetTimeDilationFactor(float factor);
    float GetTimeDilationFactor() const { return m_dilationFactor; }

    VU_UINT64 GetFrameTime() const { return m_frameTime; }
    // The reference time in milliseconds.
    VU_UINT64 GetRefTime() const { return m_refTime / 1000; }
    VU_UINT32 GetLastUpdateStatus() const { return m_lastUpdateStatus; }

    void RegisterTimeUpdateListener(UpdateListener* listener);
    // Registers the listener like RegisterTimeUpdateListener; during a walk of the
    // listeners it is also called in this walk, even when it left the clock
    // earlier in the walk: in its place when the walk has not reached it yet,
    // else after the listeners the walk began with. For a listener that is owed
    // the frame under way (a timeline let go by the group that was to move it).
    void RegisterTimeUpdateListenerInThisWalk(UpdateListener* listener);
    void UnregisterTimeUpdateListener(UpdateListener* listener);
    // The number of the walk of the listeners under way (each walk of a frame has
    // its own, above 0), 0 between walks.
    VU_UINT64 GetWalk() const { return m_uWalk; }
    // The number of listeners registered now.
    size_t GetListenerCount() const { return m_uListenerCount; }

    // Replaces the monotonic microsecond clock (null: VuGetTimeuS), so that frames can
    // be stepped by hand; the reference time restarts from the new source.
    void SetTimeSource(TimeSource source);

private:
    CVUTime(const CVUTime&) = delete;
    CVUTime& operator=(const CVUTime&) = delete;

    VU_UINT64 Now() const;
    void NotifyTimeUpdated(VU_UINT64 frameTimeMs);
    // Unregistered during the walk under way (checked twice per listener: the
    // usual empty list costs no call).
    bool IsPendingRemoval(UpdateListener* listener) const
    {
        return !m_pendingRemovals.empty() && IsListedForRemoval(listener);
    }
    bool IsListedForRemoval(UpdateListener* listener) const;

    VU_UINT64 m_frameTime;
    VU_UINT64 m_refTime;
    float m_dilationFactor;
    // The registered listeners in registration order, linked through the
    // listeners themselves.
    UpdateListener* m_pFirstListener;
    UpdateListener* m_pLastListener;
    size_t m_uListenerCount;
    std::vector<UpdateListener*> m_pendingRemovals;
    bool m_bNotifying;
    VU_UINT32 m_lastUpdateStatus;
    TimeSource m_timeSource;
    // Kept between frames so that a notification does not allocate.
    std::vector<UpdateListener*> m_snapshot;
    // The listeners of the walk under way (null between walks), its number, and
    // the number the last walk took.
    std::vector<UpdateListener*>* m_pWalked;
    // The place of the walk under way in m_pWalked.
    const size_t* m_pWalkAt;
    VU_UINT64 m_uWalk;
    VU_UINT64 m_uWalks;
};

#endif
