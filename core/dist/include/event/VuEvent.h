#ifndef VUEVENT_H
#define VUEVENT_H

#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUEventTarget;

// Event kinds. Kinds 0 to 30 have a row in the event-kind table (g_EventsSpec);
// 31 and 32 have none.
enum VU_EVENT_TYPE : VU_INT32
{
    VU_ACTION_NONE = 0,
    VU_ACTION_MOVE = 1,
    VU_ACTION_DOWN = 2,
    VU_ACTION_DELAYED_DOWN = 3,
    VU_ACTION_UP = 4,
    VU_ACTION_WHEEL = 5,
    VU_ACTION_CLICK = 6,
    VU_ACTION_OUT = 7,
    VU_ACTION_IN = 8,
    VU_ACTION_ENTER = 9,
    VU_ACTION_LEAVE = 10,
    VU_ACTION_PICK = 11,
    VU_ACTION_LONG_PRESS = 12,
    VU_ACTION_SUPPRESSED_MOVE = 13,
    VU_KEY_DOWN = 14,
    VU_KEY_UP = 15,
    VU_KEY_INPUT = 16,
    VU_SIGNAL_EMIT = 17,
    VU_STATEMACHINE_WRAPPED = 18,
    VU_STATEMACHINE_SIGNAL = 19,
    VU_EVENT_NONE = 20,
    VU_GPU_GENERATE_HANDLE = 21,
    VU_GPU_LOAD_BUFFER = 22,
    VU_GPU_UNLOAD_BUFFER = 23,
    VU_GPU_FREE_HANDLE = 24,
    VU_GPU_INVALIDATE_HANDLE = 25,
    VU_FOCUS_IN = 26,
    VU_FOCUS_OUT = 27,
    VU_TRACKPAD_DOWN = 28,
    VU_TRACKPAD_MOVE = 29,
    VU_TRACKPAD_UP = 30,
    VU_DEFERRED_DELETION = 31,  // deferred deletion (no table row)
    VU_TASK = 32                // task run on a dispatcher's thread (no table row)
};

// One row of the event-kind table. The name is a plain C text so that the table
// is constant-initialised and readable from any static initialiser.
struct VU_EVENT_SPEC
{
    VU_EVENT_TYPE type;
    const char* name;
    bool capture;
    bool bubble;
    bool third;
};

enum { VU_EVENT_SPEC_COUNT = 31 };
extern const VU_EVENT_SPEC g_EventsSpec[VU_EVENT_SPEC_COUNT];

// Dispatch phases of a scene dispatch.
enum VU_EVENT_PHASE
{
    VU_EVENT_PHASE_NONE = 0,
    VU_EVENT_PHASE_CAPTURE = 1,
    VU_EVENT_PHASE_AT_TARGET = 2,
    VU_EVENT_PHASE_BUBBLE = 3
};

// Base of every event that travels through an event dispatcher.
class CVUEvent
{
    friend class CVUEventDispatcher;

public:
    explicit CVUEvent(VU_EVENT_TYPE type);
    // A copy starts undispatched: no targets, phase 0.
    CVUEvent(const CVUEvent& other);
    // Assignment copies every field, the routing state included.
    CVUEvent& operator=(const CVUEvent& other);
    virtual ~CVUEvent();

    // A new heap object of the same class; the caller owns it.
    virtual CVUEvent* Clone() const;

    void SetType(VU_EVENT_TYPE type);
    VU_EVENT_TYPE GetType() const { return m_type; }
    // The kind's name, or "<UNKNOWN>" outside the table.
    const CVUString& GetName() const;
    static const CVUString& GetName(VU_EVENT_TYPE type);

    bool IsActionEvent() const { return m_type >= VU_ACTION_MOVE && m_type <= VU_ACTION_SUPPRESSED_MOVE; }
    bool IsKeyEvent() const { return m_type >= VU_KEY_DOWN && m_type <= VU_KEY_INPUT; }
    bool IsFocusEvent() const { return m_type == VU_FOCUS_IN || m_type == VU_FOCUS_OUT; }
    bool IsTrackpadEvent() const { return m_type >= VU_TRACKPAD_DOWN && m_type <= VU_TRACKPAD_UP; }

    CVUEventTarget* GetTarget() const { return m_pTarget; }
    void SetTarget(CVUEventTarget* target) { m_pTarget = target; }
    CVUEventTarget* GetCurrentTarget() const { return m_pCurrentTarget; }
    void SetCurrentTarget(CVUEventTarget* target) { m_pCurrentTarget = target; }
    int GetPhase() const { return m_phase; }
    void SetPhase(int phase) { m_phase = phase; }
    bool GetStopPropagation() const { return m_bStopPropagation; }
    void SetStopPropagation(bool stop) { m_bStopPropagation = stop; }
    bool IsHandled() const { return m_bHandled; }
    void SetHandled(bool handled) { m_bHandled = handled; }
    VU_UINT64 GetTimestamp() const { return m_timestamp; }
    void SetTimestamp(VU_UINT64 milliseconds) { m_timestamp = milliseconds; }

    bool GetBubbles() const { return m_bBubbles; }
    bool GetCaptures() const { return m_bCaptures; }
    bool GetThirdFlag() const { return m_bThird; }

private:
    CVUEventTarget* m_pTarget;
    CVUEventTarget* m_pCurrentTarget;
    int m_phase;
    bool m_bThird;
    bool m_bBubbles;
    bool m_bCaptures;
    bool m_bStopPropagation;
    bool m_bHandled;
    VU_UINT64 m_timestamp;
    VU_EVENT_TYPE m_type;
    // Set while the event sits in a dispatcher's queue (constant-time duplicate check).
    bool m_bQueued;
};

#endif
