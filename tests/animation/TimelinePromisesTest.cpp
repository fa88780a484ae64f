// A seeded random play of key-framed timelines and serial and parallel groups
// (nested two levels deep, 0 to 200 ms), driven by the frame clock in 16 ms
// frames, with random calls from the test, from slots of every play signal
// and from a listener of the clock between the timelines' frames: starts,
// continues, pauses, aborts, finishes, seeks, loops and ping-pongs, children
// added and removed, nested groups grown or shrunk without Finalize,
// deletions. Through the public API alone it checks what
// every timeline promises, after every frame and at every completion:
// - a timeline that reports STATUS_PLAYING at a frame's start moves by exactly
//   the frame's time in its direction, once, or completes, unless a call
//   reached it in that frame or its own play signals tell that it started or
//   stopped in it (a group: the same while nothing under it was called or
//   relisted, else its time moves or a child of it plays), whether the clock
//   or a group moves it; the signals of others (a child's completion, say)
//   excuse nothing; a child let go in the frame (removed, or its group
//   deleted) is held to it too;
// - a timeline that completes in a frame was within a frame of its end at the
//   frame's start, and stands exactly at that end;
// - a group whose children grew since its last Finalize moves only in its
//   direction, by at most the frame;
// - nothing moves while stopped;
// - CompletedEvent comes once for a play that reaches its end (or a finish or
//   a seek onto the end), never twice;
// - a group completes only when no child it started still plays.
// Each seed runs in a process of its own; VU_TIMELINE_SEEDS="first-last" picks
// the seeds (docs/testing.md), a few fixed ones run by default.
// VU_TIMELINE_TRACE also lists every timeline's time after each frame.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimelineGroupSupport.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuSerialTimelineGroup.h"
#include "support/VuTestOwnProcess.h"

using namespace timeline_test;

// Named: the test programs compile their sources in batches.
namespace timeline_promises
{
enum Kind
{
    LEAF,
    SERIAL,
    PARALLEL
};

// Indices into kPlaySignalNames of the generic signals.
const int kPlaying = 0;
const int kPaused = 1;
const int kAborted = 2;
const int kStarted = 3;
const int kCompleted = 4;
const int kPlayingForward = 5;
const int kPlayingReverse = 6;
const int kStartedForward = 9;
const int kStartedReverse = 10;
const int kCompletedForward = 11;
const int kCompletedReverse = 12;

// The length of every frame of the run.
const VU_UINT64 kFrame = 16;

class Composition;

// One timeline of the run, the handler of its signals, and what the checks
// know of it. It outlives its timeline, which a call may delete.
struct Member : public CVUSignalHandler
{
    Composition* run = nullptr;
    int id = 0;
    Kind kind = LEAF;
    CVUAbstractTimeline* timeline = nullptr;
    int parent = -1;
    std::vector<int> children;
    // Between a PlayingEvent and the end of that play.
    bool inPlay = false;
    // The last PausedEvent ended a play: a completion may follow.
    bool pausedInPlay = false;
    int lastGeneric = -1;
    // Started or continued by the test's own call on it (not by its group), or
    // taken in by its group while it played.
    bool startedByTest = false;
    // Under a finish or seek of the test when that call began.
    int finishing = 0;
    // This frame: a play signal of its own told that it started or continued
    // (began), or stopped, or completed; a call of the test reached it (a
    // play call on it, on a group under it, or on a group above it); or its
    // list or range changed (a group).
    bool began = false;
    bool stopped = false;
    bool completed = false;
    bool touched = false;
    bool retimed = false;
    // A group: a child under it grew since the root's last Finalize, so that
    // its time may hold while that child plays past the length it counts.
    bool stale = false;
    // A call or list change reached it in the previous frame or between the
    // frames: a group's time follows its children only with its next frame.
    bool calledBefore = false;
    bool wasPlaying = false;
    bool wasForward = true;
    VU_UINT64 timeBefore = 0;
    VU_UINT64 totalBefore = 0;

