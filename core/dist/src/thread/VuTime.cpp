/*
 * Turns clock readings or hand-given steps into dilated frame times and passes them to registered
 * listeners. Listeners form a doubly linked list through their own pointers, and the clock does
 * not delete them. Both UpdateTime() overloads end in NotifyTimeUpdated(), which walks a snapshot
 * of the list, so that listeners may register, unregister or update the clock from within their
 * callback. Removals made during a walk are remembered by address, so that a listener that is gone
 * is not called.
 */
#include "thread/VuTime.h"

#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

#include <algorithm>

CVUTime::UpdateListener::UpdateListener()
    : m_bRegistered(false), m_pPreviousListener(nullptr), m_pNextListener(nullptr), m_pClock(nullptr)
{
}

// A copy starts unregistered: the links and the clock belong to the original's place in the list.
CVUTime::UpdateListener::UpdateListener(const UpdateListener&)
    : m_bRegistered(false), m_pPreviousListener(nullptr), m_pNextListener(nullptr), m_pClock(nullptr)
{
}

CVUTime::UpdateListener::~UpdateListener()
{
    if (m_bRegistered && m_pClock != nullptr)
    {
        m_pClock->UnregisterTimeUpdateListener(this);
    }
}

CVUTime::CVUTime()
    : m_frameTime(0),
      m_refTime(0),
      m_dilationFactor(1.0f),
      m_pFirstListener(nullptr),
      m_pLastListener(nullptr),
      m_uListenerCount(0),
      m_bNotifying(false),
      m_lastUpdateStatus(0),
      m_timeSource(nullptr),
      m_pWalked(nullptr),
      m_pWalkAt(nullptr),
      m_uWalk(0),
      m_uWalks(0)
{
    m_refTime = Now();
}

CVUTime::~CVUTime()
{
    // Detaching the listeners keeps their destructors from calling a clock that no longer exists.
    UpdateListener* listener = m_pFirstListener;
    while (listener != nullptr)
    {
        UpdateListener* next = listener->m_pNextListener;
        listener->m_bRegistered = false;
        listener->m_pPreviousListener = nullptr;
        listener->m_pNextListener = nullptr;
        listener->m_pClock = nullptr;
        listener = next;
    }
}

VU_UINT64 CVUTime::Now() const
{
    return m_timeSource != nullptr ? m_timeSource() : VuGetTimeuS();
}

void CVUTime::SetTimeSource(TimeSource source)
{
    m_timeSource = source;
    // Readings of two sources are not comparable, so the reference restarts from the new one.
    m_refTime = Now();
}

void CVUTime::UpdateTime()
{
    const VU_UINT64 now = Now();
    // A reference time moved ahead by hand-stepped frames counts as no time passed.
    const VU_UINT64 elapsed = now > m_refTime ? now - m_refTime : 0;
    // Microseconds become dilated milliseconds: 33400 at a factor of 0.5 gives 16.7, cut to 16
    // below. The dropped fraction is not carried over, as the reference moves to now.
    const float ms = static_cast<float>(elapsed) / 1000.0f * m_dilationFactor;
    VU_UINT64 frameTime = static_cast<VU_UINT32>(static_cast<VU_UINT64>(ms));
    m_refTime = now;
    if (frameTime == 0)
    {
        frameTime = 1;  // every update advances listeners by at least 1 ms
    }
    m_frameTime = frameTime;
    NotifyTimeUpdated(frameTime);
}

void CVUTime::UpdateTime(VU_UINT64 ms)
{
    m_frameTime = static_cast<VU_UINT64>(static_cast<float>(ms) * m_dilationFactor);
    // The reference moves by the undilated step: 20 ms at a factor of 0.5 reports 10 ms to
    // listeners but moves it by 20000 microseconds. A later clock-driven update then does not
    // count that time again.
    m_refTime += ms * 1000;
    NotifyTimeUpdated(m_frameTime);
}

void CVUTime::SetTimeDilationFactor(float factor)
{
    // Written as a negation so that NaN is rejected too.
    if (!(factor > 0.0f))
    {
        VU_LOG("CVUTime", VU_LOG_SEVERITY_ERROR,
               "Time dilation factor [%f] must be larger than 0.", static_cast<double>(factor));
        return;
    }
    m_dilationFactor = factor;
}

