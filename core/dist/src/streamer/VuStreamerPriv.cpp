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
    // 1.
    const size_t n = m_items.size();
    bool visible = false;
    bool streamed = false;
    bool loaded = false;

    // 2. Every item leaves its windows, inner ones first.
    for (size_t i = 0; i < n; ++i)
    {
        CVUStreamedItem* item = m_items[i];
        item->IsInRange(centre, m_fRangeWidth, visible, streamed, loaded);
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

    // 3. Then every item enters its windows, outer ones first.
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CVUStreamedItem* item = m_items[i];
        item->IsInRange(centre, m_fRangeWidth, visible, streamed, loaded);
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
