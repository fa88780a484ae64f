#ifndef VUSTREAMERPRIV_H
#define VUSTREAMERPRIV_H

#include <vector>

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

    std::vector<CVUStreamedItem*> m_items;
    CVUStreamer* m_pPub;
    float m_fRangeWidth;
    VU_UINT32 m_uMaxStreamedItems;
};

#endif