    template <int N>
    void On();
    // The group hears a child's completion: not a change of its own course.
    void OnChild(CVUAbstractTimeline*) {}
};

// A listener of the frame clock that makes random calls of the test in the
// middle of the clock's walk, between the timelines' frames: children let go
// before or after their group moved them, taken over after the clock moved
// them.
struct Stirrer : public CVUTime::UpdateListener
{
    Composition* run = nullptr;
    virtual bool OnFrameTimeUpdated(VU_UINT64) override;
};

class Composition
{
public:
    explicit Composition(unsigned seed)
        : m_seed(seed), m_random(seed), m_store(GroupStore()), m_trace(std::getenv("VU_TIMELINE_TRACE") != nullptr)
    {
        m_stirrer.run = this;
    }

    ~Composition()
    {
        if (m_clock != nullptr)
        {
            m_clock->UnregisterTimeUpdateListener(&m_stirrer);
        }
        for (std::unique_ptr<Member>& m : m_members)
        {
            delete m->timeline;
            m->timeline = nullptr;
        }
    }

    void Play(int frames)
    {
        m_clock = CVUFramework::GetInstance()->GetTime();
        Build();
        for (int root : Roots())
        {
            Call(root, Pick(2));
        }
        for (m_frame = 0; m_frame < frames && !m_failed; ++m_frame)
        {
            for (std::unique_ptr<Member>& m : m_members)
            {
                m->calledBefore = m->touched || m->retimed;
                m->touched = false;
                m->retimed = false;
            }
            if (Pick(4) == 0)
            {
                RandomCall();
            }
            if (Pick(10) == 0 && !Roots().empty())
            {
                const std::vector<int> roots = Roots();
                Call(roots[Pick(roots.size())], Pick(2));
            }
            // Now and then the stirrer goes to the end of the walk, behind the
            // timelines that registered since.
            if (!m_stirrer.IsRegistered() || Pick(3) == 0)
            {
                m_clock->UnregisterTimeUpdateListener(&m_stirrer);
                m_clock->RegisterTimeUpdateListener(&m_stirrer);
            }
            // The frame starts here: what the calls above did is its start.
            Remember();
            m_budget = 30;
            if (m_trace)
            {
                std::fprintf(stderr, "frame %d\n", m_frame);
            }
            m_inFrame = true;
            m_clock->UpdateTime(kFrame);
            m_inFrame = false;
            if (m_trace)
            {
                for (std::unique_ptr<Member>& m : m_members)
                {
                    if (m->timeline != nullptr)
                    {
                        std::fprintf(stderr, " [%d %llu/%llu%s%s]", m->id,
                                     static_cast<unsigned long long>(m->timeline->GetCurrentTime()),
                                     static_cast<unsigned long long>(m->timeline->GetTotalTime()),
                                     m->timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING ? " p" : "",
                                     m->timeline->GetDirection() == CVUAbstractTimeline::DIRECTION_FORWARD ? "" : " r");
                    }
                }
                std::fprintf(stderr, "\n");
            }
            Check();
        }
    }

    // The stirrer's turn in the clock's walk.
    void Stir()
    {
        if (m_budget > 0 && Pick(3) == 0)
        {
            --m_budget;
            if (m_trace)
            {
                std::fprintf(stderr, "stirred\n");
            }
            ++m_depth;
            RandomCall();
            --m_depth;
        }
    }

    void Heard(Member& m, int signal)
    {
        if (m_trace)
        {
            std::fprintf(stderr, "%*s%d %s at %llu\n", 2 * m_depth, "", m.id, kPlaySignalNames[signal],
                         static_cast<unsigned long long>(m.timeline->GetCurrentTime()));
        }
        // A slot of the directional signal may end the emission before the generic one.
        if (signal == kCompletedForward || signal == kCompletedReverse)
        {
            CheckCompletion(m, signal == kCompletedForward);
        }
        if (signal == kPlaying || signal == kPlayingForward || signal == kPlayingReverse)
        {
            m.inPlay = true;
            m.startedByTest = m_depth > 0 && m_target == m.id;
        }
        if (signal == kPlaying || signal == kPlayingForward || signal == kPlayingReverse || signal == kStarted ||
            signal == kStartedForward || signal == kStartedReverse)
        {
            m.began = true;
        }
        else if (signal == kCompleted || signal == kCompletedForward || signal == kCompletedReverse)
        {
            m.completed = true;
        }
        else
        {
            m.stopped = true;  // paused (maybe completing) or aborted
        }
        if (signal == kAborted)
        {
            m.inPlay = false;
        }
        else if (signal == kPaused)
        {
            m.pausedInPlay = m.inPlay;
            m.inPlay = false;
        }
        else if (signal == kCompleted)
        {
            const bool completes = m.lastGeneric == kPaused && m.pausedInPlay;
            if (!completes && !InFinishOrSeek(m.id))
            {
                Fail(m, "completed without a play that reached its end (a second completion)");
            }
            m.pausedInPlay = false;
            for (int child : m.children)
            {
                const Member& c = *m_members[child];
                if (c.timeline != nullptr && c.timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING &&
                    !c.startedByTest)
                {
                    Fail(m, "completed while its child " + std::to_string(c.id) + " plays");
                }
            }
        }
        if (signal <= kCompleted)
        {
            m.lastGeneric = signal;
        }
        if (m_depth < 3 && m_budget > 0 && Pick(10) == 0)
        {
            --m_budget;
            RandomCall(m.id);
        }
    }

private:
    unsigned Pick(size_t n) { return n == 0 ? 0 : static_cast<unsigned>(m_random() % n); }

