#include "platform/VuSystemVolumeObserverLinux.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/VuAudioVolumeBridge.h"

struct CVUSystemVolumeObserverLinux::Query
{
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    bool ok = false;
    float volume = 0.0f;
    // An observed query reports its answer to the observer (a change check).
    bool observed = false;
    // The query of a start of observing: its answer, however late, is the base
    // that changes are measured from (libpulse answers in order, so it comes
    // before the reading of any change after the start).
    bool base = false;
    // The connection went before the answer came.
    bool lost = false;
};

namespace
{
std::atomic<CVUSystemVolumeObserverLinux*> sTheObserver(nullptr);
std::mutex sTheObserverMutex;

typedef std::shared_ptr<CVUSystemVolumeObserverLinux::Query> QueryPtr;
}  // namespace

// The steps of one volume query, run on the main loop's thread (or under its lock):
// the server's default sink name, then that sink's volume.
namespace VuSystemVolumeDetail
{
struct InFlight
{
    QueryPtr query;
    CVUSystemVolumeObserverLinux* observer;
    void (*report)(CVUSystemVolumeObserverLinux*, float, bool);
    // The observer's queries in flight, which this one leaves when it finishes.
    std::set<InFlight*>* flights;
};

void Finish(InFlight* flight, bool ok, float volume)
{
    flight->flights->erase(flight);
    {
        std::lock_guard<std::mutex> lock(flight->query->mutex);
        if (!flight->query->done)
        {
            flight->query->done = true;
            flight->query->ok = ok;
            flight->query->volume = volume;
        }
    }
    flight->query->condition.notify_all();
    if (ok && (flight->query->observed || flight->query->base))
        flight->report(flight->observer, volume, flight->query->base);
    delete flight;
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    InFlight* flight = static_cast<InFlight*>(userdata);
    if (eol < 0)
    {
        Finish(flight, false, 0.0f);
        return;
    }
    if (info != nullptr)
    {
        float volume = static_cast<float>(pa_cvolume_avg(&info->volume)) / static_cast<float>(PA_VOLUME_NORM);
        if (volume < 0.0f)
            volume = 0.0f;
        if (volume > 1.0f)
            volume = 1.0f;
        std::lock_guard<std::mutex> lock(flight->query->mutex);
        flight->query->volume = volume;
        flight->query->ok = true;
        return;
    }
    bool ok = false;
    float volume = 0.0f;
    {
        std::lock_guard<std::mutex> lock(flight->query->mutex);
        ok = flight->query->ok;
        volume = flight->query->volume;
    }
    Finish(flight, ok, volume);
}

void OnServerInfo(pa_context* context, const pa_server_info* info, void* userdata)
{
    InFlight* flight = static_cast<InFlight*>(userdata);
    if (info == nullptr || info->default_sink_name == nullptr)
    {
        Finish(flight, false, 0.0f);
        return;
    }
    pa_operation* operation = pa_context_get_sink_info_by_name(context, info->default_sink_name, OnSinkInfo, flight);
    if (operation == nullptr)
    {
        Finish(flight, false, 0.0f);
        return;
    }
    pa_operation_unref(operation);
}
}  // namespace VuSystemVolumeDetail

CVUSystemVolumeObserverLinux* CVUSystemVolumeObserverLinux::GetSharedInstance()
{
    CVUSystemVolumeObserverLinux* observer = sTheObserver.load(std::memory_order_acquire);
    if (observer != nullptr)
        return observer;
    std::lock_guard<std::mutex> lock(sTheObserverMutex);
    observer = sTheObserver.load(std::memory_order_relaxed);
    if (observer == nullptr)
    {
        // Kept for the rest of the process.
        observer = new CVUSystemVolumeObserverLinux();
        sTheObserver.store(observer, std::memory_order_release);
    }
    return observer;
}

CVUSystemVolumeObserverLinux::CVUSystemVolumeObserverLinux()
    : m_pMainloop(nullptr)
    , m_pContext(nullptr)
    , m_bObserving(false)
    , m_nNotifierThreadGeneration(0)
    , m_nPendingChanges(0)
    , m_nNotifierGeneration(0)
    , m_bReconnect(false)
    , m_bHaveObservedVolume(false)
    , m_fObservedVolume(0.0f)
    , m_pBridge(nullptr)
{
}

