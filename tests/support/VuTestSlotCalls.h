#ifndef VUTESTSLOTCALLS_H
#define VUTESTSLOTCALLS_H

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Pieces shared by the tables of calls from slots: each row makes one call
// from the slot of one signal, and the table records the events, with the
// call among them as "=> <call>".

// The parameter name of a row with a `name` field: that name.
struct VuSlotRowName
{
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

// Writes a row as GoogleTest shows it with a failure: what the row starts
// from, then its call and the signal whose slot makes it, as in
// "load, Stop from Ready".
inline std::ostream& VuPrintSlotRow(std::ostream& out, std::initializer_list<const char*> from, const char* call,
                                    const char* signal)
{
    for (const char* part : from)
        out << part << ", ";
    return out << call << " from " << signal;
}

// Whether an event is the record of the row's call.
inline bool VuIsSlotCall(const std::string& event)
{
    return event.rfind("=> ", 0) == 0;
}

// The events from the row's call on, the call included, that `keep` keeps.
template <typename Keep>
std::vector<std::string> VuEventsAfterCall(const std::vector<std::string>& events, Keep keep)
{
    std::vector<std::string> after;
    bool from = false;
    for (const std::string& event : events)
    {
        from = from || VuIsSlotCall(event);
        if (from && keep(event))
            after.push_back(event);
    }
    return after;
}

inline std::vector<std::string> VuEventsAfterCall(const std::vector<std::string>& events)
{
    return VuEventsAfterCall(events, [](const std::string&) { return true; });
}

#endif  // VUTESTSLOTCALLS_H