    int Add(Kind kind, VU_UINT64 length)
    {
        if (m_trace)
        {
            std::fprintf(stderr, "member %zu: kind %d, %llu ms\n", m_members.size(), kind,
                         static_cast<unsigned long long>(length));
        }
        m_members.emplace_back(new Member());
        Member& m = *m_members.back();
        m.run = this;
        m.id = static_cast<int>(m_members.size()) - 1;
        m.kind = kind;
        if (kind == LEAF)
        {
            m.timeline = new CVUTimeline(m_store, Pick(1000), length);
        }
        else
        {
            CVUTimelineGroup* group = kind == SERIAL ? static_cast<CVUTimelineGroup*>(new CVUSerialTimelineGroup())
                                                     : new CVUParallelTimelineGroup();
            group->ChildTimelineCompletedEvent.Connect(m, &Member::OnChild);
            m.timeline = group;
        }
        ConnectPlaySignals(*m.timeline, m);
        return m.id;
    }

    VU_UINT64 Length()
    {
        static const VU_UINT64 lengths[] = {0, 16, 30, 50, 100, 150, 200};
        return Pick(3) == 0 ? Pick(201) : lengths[Pick(7)];
    }

    // A leaf, or a group of one to three children, nested up to two levels.
    int Make(int levels)
    {
        const unsigned kind = levels > 0 ? Pick(3) : 0;
        if (kind == 0)
        {
            return Add(LEAF, Length());
        }
        const int group = Add(kind == 1 ? SERIAL : PARALLEL, 0);
        const unsigned count = 1 + Pick(3);
        for (unsigned i = 0; i < count; ++i)
        {
            Adopt(group, Make(levels - 1));
        }
        return group;
    }

    void Build()
    {
        const unsigned roots = 1 + Pick(2);
        for (unsigned i = 0; i < roots; ++i)
        {
            m_members[Make(2)]->timeline->Finalize();
        }
        // Spare leaves for the additions.
        for (int i = 0; i < 3; ++i)
        {
            Add(LEAF, Length());
        }
    }

