#ifndef VUSYSTEMVOLUMEOBSERVERLINUX_H
#define VUSYSTEMVOLUMEOBSERVERLINUX_H

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class CVUAudioVolumeBridge;
struct pa_threaded_mainloop;
struct pa_context;
namespace VuSystemVolumeDetail
{
struct InFlight;
}

// The process's link to the sound server, created on first request and kept for
// the rest of the process. It speaks to the server on libpulse's threaded main
// loop, so no call waits on the server for longer than a short deadline: a
// missing server fails at once, one that does not answer fails after the
// deadline. While observing, every change of the default sink's volume (also a
// change of the default sink, and a default sink appearing where there was
// none) emits VolumeChanged of the bridge that is
// registered, once per change, on the observer's own notifying thread and never
// under the connection's locks, so that listeners may ask for the volume there
// (and may stop observing, or delete the bridge, there). The volume when
// observing starts is what the first change is measured from, also when the
// server answers it after the deadline. Listeners pick their connection type
// accordingly. When the server goes away while observing, the notifying thread
// connects again (retrying with a growing pause while none answers) and
// subscribes again; a volume that differs from the last one seen then counts as
// one change.
class CVUSystemVolumeObserverLinux
{
public:
    static CVUSystemVolumeObserverLinux* GetSharedInstance();

    // The default sink's volume (the channels' average, 1.0 at the server's
    // normal volume and clamped to 0..1). False when no server answered; the
    // reason is in `reason`.
    bool QueryVolume(float& volume, const char*& reason);

    // Idempotent. Start answers false (observing nothing) without a server.
    bool StartObserving();
    void StopObserving();
    bool IsObserving();

    // The bridge whose signal is emitted (null: none). Its destructor unregisters it.
    void SetBridge(CVUAudioVolumeBridge* bridge);

    // How long a call waits for the server at most, in milliseconds.
    static constexpr int DEADLINE_MS = 2000;

    // One volume query in flight (shared with the server's callbacks).
    struct Query;

private:
    CVUSystemVolumeObserverLinux();
    ~CVUSystemVolumeObserverLinux();
    CVUSystemVolumeObserverLinux(const CVUSystemVolumeObserverLinux&) = delete;
    CVUSystemVolumeObserverLinux& operator=(const CVUSystemVolumeObserverLinux&) = delete;

    bool EnsureConnectedLocked(const char*& reason);
    void DisconnectLocked();
    void SubscribeInLoop();
    void ReconnectFromNotifier(unsigned generation);
    bool NotifierStoppedLocked(unsigned generation) const;
    // A base query's answer sets the base that changes are measured from.
    bool RunQueryLocked(float& volume, const char*& reason, bool base = false);
    void StartVolumeQueryInLoop(const std::shared_ptr<Query>& query);
    void FailFlightsInLoop();
    // A volume read for a change (or, base, at a start of observing).
    void OnObservedVolume(float volume, bool base);
    void NotifyLoop(unsigned generation);

    static void OnContextState(pa_context* context, void* userdata);
    static void OnSubscription(pa_context* context, int type, unsigned int index, void* userdata);

    // Connection state, guarded by m_mutex (the server's callbacks take the main
    // loop's lock instead).
    std::mutex m_mutex;
    pa_threaded_mainloop* m_pMainloop;
    pa_context* m_pContext;
    // Observation is wanted (between a start that found a server and a stop);
    // it outlives a lost connection.
    bool m_bObserving;
    // The notifying thread; it may have been told to end already (stopping on
    // itself does not join itself: the next start, stop or the destructor does).
    std::thread m_notifier;
    unsigned m_nNotifierThreadGeneration;
    // The queries waiting for the server, guarded by the main loop's lock (or
    // owned alone once the loop stopped): a lost connection never answers
    // them, so they are failed and released then.
    std::set<VuSystemVolumeDetail::InFlight*> m_flights;

    // Notification: guarded by m_notifyMutex.
    std::mutex m_notifyMutex;
    std::condition_variable m_notifyCondition;
    int m_nPendingChanges;
    // A notifying thread runs while its generation is the current one.
    unsigned m_nNotifierGeneration;
    // The connection was lost while observing: the notifier connects again.
    bool m_bReconnect;
    bool m_bHaveObservedVolume;
    float m_fObservedVolume;

    // The bridge, guarded by m_bridgeMutex (held while emitting, so that the
    // bridge is not deleted under an emission from another thread; a listener
    // on the notifier that deletes it takes the lock again).
    std::recursive_mutex m_bridgeMutex;
    CVUAudioVolumeBridge* m_pBridge;
};

#endif
