#ifndef VUSTATEMACHINETYPES_H
#define VUSTATEMACHINETYPES_H

// Error codes of a state machine. A code stays set until CVUStateMachine::ClearError.
enum VU_STATEMACHINE_ERROR_ENUM : int
{
    VU_STATEMACHINE_ERROR_NONE = 0,
    VU_STATEMACHINE_ERROR_NO_INITIAL_STATE = 1,
    VU_STATEMACHINE_ERROR_NO_HISTORY_DEFAULT = 2,
    VU_STATEMACHINE_ERROR_NO_COMMON_ANCESTOR = 3,
    VU_STATEMACHINE_ERROR_THREAD_NOT_RUNNING = 4
};
typedef VU_STATEMACHINE_ERROR_ENUM VU_STATEMACHINE_ERROR;

// Priority of an event posted to a machine; the dispatcher uses the same value.
enum VU_STATEMACHINE_PRIORITY_ENUM : int
{
    VU_STATEMACHINE_PRIORITY_LOW = -1,
    VU_STATEMACHINE_PRIORITY_NORMAL = 0,
    VU_STATEMACHINE_PRIORITY_HIGH = 1
};

// What a history state remembers: the parent's active direct children (shallow) or
// its active atomic descendants (deep). Any value other than deep is shallow.
enum VU_STATEMACHINE_HISTORY_TYPE_ENUM : int
{
    VU_STATEMACHINE_HISTORY_SHALLOW = 0,
    VU_STATEMACHINE_HISTORY_DEEP = 1
};

#endif