    void Adopt(int group, int child)
    {
        Member& g = *m_members[group];
        Member& c = *m_members[child];
        if (g.kind == SERIAL)
        {
            static_cast<CVUSerialTimelineGroup*>(g.timeline)->AddTimelineToEndWithOffset(c.timeline,
                                                                                         Pick(2) ? 0 : Pick(51));
        }
        else
        {
            static_cast<CVUParallelTimelineGroup*>(g.timeline)->AddTimelineWithOffset(c.timeline, Pick(101));
        }
        c.parent = group;
        g.children.push_back(child);
        // Taken in by a group that a finish or seek of the test is placing:
        // that call places it too.
        if (InFinishOrSeek(group))
        {
            std::vector<int> ids;
            Subtree(child, &ids);
            for (int id : ids)
            {
                m_members[id]->touched = true;
            }
        }
        // Taken in while it plays: it plays on a course the group did not start.
        if (c.timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
        {
            c.startedByTest = true;
        }
        if (m_trace)
        {
            std::fprintf(stderr, "%d joins %d\n", child, group);
        }
    }

    void Disown(int group, int child)
    {
        std::vector<int>& children = m_members[group]->children;
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (children[i] == child)
            {
                children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        m_members[child]->parent = -1;
    }

    std::vector<int> Alive(bool parentlessLeaves) const
    {
        std::vector<int> alive;
        for (const std::unique_ptr<Member>& m : m_members)
        {
            if (m->timeline != nullptr && (!parentlessLeaves || (m->kind == LEAF && m->parent < 0)))
            {
                alive.push_back(m->id);
            }
        }
        return alive;
    }

    std::vector<int> Roots() const
    {
        std::vector<int> roots;
        for (const std::unique_ptr<Member>& m : m_members)
        {
            if (m->timeline != nullptr && m->parent < 0 && m->kind != LEAF)
            {
                roots.push_back(m->id);
            }
        }
        return roots;
    }

    int Root(int id) const
    {
        while (m_members[id]->parent >= 0)
        {
            id = m_members[id]->parent;
        }
        return id;
    }

    // The member and everything under it.
    void Subtree(int id, std::vector<int>* ids) const
    {
        ids->push_back(id);
        for (int child : m_members[id]->children)
        {
            Subtree(child, ids);
        }
    }

    void RandomCall(int near = -1)
    {
        const std::vector<int> alive = Alive(false);
        if (alive.empty())
        {
            return;
        }
        const int target = near >= 0 && Pick(2) == 0 ? near : alive[Pick(alive.size())];
        Call(target, Pick(15));
    }

    // One call of the test on a timeline; the member may be deleted by it.
    void Call(int target, unsigned what)
    {
        Member& m = *m_members[target];
        if (m.timeline == nullptr)
        {
            return;
        }
        // What a call changes, and no more, is excused. A start, continue,
        // pause or abort changes the member and the groups above it (which
        // follow or let go of it); what it changes under a group tells by the
        // play signals of its own (a child the group turns may move by the
        // frame in either direction); a continue of a member that plays in
        // that direction already changes nothing. A finish or seek changes
        // everything under the member too, silently. A list change or a
        // deletion changes the times of the group and of the groups above it
        // (all of its root's, once finalized), and leaves the children it lets
        // go or takes in to be held to the frame.
        std::vector<int> under;
        Subtree(target, &under);
        const size_t below = under.size();
        for (int above = m.parent; above >= 0; above = m_members[above]->parent)
        {
            under.push_back(above);
        }
        const bool completes = what == 6 || what == 7;
        // A nested group grown or shrunk without Finalize: the groups above it
        // keep their times and the lengths they count.
        const bool resizes = what == 14;
        const bool relists = what >= 8 && !resizes;
        const bool forwardNow = m.timeline->GetDirection() == CVUAbstractTimeline::DIRECTION_FORWARD;
        const bool goesOn = (what == 2 || what == 3) &&
                            m.timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING &&
                            forwardNow == (what == 2);
        if (resizes)
        {
            for (size_t i = 0; i < below; ++i)
            {
                m_members[under[i]]->touched = true;
            }
        }
        else if (what == 11 || what == 12)
        {
            std::vector<int> root;
            Subtree(Root(target), &root);
            for (int id : root)
            {
                m_members[id]->retimed = m_members[id]->kind != LEAF;
            }
        }
        else if (relists)
        {
            m.retimed = m.kind != LEAF;
            for (size_t i = below; i < under.size(); ++i)
            {
                m_members[under[i]]->retimed = true;
            }
        }
        else if (completes)
        {
            for (int id : under)
            {
                m_members[id]->touched = true;
            }
        }
        else if (!goesOn)
        {
            m.touched = true;
            for (size_t i = below; i < under.size(); ++i)
            {
                m_members[under[i]]->touched = true;
            }
        }
        if (completes)
        {
            m_finishing.push_back(target);
            for (size_t i = 0; i < below; ++i)
            {
                ++m_members[under[i]]->finishing;
            }
        }
        if (m_trace)
        {
            std::fprintf(stderr, "%*sframe %d: call %u on %d\n", 2 * m_depth, "", m_frame, what, target);
        }
        const int outerTarget = m_target;
        m_target = target;
        ++m_depth;
        CVUAbstractTimeline* t = m.timeline;
        CVUTimelineGroup* group = m.kind == LEAF ? nullptr : static_cast<CVUTimelineGroup*>(t);
        switch (what)
        {
        case 0:
            t->StartForward();
            break;
        case 1:
            t->StartReverse();
            break;
        case 2:
            t->ContinueForward();
            break;
        case 3:
            t->ContinueReverse();
            break;
        case 4:
            t->Pause();
            break;
        case 5:
            t->Abort();
            break;
        case 6:
            t->Finish();
            break;
        case 7:
            t->SeekToPercentage(static_cast<float>(Pick(5)) / 4.0f);
            break;
        case 8:
            if (m_deletions < 3)
            {
                ++m_deletions;
                Delete(target);
            }
            break;
        case 9:
        case 10:
            if (group != nullptr && !m.children.empty())
            {
                const int child = m.children[Pick(m.children.size())];
                Disown(target, child);
                group->RemoveTimeline(m_members[child]->timeline);
            }
            break;
        case 11:
        case 12:
            if (group != nullptr)
            {
                const std::vector<int> spare = Alive(true);
                if (!spare.empty())
                {
                    const int child = spare[Pick(spare.size())];
                    Adopt(target, child);
                    m_members[Root(target)]->timeline->Finalize();
                    std::vector<int> root;
                    Subtree(Root(target), &root);
                    for (int id : root)
                    {
                        m_members[id]->stale = false;
                    }
                }
            }
            break;
        case 14:
            Resize(target);
            break;
        default:
            if (group != nullptr && Pick(3) == 0)
            {
                const std::vector<int> children = m.children;
                for (int child : children)
                {
                    Disown(target, child);
                }
                group->RemoveAllTimelines();
            }
            break;
        }
        --m_depth;
        m_target = outerTarget;
        if (completes)
        {
            m_finishing.pop_back();
            for (size_t i = 0; i < below; ++i)
            {
                --m_members[under[i]]->finishing;
            }
        }
    }

    // A nested group grows by a spare leaf at its end, or loses its last child
    // while it is stopped; a parallel group is finalized alone, so that its
    // range follows. The root is not finalized.
    void Resize(int id)
    {
        Member& m = *m_members[id];
        if (m.kind == LEAF || m.parent < 0)
        {
            return;
        }
        CVUTimelineGroup* group = static_cast<CVUTimelineGroup*>(m.timeline);
        const VU_UINT64 before = group->GetTotalTime();
        if (Pick(2) == 0)
        {
            const std::vector<int> spare = Alive(true);
            if (spare.empty())
            {
                return;
            }
            Adopt(id, spare[Pick(spare.size())]);
        }
        else
        {
            if (m.children.empty() || group->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
            {
                return;
            }
            const int child = m.children.back();
            Disown(id, child);
            group->RemoveTimeline(m_members[child]->timeline);
        }
        if (m.kind == PARALLEL)
        {
            group->Finalize();
        }
        if (group->GetTotalTime() > before)
        {
            for (int above = m.parent; above >= 0; above = m_members[above]->parent)
            {
                m_members[above]->stale = true;
            }
        }
    }

    // Inside a finish or a seek of the test on the member or a group above it
    // (then or now).
    bool InFinishOrSeek(int id) const
    {
        if (m_members[id]->finishing > 0)
        {
            return true;
        }
        for (; id >= 0; id = m_members[id]->parent)
        {
            for (int finishing : m_finishing)
            {
                if (finishing == id)
                {
                    return true;
                }
            }
        }
        return false;
    }

    void Delete(int id)
    {
        Member& m = *m_members[id];
        if (m.parent >= 0)
        {
            Disown(m.parent, id);
        }
        const std::vector<int> children = m.children;
        for (int child : children)
        {
            Disown(id, child);
        }
        CVUAbstractTimeline* doomed = m.timeline;
        m.timeline = nullptr;
        delete doomed;
    }

    void Remember()
    {
        for (std::unique_ptr<Member>& m : m_members)
        {
            m->calledBefore = m->calledBefore || m->touched || m->retimed;
            m->began = false;
            m->stopped = false;
            m->completed = false;
            m->touched = false;
            m->retimed = false;
            if (m->timeline != nullptr)
            {
                m->wasPlaying = m->timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING;
                m->wasForward = m->timeline->GetDirection() == CVUAbstractTimeline::DIRECTION_FORWARD;
                m->timeBefore = m->timeline->GetCurrentTime();
                m->totalBefore = m->timeline->GetTotalTime();
            }
        }
    }

    bool AnyChildPlays(const Member& m) const
    {
        for (int child : m.children)
        {
            const CVUAbstractTimeline* t = m_members[child]->timeline;
            if (t != nullptr && t->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
            {
                return true;
            }
        }
        return false;
    }

    // Whether a call or a list change reached anything under the member (it
    // excluded) in this frame, or a call since the previous one.
    bool AnythingUnderStirred(const Member& m) const
    {
        for (int child : m.children)
        {
            const Member& c = *m_members[child];
            if (c.touched || c.retimed || c.calledBefore || AnythingUnderStirred(c))
            {
                return true;
            }
        }
        return false;
    }

    // Whether a serial group has a child that plays on a course the test
    // started: the group takes its time from that child when it reaches it,
    // wherever the call left it.
    bool AnyChildOnTheTestsCourse(const Member& m) const
    {
        if (m.kind != SERIAL)
        {
            return false;
        }
        for (int child : m.children)
        {
            const Member& c = *m_members[child];
            if (c.startedByTest && c.timeline != nullptr &&
                c.timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
            {
                return true;
            }
        }
        return false;
    }

    // Whether a group under the member plays at the end of its direction,
    // waiting for a child (its time, and so the member's, stands still).
    bool AnyGroupUnderWaits(const Member& m) const
    {
        for (int child : m.children)
        {
            const Member& c = *m_members[child];
            const CVUAbstractTimeline* t = c.timeline;
            if (c.kind != LEAF && t != nullptr && t->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING &&
                t->GetCurrentTime() ==
                    (t->GetDirection() == CVUAbstractTimeline::DIRECTION_FORWARD ? t->GetTotalTime() : 0))
            {
                return true;
            }
            if (AnyGroupUnderWaits(c))
            {
                return true;
            }
        }
        return false;
    }

    // A member playing at the frame's start that nothing excuses moved by
    // exactly the frame's time in its direction (or completed, which signals).
    void CheckAmount(const Member& m)
    {
        const VU_UINT64 now = m.timeline->GetCurrentTime();
        const VU_UINT64 total = m.timeline->GetTotalTime();
        if (m.kind != LEAF && (m.calledBefore || AnythingUnderStirred(m) || AnyGroupUnderWaits(m) ||
                               AnyChildOnTheTestsCourse(m) || now == (m.wasForward ? total : 0)))
        {
            // A group waiting at its end for a child, or one whose children or
            // list changed course.
            return;
        }
        // In its direction at the frame's start, or in the one a group that
        // turned before the frame turned it to in the frame.
        const bool nowForward = m.timeline->GetDirection() == CVUAbstractTimeline::DIRECTION_FORWARD;
        if (m.stale)
        {
            const bool ahead = now >= m.timeBefore && now - m.timeBefore <= kFrame && (m.wasForward || nowForward);
            const bool back = now <= m.timeBefore && m.timeBefore - now <= kFrame && (!m.wasForward || !nowForward);
            if (!ahead && !back)
            {
                Fail(m, "moved from " + std::to_string(m.timeBefore) + " to " + std::to_string(now) + ", " +
                            (nowForward ? "forward" : "in reverse") +
                            ", in a frame of 16 ms, where a child under it grew without Finalize");
            }
            return;
        }
        const bool forward = now == m.timeBefore + kFrame && (m.wasForward || nowForward);
        const bool reverse = m.timeBefore >= kFrame && now == m.timeBefore - kFrame && (!m.wasForward || !nowForward);
        if (!forward && !reverse)
        {
            Fail(m, "moved from " + std::to_string(m.timeBefore) + " to " + std::to_string(now) + ", " +
                        (nowForward ? "forward" : "in reverse") + ", in a frame of 16 ms");
        }
    }

    void Check()
    {
        for (std::unique_ptr<Member>& m : m_members)
        {
            // Its own signals tell that it started, stopped or completed in the
            // frame (a completion is checked when it comes).
            if (m->timeline == nullptr || m->touched || m->began || m->stopped || m->completed)
            {
                continue;
            }
            if (m->wasPlaying && !m->retimed)
            {
                CheckAmount(*m);
            }
            if ((m->retimed || m->calledBefore) && m->kind != LEAF)
            {
                continue;  // its time follows its changed list or children with its next frame
            }
            const bool playing = m->timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING;
            const bool moved = m->timeline->GetCurrentTime() != m->timeBefore;
            if (m->wasPlaying && playing && !moved && (m->kind == LEAF || !AnyChildPlays(*m)))
            {
                Fail(*m, "reports STATUS_PLAYING but did not move");
            }
            if (!m->wasPlaying && !playing && moved)
            {
                Fail(*m, "moved while stopped");
            }
        }
    }

    // A completion that the frame made, of a timeline that played at the
    // frame's start and that no call reached: it needed at most the frame to
    // reach its end, and stands there.
    void CheckCompletion(const Member& m, bool forward)
    {
        if (!m_inFrame || !m.wasPlaying || m.touched || m.retimed || m.began || m.completed || InFinishOrSeek(m.id))
        {
            return;
        }
        if (m.kind != LEAF && (m.calledBefore || AnythingUnderStirred(m)))
        {
            return;
        }
        const VU_UINT64 now = m.timeline->GetCurrentTime();
        const VU_UINT64 end = forward ? m.timeline->GetTotalTime() : 0;
        const VU_UINT64 left = forward ? m.totalBefore - m.timeBefore : m.timeBefore;
        if (now != end)
        {
            Fail(m, "completed at " + std::to_string(now) + ", not at its end " + std::to_string(end));
        }
        else if (left > kFrame)
        {
            Fail(m, "completed in a frame of 16 ms with " + std::to_string(left) + " ms to play at its start");
        }
    }

    void Fail(const Member& m, const std::string& what)
    {
        if (m_failed)
        {
            return;
        }
        m_failed = true;
        static const char* const kinds[] = {"timeline", "serial group", "parallel group"};
        ADD_FAILURE() << "seed " << m_seed << ", frame " << m_frame << ": " << kinds[m.kind] << " " << m.id
                      << " (at " << (m.timeline != nullptr ? m.timeline->GetCurrentTime() : 0) << " of "
                      << (m.timeline != nullptr ? m.timeline->GetTotalTime() : 0) << ") " << what;
    }

    unsigned m_seed;
    std::mt19937 m_random;
    CVUSharedPtr<CVUTimelineBackingStore> m_store;
    CVUTime* m_clock = nullptr;
    std::vector<std::unique_ptr<Member> > m_members;
    int m_frame = 0;
    int m_depth = 0;
    int m_target = -1;
    int m_budget = 0;
    int m_deletions = 0;
    // The targets of the finishes and seeks under way.
    std::vector<int> m_finishing;
    bool m_failed = false;
    // While the clock's frame runs.
    bool m_inFrame = false;
    Stirrer m_stirrer;
    // VU_TIMELINE_TRACE set: every call, frame and signal on standard error.
    bool m_trace;
};

template <int N>
void Member::On()
{
    run->Heard(*this, N);
}

bool Stirrer::OnFrameTimeUpdated(VU_UINT64)
{
    run->Stir();
    return true;
}

// VU_TIMELINE_SEEDS="first-last" (or one number), else the fixed seeds.
std::vector<unsigned> Seeds()
{
    const char* text = std::getenv("VU_TIMELINE_SEEDS");
    if (text == nullptr || *text == '\0')
    {
        // Each catches some of the faults planted to try the checks: a child
        // moved twice in a frame (124, 157, 192, 196), one left playing
        // unmoved (all), a frame skipped for a child let go during the
        // clock's walk (32, 108, 196), a timeline ending a frame early (all).
        return {32, 108, 124, 157, 192, 196};
    }
    char* rest = nullptr;
    const unsigned long first = std::strtoul(text, &rest, 10);
    unsigned long last = first;
    if (rest != nullptr && *rest == '-')
    {
        last = std::strtoul(rest + 1, nullptr, 10);
    }
    std::vector<unsigned> seeds;
    for (unsigned long seed = first; seed <= last && seeds.size() < 100000; ++seed)
    {
        seeds.push_back(static_cast<unsigned>(seed));
    }
    return seeds;
}

class TimelinePromises : public testing::TestWithParam<unsigned>
{
};

TEST_P(TimelinePromises, HoldInEveryFrameOfARandomPlay)
{
    VuRunInOwnProcess([this] {
        Composition run(GetParam());
        run.Play(250);
    });
}

INSTANTIATE_TEST_SUITE_P(Seeds, TimelinePromises, testing::ValuesIn(Seeds()));
}  // namespace timeline_promises
