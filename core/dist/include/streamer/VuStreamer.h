#ifndef VUSTREAMER_H
#define VUSTREAMER_H

#include "utility/VuTypes.h"

class CVUStreamedItem;
class CVUStreamerPriv;

// An ordered, owning list of streamed items. For a centre position it moves
// every item between its loaded, streamed and visible states: first every
// item leaves the windows it left (visible, then streamed, then loaded), then
// every item enters the windows it entered (loaded, then streamed, then
// visible). While the item count is not above the streamed-items limit, no
// item is streamed out (0 applies no limit). An item's callbacks, its range
// test included, may call any method of the streamer, delete included: a new
// CenterAt, or the streamer's end, ends the call that was under way; a change
// of the list starts its passes over for the same centre. DeleteItem and
// Empty take the items out of the list before telling them. Null items and
// indices out of range are the caller's programming errors: fatal
// assertions. Main thread only.
class CVUStreamer
{
public:
    CVUStreamer();
    virtual ~CVUStreamer();

    // Takes ownership.
    void AddItem(CVUStreamedItem* item);
    // Before the item at the index; any index outside the list appends.
    // Returns where the item now stands.
    VU_INT32 InsertItem(CVUStreamedItem* item, VU_INT32 index);
    // Takes the item out without telling it; the caller owns it again.
    void RemoveItem(VU_INT32 index);
    // Streams the item out (whatever its flag), deletes it and removes it.
    void DeleteItem(VU_INT32 index);
    // Sends every item its out transitions and deletes it, through the
    // dispatcher when deleteLater is true.
    void Empty(bool deleteLater);
    VU_UINT32 Count() const;
    CVUStreamedItem* GetItem(VU_INT32 index) const;
    CVUStreamedItem* GetFirst() const;
    CVUStreamedItem* GetLast() const;
    void SetRangeWidth(float width);
    float GetRangeWidth() const;
    void SetMaxStreamedItems(VU_UINT32 count);
    VU_UINT32 GetMaxStreamedItems() const;
    virtual void CenterAt(float centre);

private:
    CVUStreamer(const CVUStreamer&) = delete;
    CVUStreamer& operator=(const CVUStreamer&) = delete;

    CVUStreamerPriv* m_pPriv;
};

#endif
