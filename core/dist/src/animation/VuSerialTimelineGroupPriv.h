#ifndef VUSERIALTIMELINEGROUPPRIV_H
#define VUSERIALTIMELINEGROUPPRIV_H

#include <vector>

#include "animation/VuTimelineGroupPriv.h"

// The children in play order, each after a wait (its offset) from the end of
// the previous one; the first child's offset is kept but never counted. The
// group's end time is always the sum of the children's totals and of every
// offset but the first. Its current time moves only on start and seek.
class CVUSerialTimelineGroupPriv : public CVUTimelineGroupPriv
{
public:
    CVUSerialTimelineGroupPriv();
    virtual ~CVUSerialTimelineGroupPriv();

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

    void AddTimelineToStart(CVUAbstractTimelinePriv* child);
    void AddTimelineToEnd(CVUAbstractTimelinePriv* child);
    void AddTimelineToEndWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs);
    void AddTimelineAfter(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* previous);
    void AddTimelineAfterWithOffset(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* previous,
                                    VU_UINT64 offsetMs);

protected:
    virtual CVUAbstractTimelinePriv* GetChildAt(VU_UINT32 index) const override;

private:
    struct TimelineItem
    {
        CVUAbstractTimelinePriv* m_pTimeline;
        // The wait between the end of the previous child and this one's start.
        VU_UINT64 m_uOffset;
    };
    typedef std::vector<TimelineItem> ItemList;

    static TimelineItem MakeTimelineItem(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs);
    // After a list change play begins again at the first child.
    void RewindToFirst();

    ItemList m_items;
    // The child being played; the list's size for none.
    size_t m_current;
    VU_UINT64 m_uRemainingWait;
    bool m_bCurrentValid;
};

#endif
