/*
 * Builds small finalized backing stores and records timeline signals as text, so that a test can
 * compare the order of events with a list of strings. EventLog connects one Tap per Listen or
 * ListenToChildren call, and the taps append to a single shared list as signals fire. A test
 * connects first, then moves the timelines, then calls Take for what has gathered since the last
 * Take.
 */
#ifndef TIMELINEGROUPSUPPORT_H
#define TIMELINEGROUPSUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "animation/VuTimelineGroup.h"

namespace timeline_test
{
// A store with one opacity track for "layer" over 0..10000 ms; timelines cut
// from it have the lengths the group tests need.
inline CVUSharedPtr<CVUTimelineBackingStore> GroupStore()
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_OPACITY, "layer",
             {{0, CVUVariant(0.0f)}, {10000, CVUVariant(1.0f)}});
    // The track goes in before Finalize, so callers receive a store that is ready to cut timelines
    // from.
    store->Finalize();
    return store;
}

// One position track for "layer" from (0, 0, 0) at 0 to (100, 0, 0) at 1000.
inline CVUSharedPtr<CVUTimelineBackingStore> PositionStore()
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_POSITION, "layer",
             {{0, CVUVariant(0.0f, 0.0f, 0.0f)}, {1000, CVUVariant(100.0f, 0.0f, 0.0f)}});
    store->Finalize();
    return store;
}

// Writes the signals of several timelines into one log as "tag:Signal", so
// the order across a group and its children shows.
class EventLog
{
public:
    void Listen(CVUAbstractTimeline& timeline, const std::string& tag)
    {
        // Each Tap has its own heap allocation, so its address stays the same when m_taps grows;
        // the connections below are made to that object.
        m_taps.emplace_back(new Tap(tag, &m_events));
        Tap& tap = *m_taps.back();
        timeline.StartedEvent.Connect(tap, &Tap::On<0>);
        timeline.PausedForwardEvent.Connect(tap, &Tap::On<1>);
        timeline.PausedReverseEvent.Connect(tap, &Tap::On<2>);
        timeline.PausedEvent.Connect(tap, &Tap::On<3>);
        timeline.CompletedForwardEvent.Connect(tap, &Tap::On<4>);
        timeline.CompletedReverseEvent.Connect(tap, &Tap::On<5>);
        timeline.CompletedEvent.Connect(tap, &Tap::On<6>);
    }
    // Child completions are written as "tag:Child(childTag)".
    void ListenToChildren(CVUTimelineGroup& group, const std::string& tag)
    {
        m_taps.emplace_back(new Tap(tag, &m_events));
        Tap& tap = *m_taps.back();
        // OnChild reads through this pointer, so it must be set before the signal can fire. Names
        // are looked up at that moment, so a Name call made after this one still counts.
        tap.names = &m_names;
        group.ChildTimelineCompletedEvent.Connect(tap, &Tap::OnChild);
    }
    void Name(const CVUAbstractTimeline& timeline, const std::string& tag) { m_names.push_back({&timeline, tag}); }

    std::vector<std::string> Take()
    {
        // The swap leaves m_events empty, so the next Take returns only later events.
        std::vector<std::string> taken;
        taken.swap(m_events);
        return taken;
    }

private:
    typedef std::vector<std::pair<const CVUAbstractTimeline*, std::string> > Names;

    struct Tap : public CVUSignalHandler
    {
        Tap(const std::string& t, std::vector<std::string>* e) : tag(t), events(e) {}
        // The slots take no arguments, so N carries which signal fired. It indexes signalNames,
        // whose order must match the Connect calls in Listen: On<4> writes "tag:CompletedForward".
        template <int N>
        void On()
        {
            static const char* const signalNames[] = {"Started",          "PausedForward",    "PausedReverse",
                                                      "Paused",           "CompletedForward", "CompletedReverse",
                                                      "Completed"};
            events->push_back(tag + ":" + signalNames[N]);
        }
        void OnChild(CVUAbstractTimeline* child)
        {
            // A child without a name is written as "tag:Child(?)". The loop runs to the end, so if
            // a timeline was named twice the later name wins.
            std::string childTag = "?";
            for (const Names::value_type& entry : *names)
            {
                if (entry.first == child)
                {
                    childTag = entry.second;
                }
            }
            events->push_back(tag + ":Child(" + childTag + ")");
        }
        std::string tag;
        std::vector<std::string>* events;
        Names* names = nullptr;
    };

    std::vector<std::unique_ptr<Tap> > m_taps;
    // The taps hold raw pointers to this list and to m_names, so the log must stay at its address
    // while signals can still fire.
    std::vector<std::string> m_events;
    Names m_names;
};
}  // namespace timeline_test

#endif
