/*
 * Implements the base event and the table that gives each kind its name and propagation flags. A
 * kind is used directly as an index, so a row's position has to equal the value of its kind.
 * SetType copies the row's flags into the event, and GetName returns strings built once from the
 * same rows. Copying and assigning differ in what they take over, because targets, phase and queue
 * membership belong to one object's delivery.
 */
#include "event/VuEvent.h"

// The event-kind table: kind, name, capture, bubble, third flag.
const VU_EVENT_SPEC g_EventsSpec[VU_EVENT_SPEC_COUNT] = {
    {VU_ACTION_NONE, "VU_ACTION_NONE", false, false, false},
    {VU_ACTION_MOVE, "VU_ACTION_MOVE", true, true, true},
    {VU_ACTION_DOWN, "VU_ACTION_DOWN", true, true, true},
    {VU_ACTION_DELAYED_DOWN, "VU_ACTION_DELAYED_DOWN", true, true, true},
    {VU_ACTION_UP, "VU_ACTION_UP", true, true, true},
    {VU_ACTION_WHEEL, "VU_ACTION_WHEEL", true, true, true},
    {VU_ACTION_CLICK, "VU_ACTION_CLICK", true, true, true},
    {VU_ACTION_OUT, "VU_ACTION_OUT", true, true, true},
    {VU_ACTION_IN, "VU_ACTION_IN", true, true, true},
    {VU_ACTION_ENTER, "VU_ACTION_ENTER", false, false, false},
    {VU_ACTION_LEAVE, "VU_ACTION_LEAVE", false, false, false},
    {VU_ACTION_PICK, "VU_ACTION_PICK", false, false, false},
    {VU_ACTION_LONG_PRESS, "VU_ACTION_LONG_PRESS", true, true, true},
    {VU_ACTION_SUPPRESSED_MOVE, "VU_ACTION_SUPPRESSED_MOVE", true, true, true},
    {VU_KEY_DOWN, "VU_KEY_DOWN", true, true, true},
    {VU_KEY_UP, "VU_KEY_UP", true, true, true},
    {VU_KEY_INPUT, "VU_KEY_INPUT", true, true, true},
    {VU_SIGNAL_EMIT, "VU_SIGNAL_EMIT", false, false, false},
    {VU_STATEMACHINE_WRAPPED, "VU_STATEMACHINE_WRAPPED", false, false, false},
    {VU_STATEMACHINE_SIGNAL, "VU_STATEMACHINE_SIGNAL", false, false, false},
    {VU_EVENT_NONE, "VU_EVENT_NONE", false, false, false},
    {VU_GPU_GENERATE_HANDLE, "VU_GPU_GENERATE_HANDLE", false, false, false},
    {VU_GPU_LOAD_BUFFER, "VU_GPU_LOAD_BUFFER", false, false, false},
    {VU_GPU_UNLOAD_BUFFER, "VU_GPU_UNLOAD_BUFFER", false, false, false},
    {VU_GPU_FREE_HANDLE, "VU_GPU_FREE_HANDLE", false, false, false},
    {VU_GPU_INVALIDATE_HANDLE, "VU_GPU_INVALIDATE_HANDLE", false, false, false},
    {VU_FOCUS_IN, "VU_FOCUS_IN", true, true, false},
    {VU_FOCUS_OUT, "VU_FOCUS_OUT", true, true, false},
    {VU_TRACKPAD_DOWN, "VU_TRACKPAD_DOWN", true, true, true},
    {VU_TRACKPAD_MOVE, "VU_TRACKPAD_MOVE", true, true, true},
    {VU_TRACKPAD_UP, "VU_TRACKPAD_UP", true, true, true},
};

namespace
{
// Guards the table lookups by kind. A kind outside the table is still accepted by an event: it
// keeps the flags it has and is named as unknown.
bool IsInTable(VU_EVENT_TYPE type)
{
    return (int)type >= 0 && (int)type < VU_EVENT_SPEC_COUNT;
}
}  // namespace

CVUEvent::CVUEvent(VU_EVENT_TYPE type)
    : m_pTarget(nullptr),
      m_pCurrentTarget(nullptr),
      m_phase(VU_EVENT_PHASE_NONE),
      m_bThird(true),
      m_bBubbles(true),
      m_bCaptures(false),
      m_bStopPropagation(false),
      m_bHandled(false),
      m_timestamp(0),
      m_type(type),
      m_bQueued(false)
{
    // Replaces the three flags set above when the kind is in the table. For any other kind they
    // stand: bubbling and the third flag on, capture off.
    SetType(type);
}

// A copy starts outside any delivery and any queue, so it can be posted while the original still
// waits. The stopped and handled flags are carried over as they are.
CVUEvent::CVUEvent(const CVUEvent& other)
    : m_pTarget(nullptr),
      m_pCurrentTarget(nullptr),
      m_phase(VU_EVENT_PHASE_NONE),
      m_bThird(other.m_bThird),
      m_bBubbles(other.m_bBubbles),
      m_bCaptures(other.m_bCaptures),
      m_bStopPropagation(other.m_bStopPropagation),
      m_bHandled(other.m_bHandled),
      m_timestamp(other.m_timestamp),
      m_type(other.m_type),
      m_bQueued(false)
{
}

// Unlike the copy constructor, this also takes over the targets and the phase.
CVUEvent& CVUEvent::operator=(const CVUEvent& other)
{
    m_pTarget = other.m_pTarget;
    m_pCurrentTarget = other.m_pCurrentTarget;
    m_phase = other.m_phase;
    m_bThird = other.m_bThird;
    m_bBubbles = other.m_bBubbles;
    m_bCaptures = other.m_bCaptures;
    m_bStopPropagation = other.m_bStopPropagation;
    m_bHandled = other.m_bHandled;
    m_timestamp = other.m_timestamp;
    m_type = other.m_type;
    // m_bQueued stays: it describes this object's place in a queue.
    return *this;
}

CVUEvent::~CVUEvent()
{
}

// The caller owns the result. A derived class that does not override this is cut down to its base
// fields.
CVUEvent* CVUEvent::Clone() const
{
    return new CVUEvent(*this);
}

void CVUEvent::SetType(VU_EVENT_TYPE type)
{
    m_type = type;
    if (IsInTable(type))
    {
        // For VU_FOCUS_IN, for example, this turns capture and bubbling on and the third flag off.
        const VU_EVENT_SPEC& spec = g_EventsSpec[type];
        m_bCaptures = spec.capture;
        m_bBubbles = spec.bubble;
        m_bThird = spec.third;
    }
}

const CVUString& CVUEvent::GetName() const
{
    return GetName(m_type);
}

const CVUString& CVUEvent::GetName(VU_EVENT_TYPE type)
{
    // Function-local statics: built once, safely under concurrent first calls,
    // and released at exit.
    struct Names
    {
        CVUString text[VU_EVENT_SPEC_COUNT];
        Names()
        {
            for (int i = 0; i < VU_EVENT_SPEC_COUNT; ++i)
            {
                text[i] = CVUString(g_EventsSpec[i].name);
            }
        }
    };
    // The names are returned by reference and stay valid until the statics are released, so
    // callers need no copy during normal running.
    static const Names names;
    static const CVUString unknown("<UNKNOWN>");
    if (IsInTable(type))
    {
        return names.text[type];
    }
    return unknown;
}
