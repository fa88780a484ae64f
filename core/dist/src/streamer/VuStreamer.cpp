/*
 * Passes each call straight to a CVUStreamerPriv that the streamer creates and deletes with
 * itself. Items are held there in list order, and CenterAt moves them out of and into their load,
 * stream and visible windows.
 */
#include "streamer/VuStreamer.h"

#include "streamer/VuStreamerPriv.h"

CVUStreamer::CVUStreamer() : m_pPriv(new CVUStreamerPriv())
{
    // Gives the implementation its way back to this object.
    m_pPriv->SetPub(this);
}

CVUStreamer::~CVUStreamer()
{
    delete m_pPriv;
}

void CVUStreamer::AddItem(CVUStreamedItem* item)
{
    m_pPriv->AddItem(item);
}

// An index outside the list appends the item, so the returned position may differ: index 9 with
// three items gives 3.
VU_INT32 CVUStreamer::InsertItem(CVUStreamedItem* item, VU_INT32 index)
{
    return m_pPriv->InsertItem(item, index);
}

void CVUStreamer::RemoveItem(VU_INT32 index)
{
    m_pPriv->RemoveItem(index);
}

// Unlike RemoveItem, streams the item out and deletes it.
void CVUStreamer::DeleteItem(VU_INT32 index)
{
    m_pPriv->DeleteItem(index);
}

void CVUStreamer::Empty(bool deleteLater)
{
    m_pPriv->Empty(deleteLater);
}

VU_UINT32 CVUStreamer::Count() const
{
    return m_pPriv->Count();
}

CVUStreamedItem* CVUStreamer::GetItem(VU_INT32 index) const
{
    return m_pPriv->GetItem(index);
}

CVUStreamedItem* CVUStreamer::GetFirst() const
{
    return m_pPriv->GetFirst();
}

CVUStreamedItem* CVUStreamer::GetLast() const
{
    return m_pPriv->GetLast();
}

void CVUStreamer::SetRangeWidth(float width)
{
    m_pPriv->SetRangeWidth(width);
}

float CVUStreamer::GetRangeWidth() const
{
    return m_pPriv->GetRangeWidth();
}

void CVUStreamer::SetMaxStreamedItems(VU_UINT32 count)
{
    m_pPriv->SetMaxStreamedItems(count);
}

VU_UINT32 CVUStreamer::GetMaxStreamedItems() const
{
    return m_pPriv->GetMaxStreamedItems();
}

void CVUStreamer::CenterAt(float centre)
{
    m_pPriv->CenterAt(centre);
}