CVUSystemVolumeObserverLinux::~CVUSystemVolumeObserverLinux()
{
    StopObserving();
    std::thread notifier;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DisconnectLocked();
        if (m_notifier.joinable() && m_notifier.get_id() != std::this_thread::get_id())
            notifier = std::move(m_notifier);
    }
    if (notifier.joinable())
        notifier.join();
    else if (m_notifier.joinable())
        m_notifier.detach();
}

void CVUSystemVolumeObserverLinux::SetBridge(CVUAudioVolumeBridge* bridge)
{
    std::lock_guard<std::recursive_mutex> lock(m_bridgeMutex);
    m_pBridge = bridge;
}

void CVUSystemVolumeObserverLinux::OnContextState(pa_context* context, void* userdata)
{
    // On the main loop's thread, under its lock: the connection cannot be made
    // again here (that stops this very loop), so the notifier is asked to.
    CVUSystemVolumeObserverLinux* observer = static_cast<CVUSystemVolumeObserverLinux*>(userdata);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
    {
        // Their answers will not come: the waiters learn it now.
        observer->FailFlightsInLoop();
        {
            std::lock_guard<std::mutex> lock(observer->m_notifyMutex);
            observer->m_bReconnect = true;
        }
        observer->m_notifyCondition.notify_all();
    }
}

bool CVUSystemVolumeObserverLinux::EnsureConnectedLocked(const char*& reason)
{
    if (m_pContext != nullptr)
    {
        pa_threaded_mainloop_lock(m_pMainloop);
        const pa_context_state_t state = pa_context_get_state(m_pContext);
        pa_threaded_mainloop_unlock(m_pMainloop);
        if (state == PA_CONTEXT_READY)
            return true;
        // The server went away: a fresh connection.
        DisconnectLocked();
    }
    m_pMainloop = pa_threaded_mainloop_new();
    if (m_pMainloop == nullptr)
    {
        reason = "no main loop";
        return false;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_pMainloop);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vuro Engine");
    m_pContext = pa_context_new_with_proplist(api, "Vuro Engine", properties);
    pa_proplist_free(properties);
    if (m_pContext == nullptr)
    {
        reason = "no context";
        DisconnectLocked();
        return false;
    }
    pa_context_set_state_callback(m_pContext, OnContextState, this);
    // Never start a server: one that is not running is not there.
    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    {
        reason = pa_strerror(pa_context_errno(m_pContext));
        DisconnectLocked();
        return false;
    }
    if (pa_threaded_mainloop_start(m_pMainloop) < 0)
    {
        reason = "the main loop did not start";
        DisconnectLocked();
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEADLINE_MS);
    pa_threaded_mainloop_lock(m_pMainloop);
    pa_context_state_t state = pa_context_get_state(m_pContext);
    pa_threaded_mainloop_unlock(m_pMainloop);
    while (state != PA_CONTEXT_READY && state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED &&
           std::chrono::steady_clock::now() < end)
    {
        // The state callback wakes the main loop's waiters; a short sleep bounds
        // the wait without holding the loop's lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pa_threaded_mainloop_lock(m_pMainloop);
        state = pa_context_get_state(m_pContext);
        pa_threaded_mainloop_unlock(m_pMainloop);
    }
    if (state != PA_CONTEXT_READY)
    {
        pa_threaded_mainloop_lock(m_pMainloop);
        const int error = pa_context_errno(m_pContext);
        pa_threaded_mainloop_unlock(m_pMainloop);
        reason = state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED ? pa_strerror(error)
                                                                              : "the server did not answer in time";
        DisconnectLocked();
        return false;
    }
    if (m_bObserving)
    {
        // A connection made again while observing: its changes are wanted too,
        // and one that happened while there was none is noticed now.
        pa_threaded_mainloop_lock(m_pMainloop);
        SubscribeInLoop();
        QueryPtr query = std::make_shared<Query>();
        query->observed = true;
        StartVolumeQueryInLoop(query);
        pa_threaded_mainloop_unlock(m_pMainloop);
    }
    return true;
}

void CVUSystemVolumeObserverLinux::SubscribeInLoop()
{
    pa_context_set_subscribe_callback(
        m_pContext,
        [](pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* userdata) {
            OnSubscription(context, static_cast<int>(type), index, userdata);
        },
        this);
    pa_operation* operation = pa_context_subscribe(
        m_pContext, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr);
    if (operation != nullptr)
        pa_operation_unref(operation);
}

