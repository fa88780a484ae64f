#ifndef VUEVENTTARGET_H
#define VUEVENTTARGET_H

#include "event/VuEvent.h"
#include "signal/VuMemberList.h"
#include "smartptr/VuSharedPtr.h"

#include <vector>

class CVUEventDispatcher;
class CVUEventHandler;

// Roles the scene manager gives nodes (bits of an event target's special types).
enum VU_SPECIAL_EVENT_TARGET_TYPE : VU_UINT32
{
    VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1 = 1,
    VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2 = 2,
    VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE = 4,
    VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE = 8,
    VU_SPECIAL_EVENT_TARGET_CAPTURE_ROOT = 16,
    VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE = 32,
    VU_SPECIAL_EVENT_TARGET_TRACKPAD_CAPTURE = 64
};

// Base of the objects (scene nodes) that receive events through listeners per
// event kind and phase.
class CVUEventTarget
{
public:
    // 0 listens in the bubble phase, any other value in the capture phase; both
    // receive the at-target phase.
    enum EVENT_PHASE : int
    {
        EVENT_PHASE_BUBBLE = 0,
        EVENT_PHASE_CAPTURE = 1
    };

    struct EventListenerEntry
    {
        VU_EVENT_TYPE type;
        EVENT_PHASE phase;
        CVUEventHandler* pHandler;

        bool operator==(const EventListenerEntry& other) const
        {
            return type == other.type && phase == other.phase && pHandler == other.pHandler;
        }
    };

    CVUEventTarget();
    virtual ~CVUEventTarget();

    bool AddEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, EVENT_PHASE phase);
    bool RemoveEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, EVENT_PHASE phase);

    // Delivers the event to the matching listeners; true when one handled it.
    virtual bool ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);

    void SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_TYPE bit) { m_specialTypes |= bit; }
    void ClearSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_TYPE bit) { m_specialTypes &= ~(VU_UINT32)bit; }
    VU_UINT32 GetSpecialTypes() const { return m_specialTypes; }

    const std::vector<EventListenerEntry>& GetEventListeners() const { return m_listeners.Members(); }

private:
    VU_UINT32 m_specialTypes;
    CVUMemberList<EventListenerEntry> m_listeners;
};

#endif
