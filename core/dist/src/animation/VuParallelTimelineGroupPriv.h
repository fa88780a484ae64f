#ifndef VUPARALLELTIMELINEGROUPPRIV_H
#define VUPARALLELTIMELINEGROUPPRIV_H

#include <vector>

#include "animation/VuTimelineGroupPriv.h"

// The children in insertion order, each with its start S in group time and
// its tail R (the group's end minus the child's end, set by Finalize). The end
// time is computed only by Finalize. A child is started only when the group's
// time passes its start (its end in reverse play).
class CVUParallelTimelineGroupPriv : public CVUTimelineGroupPriv
{
public:
    // [0] the start offset, [1] the tail.
    struct offsets
    {
        offsets() : m_values{0, 0} {}
        VU_UINT64& operator[](size_t index) { return m_values[index]; }
        VU_UINT64 operator[](size_t index) const { return m_values[index]; }

    private:
        VU_UINT64 m_values[2];
    };

    CVUParallelTimelineGroupPriv();
    virtual ~CVUParallelTimelineGroupPriv();

    virtual bool OnFrameTimeUpdated(VU_UINT64 deltaMs) override;
    virtual void StartForward() override;
    virtual void StartReverse() override;
    virtual void SeekToTime(VU_UINT64 ms) override;
    virtual void Finalize() override;

    virtual VU_UINT32 GetTimelineCount() const override;
    virtual void AddTimeline(CVUAbstractTimelinePriv* child) override;
    virtual void AddTimelineWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs) override;
    virtual void RemoveTimeline(CVUAbstractTimelinePriv* child) override;
    virtual void RemoveAllTimelines() override;
    virtual void UpdateOffsetOfTimeline(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs) override;

    void AddTimelineWithRelativeOffset(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                       VU_UINT64 offsetMs);
    void AddTimelineWithRelativePercentage(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                           float percentage);
    void UpdateRelativeOffsetOfTimeline(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                        VU_UINT64 offsetMs);
    void UpdateRelativePercentageOfTimeline(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                            float percentage);

protected:
    virtual CVUAbstractTimelinePriv* GetChildAt(VU_UINT32 index) const override;

private:
    struct TimelineItem
    {
        CVUAbstractTimelinePriv* m_pTimeline;
        offsets m_offsets;
    };
    typedef std::vector<TimelineItem> ItemList;

    static TimelineItem MakeTimelineItem(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs);
    // percentage (clamped to 0..1) of the child's length, truncated to ms.
    static VU_UINT64 PercentageOf(const CVUAbstractTimelinePriv* child, float percentage);

    ItemList m_items;
};

#endif