void CVUSystemVolumeObserverLinux::DisconnectLocked()
{
    if (m_pMainloop != nullptr)
        pa_threaded_mainloop_stop(m_pMainloop);
    if (m_pContext != nullptr)
    {
        pa_context_set_state_callback(m_pContext, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_pContext, nullptr, nullptr);
        // Cancels the operations in flight without their callbacks.
        pa_context_disconnect(m_pContext);
        pa_context_unref(m_pContext);
        m_pContext = nullptr;
    }
    // The loop is stopped: the queries left are owned here alone.
    FailFlightsInLoop();
    if (m_pMainloop != nullptr)
    {
        pa_threaded_mainloop_free(m_pMainloop);
        m_pMainloop = nullptr;
    }
}

void CVUSystemVolumeObserverLinux::FailFlightsInLoop()
{
    while (!m_flights.empty())
    {
        VuSystemVolumeDetail::InFlight* flight = *m_flights.begin();
        {
            std::lock_guard<std::mutex> lock(flight->query->mutex);
            flight->query->lost = true;
        }
        VuSystemVolumeDetail::Finish(flight, false, 0.0f);
    }
}

void CVUSystemVolumeObserverLinux::StartVolumeQueryInLoop(const std::shared_ptr<Query>& query)
{
    VuSystemVolumeDetail::InFlight* flight = new VuSystemVolumeDetail::InFlight{
        query, this,
        [](CVUSystemVolumeObserverLinux* observer, float volume, bool base) {
            observer->OnObservedVolume(volume, base);
        },
        &m_flights};
    m_flights.insert(flight);
    pa_operation* operation = pa_context_get_server_info(m_pContext, VuSystemVolumeDetail::OnServerInfo, flight);
    if (operation == nullptr)
    {
        VuSystemVolumeDetail::Finish(flight, false, 0.0f);
        return;
    }
    pa_operation_unref(operation);
}

bool CVUSystemVolumeObserverLinux::RunQueryLocked(float& volume, const char*& reason, bool base)
{
    QueryPtr query = std::make_shared<Query>();
    query->base = base;
    pa_threaded_mainloop_lock(m_pMainloop);
    StartVolumeQueryInLoop(query);
    pa_threaded_mainloop_unlock(m_pMainloop);
    std::unique_lock<std::mutex> lock(query->mutex);
    if (!query->condition.wait_for(lock, std::chrono::milliseconds(DEADLINE_MS), [&] { return query->done; }))
    {
        reason = "the server did not answer in time";
        return false;
    }
    if (!query->ok)
    {
        reason = query->lost ? "the connection to the server was lost" : "the server has no default sink";
        return false;
    }
    volume = query->volume;
    return true;
}

bool CVUSystemVolumeObserverLinux::QueryVolume(float& volume, const char*& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnectedLocked(reason))
        return false;
    return RunQueryLocked(volume, reason);
}

void CVUSystemVolumeObserverLinux::OnSubscription(pa_context*, int type, unsigned int, void* userdata)
{
    CVUSystemVolumeObserverLinux* observer = static_cast<CVUSystemVolumeObserverLinux*>(userdata);
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // A sink changed (its volume, among other things) or the default sink did:
    // the default sink's volume is read again and compared.
    if ((facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_CHANGE) ||
        facility == PA_SUBSCRIPTION_EVENT_SERVER)
    {
        QueryPtr query = std::make_shared<Query>();
        query->observed = true;
        observer->StartVolumeQueryInLoop(query);
    }
}

void CVUSystemVolumeObserverLinux::OnObservedVolume(float volume, bool base)
{
    {
        std::lock_guard<std::mutex> lock(m_notifyMutex);
        if (m_bHaveObservedVolume && volume == m_fObservedVolume)
            return;
        m_bHaveObservedVolume = true;
        m_fObservedVolume = volume;
        // The base is no change. A change's reading without a base (the start
        // found no default sink, or its answer was lost) is one: the volume
        // went from none to this.
        if (base)
            return;
        ++m_nPendingChanges;
    }
    m_notifyCondition.notify_all();
}

bool CVUSystemVolumeObserverLinux::NotifierStoppedLocked(unsigned generation) const
{
    return m_nNotifierGeneration != generation;
}