void CVUTime::RegisterTimeUpdateListener(UpdateListener* listener)
{
    if (listener == nullptr || listener->m_bRegistered)
    {
        return;
    }
    // Appended at the tail, so listeners are notified in order of registration. A walk in progress
    // uses its own snapshot and does not see the newcomer.
    listener->m_pPreviousListener = m_pLastListener;
    listener->m_pNextListener = nullptr;
    (m_pLastListener != nullptr ? m_pLastListener->m_pNextListener : m_pFirstListener) = listener;
    m_pLastListener = listener;
    ++m_uListenerCount;
    listener->m_bRegistered = true;
    listener->m_pClock = this;
}

void CVUTime::RegisterTimeUpdateListenerInThisWalk(UpdateListener* listener)
{
    if (listener == nullptr || listener->m_bRegistered)
    {
        return;
    }
    RegisterTimeUpdateListener(listener);
    if (m_pWalked == nullptr)
    {
        return;
    }
    // Alive and registered again: no longer a removal of this walk.
    m_pendingRemovals.erase(std::remove(m_pendingRemovals.begin(), m_pendingRemovals.end(), listener),
                            m_pendingRemovals.end());
    std::vector<UpdateListener*>& walked = *m_pWalked;
    // Only entries after the current one are still to come. With A, B, C and the walk at B, a
    // re-registered A is appended and called again, while a re-registered C is already ahead and
    // is not added twice.
    const std::vector<UpdateListener*>::iterator ahead =
        walked.begin() + static_cast<std::ptrdiff_t>(*m_pWalkAt + 1);
    if (std::find(ahead, walked.end(), listener) == walked.end())
    {
        walked.push_back(listener);
    }
}

void CVUTime::UnregisterTimeUpdateListener(UpdateListener* listener)
{
    if (listener == nullptr || !listener->m_bRegistered || listener->m_pClock != this)
    {
        return;
    }
    listener->m_bRegistered = false;
    listener->m_pClock = nullptr;
    UpdateListener* previous = listener->m_pPreviousListener;
    UpdateListener* next = listener->m_pNextListener;
    (previous != nullptr ? previous->m_pNextListener : m_pFirstListener) = next;
    (next != nullptr ? next->m_pPreviousListener : m_pLastListener) = previous;
    listener->m_pPreviousListener = nullptr;
    listener->m_pNextListener = nullptr;
    --m_uListenerCount;
    if (m_bNotifying)
    {
        // The snapshot still holds this pointer, so the walk has to know to skip it. Only the
        // address is compared, as the listener may be destroyed next.
        m_pendingRemovals.push_back(listener);
    }
}

bool CVUTime::IsListedForRemoval(UpdateListener* listener) const
{
    return std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), listener) != m_pendingRemovals.end();
}

void CVUTime::NotifyTimeUpdated(VU_UINT64 frameTimeMs)
{
    m_lastUpdateStatus = 0;
    // A nested update (a listener updating the clock) walks a copy of its own.
    const bool nested = m_bNotifying;
    std::vector<UpdateListener*> local;
    std::vector<UpdateListener*>& snapshot = nested ? local : m_snapshot;
    snapshot.clear();
    for (UpdateListener* listener = m_pFirstListener; listener != nullptr; listener = listener->m_pNextListener)
    {
        snapshot.push_back(listener);
    }
    m_bNotifying = true;
    // Saved here and restored after the loop, so that a nested walk leaves the outer walk's
    // position as it was.
    std::vector<UpdateListener*>* const outerWalked = m_pWalked;
    const size_t* const outerWalkAt = m_pWalkAt;
    const VU_UINT64 outerWalk = m_uWalk;
    m_pWalked = &snapshot;
    m_uWalk = ++m_uWalks;
    // Listeners joining this walk are appended to it: the size is read again.
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        m_pWalkAt = &i;
        UpdateListener* listener = snapshot[i];
        if (IsPendingRemoval(listener))
        {
            continue;  // unregistered earlier in this notification, possibly destroyed
        }
        const bool keep = listener->OnFrameTimeUpdated(frameTimeMs);
        m_lastUpdateStatus |= VU_TIME_STATUS_NOTIFIED;
        if (IsPendingRemoval(listener))
        {
            // It unregistered itself during its update, and may have been
            // destroyed with that: nothing more is asked of it.
            continue;
        }
        if (listener->GetDisablesInput())
        {
            m_lastUpdateStatus |= VU_TIME_STATUS_INPUT_DISABLED;
        }
        if (!keep)
        {
            UnregisterTimeUpdateListener(listener);
        }
    }
    m_pWalked = outerWalked;
    m_pWalkAt = outerWalkAt;
    m_uWalk = outerWalk;
    // Only the outermost walk may forget the removals: after a nested one, the outer snapshot can
    // still hold those listeners.
    if (!nested)
    {
        m_pendingRemovals.clear();
        m_bNotifying = false;
        snapshot.clear();
    }
}
