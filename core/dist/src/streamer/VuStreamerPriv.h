#ifndef VUSTREAMERPRIV_H
#define VUSTREAMERPRIV_H

#include <vector>

#include "signal/VuCourse.h"
#include "utility/VuTypes.h"

class CVUStreamedItem;
class CVUStreamer;

// The streamer's implementation: the items in list order, the range width
// handed to them and the streamed-items limit.
class CVUStreamerPriv
{
public:
    CVUStreamerPriv();
    // Empties the streamer, deleting the items at once.
    virtual ~CVUStreamerPriv();

    void SetPub(CVUStreamer* pub) { m_pPub = pub; }

    void AddItem(CVUStreamedItem* item);
    VU_INT32 InsertItem(CVUStreamedItem* item, VU_INT32 index);
    void RemoveItem(VU_INT32 index);
    void DeleteItem(VU_INT32 index);
    void Empty(bool deleteLater);
    VU_UINT32 Count() const { return static_cast<VU_UINT32>(m_items.size()); }
    CVUStreamedItem* GetItem(VU_INT32 index) const;
    CVUStreamedItem* GetFirst() const { return m_items.empty() ? nullptr : m_items.front(); }
    CVUStreamedItem* GetLast() const { return m_items.empty() ? nullptr : m_items.back(); }
    void SetRangeWidth(float width) { m_fRangeWidth = width; }
    float GetRangeWidth() const { return m_fRangeWidth; }
    void SetMaxStreamedItems(VU_UINT32 count) { m_uMaxStreamedItems = count; }
    VU_UINT32 GetMaxStreamedItems() const { return m_uMaxStreamedItems; }
    virtual void CenterAt(float centre);

private:
    CVUStreamerPriv(const CVUStreamerPriv&) = delete;
    CVUStreamerPriv& operator=(const CVUStreamerPriv&) = delete;

    bool IsValidIndex(VU_INT32 index) const { return index >= 0 && index < static_cast<VU_INT32>(m_items.size()); }

    // The two passes of CenterAt: every item leaves the windows it is out of
    // range of, inner ones first, then enters those it is in range of, outer
    // ones first. A pass is false when a call out ended it: the streamer is
    // gone, centred again (the first watch), or its list changed (the second).
    enum Pass
    {
        LEAVE,
        ENTER
    };
    template <Pass pass>
    bool CrossWindows(float centre, const CVUCourse::Watch& watch, const CVUCourse::Watch& listWatch);
    // Whether an item crosses the edge of one window in a pass: out of a window
    // it is in but out of range of, or into one it is in range of but not in.
    template <Pass pass>
    static bool Crosses(bool in, bool inRange)
    {
        return pass == ENTER ? (inRange & !in) : (in & !inRange);
    }
    // Moves an item across the edge of one window, if it crosses it in this
    // pass: sets the flag, then tells the item. False when the call out ended
    // the pass.
    template <Pass pass>
    static bool Cross(CVUStreamedItem* item, bool& in, bool inRange, void (CVUStreamedItem::*tell)(),
                      const CVUCourse::Watch& watch, const CVUCourse::Watch& listWatch);

    std::vector<CVUStreamedItem*> m_items;
    // Changed by CenterAt: an item's call out that centres the streamer again
    // ends the pass that called it.
    CVUCourse m_course;
    // Changed with the list, which a pass cannot follow.
    CVUCourse m_listCourse;
    CVUStreamer* m_pPub;
    float m_fRangeWidth;
    VU_UINT32 m_uMaxStreamedItems;
};

#endif