void CVUSystemVolumeObserverLinux::ReconnectFromNotifier(unsigned generation)
{
    int pauseMs = 20;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            {
                std::lock_guard<std::mutex> notifyLock(m_notifyMutex);
                if (NotifierStoppedLocked(generation))
                    return;
                m_bReconnect = false;
            }
            if (!m_bObserving)
                return;
            const char* reason = nullptr;
            // Subscribes again, since observing.
            if (EnsureConnectedLocked(reason))
                return;
        }
        // No server yet: try again after a pause that grows to a second, unless stopped.
        std::unique_lock<std::mutex> lock(m_notifyMutex);
        if (m_notifyCondition.wait_for(lock, std::chrono::milliseconds(pauseMs),
                                       [&] { return NotifierStoppedLocked(generation); }))
            return;
        pauseMs = std::min(pauseMs * 2, 1000);
    }
}

void CVUSystemVolumeObserverLinux::NotifyLoop(unsigned generation)
{
    for (;;)
    {
        bool reconnect = false;
        {
            std::unique_lock<std::mutex> lock(m_notifyMutex);
            m_notifyCondition.wait(lock, [&] {
                return NotifierStoppedLocked(generation) || m_bReconnect || m_nPendingChanges > 0;
            });
            if (NotifierStoppedLocked(generation))
                return;
            if (m_bReconnect)
                reconnect = true;
            else
                --m_nPendingChanges;
        }
        if (reconnect)
        {
            ReconnectFromNotifier(generation);
            continue;
        }
        // A listener called here may stop observing: that does not join this thread.
        std::lock_guard<std::recursive_mutex> lock(m_bridgeMutex);
        if (m_pBridge != nullptr)
            m_pBridge->VolumeChanged();
    }
}

bool CVUSystemVolumeObserverLinux::StartObserving()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        if (m_bObserving)
            return true;
        if (!m_notifier.joinable() || m_notifier.get_id() == std::this_thread::get_id())
            break;
        // A notifier that was told to end (by a stop on itself) is joined
        // first, outside the lock, which it may be waiting for.
        std::thread finished = std::move(m_notifier);
        lock.unlock();
        finished.join();
        lock.lock();
    }
    {
        // A loss asked to be mended before now is mended by the connection made
        // (or checked) here; one during the start, after that, is left to the
        // notifier.
        std::lock_guard<std::mutex> notifyLock(m_notifyMutex);
        m_bReconnect = false;
    }
    const char* reason = nullptr;
    if (!EnsureConnectedLocked(reason))
        return false;
    // The volume when observing starts is the base that changes are measured
    // from: its answer sets it, also one that comes after the deadline.
    {
        std::lock_guard<std::mutex> notifyLock(m_notifyMutex);
        m_bHaveObservedVolume = false;
    }
    float volume = 0.0f;
    RunQueryLocked(volume, reason, true);
    {
        std::lock_guard<std::mutex> notifyLock(m_notifyMutex);
        m_nPendingChanges = 0;
        if (m_notifier.joinable())
        {
            // Started from a listener on the notifier after it stopped there:
            // the notifier goes on.
            m_nNotifierGeneration = m_nNotifierThreadGeneration;
        }
        else
        {
            m_nNotifierThreadGeneration = ++m_nNotifierGeneration;
            m_notifier = std::thread(&CVUSystemVolumeObserverLinux::NotifyLoop, this, m_nNotifierThreadGeneration);
        }
    }
    pa_threaded_mainloop_lock(m_pMainloop);
    SubscribeInLoop();
    pa_threaded_mainloop_unlock(m_pMainloop);
    m_bObserving = true;
    return true;
}

void CVUSystemVolumeObserverLinux::StopObserving()
{
    std::thread notifier;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bObserving && m_pContext != nullptr)
        {
            pa_threaded_mainloop_lock(m_pMainloop);
            pa_context_set_subscribe_callback(m_pContext, nullptr, nullptr);
            pa_operation* operation = pa_context_subscribe(m_pContext, PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr);
            if (operation != nullptr)
                pa_operation_unref(operation);
            pa_threaded_mainloop_unlock(m_pMainloop);
        }
        m_bObserving = false;
        {
            std::lock_guard<std::mutex> notifyLock(m_notifyMutex);
            ++m_nNotifierGeneration;
            m_nPendingChanges = 0;
            m_bReconnect = false;
        }
        m_notifyCondition.notify_all();
        // A stop from a listener on the notifier leaves it to end by itself; the
        // next start or stop (or the destructor) joins it.
        if (m_notifier.joinable() && m_notifier.get_id() != std::this_thread::get_id())
            notifier = std::move(m_notifier);
    }
    // Joined outside the lock: a listener may be asking for the volume.
    if (notifier.joinable())
        notifier.join();
}

bool CVUSystemVolumeObserverLinux::IsObserving()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bObserving;
}
