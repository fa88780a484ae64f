#include "streamer/VuStreamerPriv.h"

#include <cstdlib>

#include "event/VuEventDispatcher.h"
#include "logging/VuLog.h"
#include "streamer/VuStreamedItem.h"

namespace
{
const char* const LOG_TAG = "CVUStreamer";
}  // namespace

CVUStreamerPriv::CVUStreamerPriv() : m_pPub(nullptr), m_fRangeWidth(0.0f), m_uMaxStreamedItems(0)
{
}

CVUStreamerPriv::~CVUStreamerPriv()
{
    Empty(false);
}

void CVUStreamerPriv::AddItem(CVUStreamedItem* item)
{
    if (item == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: The streamer item being added cannot be null");
        abort();
    }
    m_items.push_back(item);
}

VU_INT32 CVUStreamerPriv::InsertItem(CVUStreamedItem* item, VU_INT32 index)
{
    if (item == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: The streamer item being inserted cannot be null");
        abort();
    }
    if (IsValidIndex(index))
    {
        m_items.insert(m_items.begin() + index, item);
        return index;
    }
    m_items.push_back(item);
    return static_cast<VU_INT32>(m_items.size()) - 1;
}

void CVUStreamerPriv::RemoveItem(VU_INT32 index)
{
    if (!IsValidIndex(index))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Index out of range when trying to remove an item");
        abort();
    }
    m_items.erase(m_items.begin() + index);
}

void CVUStreamerPriv::DeleteItem(VU_INT32 index)
{
    if (!IsValidIndex(index))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Index out of range when trying to delete an item");
        abort();
    }
    CVUStreamedItem* item = m_items[index];
    // Told whatever its flag, which stays as it is.
    item->StreamOut();
    delete item;
    m_items.erase(m_items.begin() + index);
}

void CVUStreamerPriv::Empty(bool deleteLater)
{
    for (CVUStreamedItem* item : m_items)
    {
        if (item->m_bVisible)
        {
            item->m_bVisible = false;
            item->VisibleOut();
        }
        if (item->m_bStreamedIn)
        {
            item->m_bStreamedIn = false;
            item->StreamOut();
        }
        if (item->m_bLoaded)
        {
            item->m_bLoaded = false;
            item->LoadOut();
        }
        if (deleteLater)
        {
            VuDeleteLater(item);
        }
        else
        {
            delete item;
        }
    }
    m_items.clear();
}

CVUStreamedItem* CVUStreamerPriv::GetItem(VU_INT32 index) const
{
    if (!IsValidIndex(index))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Index out of range when trying to get an item");
        abort();
    }
    return m_items[index];
}

void CVUStreamerPriv::CenterAt(float centre)
{
    const size_t n = m_items.size();
    bool visible = false;
    bool streamed = false;
    bool loaded = false;

    // Every item leaves its windows, inner ones first. Items that leave no
    // window are passed over in a tight scan; the list and the range width
    // are read again after any call out, which may change them. An item taken
    // out by a call out shortens the pass instead of being read past the end.
    size_t i = 0;
    while (i < n)
    {
        CVUStreamedItem* const* items = m_items.data();
        const size_t end = n < m_items.size() ? n : m_items.size();
        const float width = m_fRangeWidth;
        CVUStreamedItem* item = nullptr;
        for (; i < end; ++i)
        {
            item = items[i];
            item->IsInRange(centre, width, visible, streamed, loaded);
            if (__builtin_expect(((item->m_bVisible & !visible) | (item->m_bStreamedIn & !streamed) | (item->m_bLoaded & !loaded)) != 0, 0))
            {
                break;
            }
        }
        if (i >= end)
        {
            break;
        }
        ++i;
        if (!visible && item->m_bVisible)
        {
            item->m_bVisible = false;
            item->VisibleOut();
        }
        if (!streamed && item->m_bStreamedIn)
        {
            if (m_uMaxStreamedItems == 0 || n > m_uMaxStreamedItems)
            {
                item->m_bStreamedIn = false;
                item->StreamOut();
            }
        }
        if (!loaded && item->m_bLoaded)
        {
            item->m_bLoaded = false;
            item->LoadOut();
        }
    }

    // Then every item, up to the count of now, enters its windows, outer ones first.
    i = 0;
    while (i < m_items.size())
    {
        CVUStreamedItem* const* items = m_items.data();
        const size_t end = m_items.size();
        const float width = m_fRangeWidth;
        CVUStreamedItem* item = nullptr;
        for (; i < end; ++i)
        {
            item = items[i];
            item->IsInRange(centre, width, visible, streamed, loaded);
            if (__builtin_expect(((loaded & !item->m_bLoaded) | (streamed & !item->m_bStreamedIn) | (visible & !item->m_bVisible)) != 0, 0))
            {
                break;
            }
        }
        if (i >= end)
        {
            break;
        }
        ++i;
        if (loaded && !item->m_bLoaded)
        {
            item->m_bLoaded = true;
            item->LoadIn();
        }
        if (streamed && !item->m_bStreamedIn)
        {
            item->m_bStreamedIn = true;
            item->StreamIn();
        }
        if (visible && !item->m_bVisible)
        {
            item->m_bVisible = true;
            item->VisibleIn();
        }
    }
}
