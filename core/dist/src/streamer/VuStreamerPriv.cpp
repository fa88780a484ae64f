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
    m_listCourse.Change();
    m_items.push_back(item);
}

VU_INT32 CVUStreamerPriv::InsertItem(CVUStreamedItem* item, VU_INT32 index)
{
    if (item == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: The streamer item being inserted cannot be null");
        abort();
    }
    m_listCourse.Change();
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
    m_listCourse.Change();
    m_items.erase(m_items.begin() + index);
}

void CVUStreamerPriv::DeleteItem(VU_INT32 index)
{
    if (!IsValidIndex(index))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Index out of range when trying to delete an item");
        abort();
    }
    // Out of the list before it is told, so that its call out finds the list
    // as it will stay (and may even delete the streamer).
    CVUStreamedItem* item = m_items[index];
    m_listCourse.Change();
    m_items.erase(m_items.begin() + index);
    // Told whatever its flag, which stays as it is.
    item->StreamOut();
    delete item;
}

void CVUStreamerPriv::Empty(bool deleteLater)
{
    // The list is emptied before any item is told: the items' call outs may
    // add items (which stay), empty the streamer again or delete it.
    std::vector<CVUStreamedItem*> items;
    items.swap(m_items);
    m_listCourse.Change();
    for (CVUStreamedItem* item : items)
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
    // A call out may delete the streamer or centre it again, which ends this
    // call; one that changes the list starts the passes over, since the items
    // may have moved or gone.
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    CVUCourse::Watch listWatch(m_listCourse);
    for (;;)
    {
        listWatch.Renew();
        if (LeaveWindows(centre, watch, listWatch) && EnterWindows(centre, watch, listWatch))
        {
            return;
        }
        if (!watch.Holds())
        {
            return;
        }
    }
}

bool CVUStreamerPriv::LeaveWindows(float centre, const CVUCourse::Watch& watch, const CVUCourse::Watch& listWatch)
{
    const size_t n = m_items.size();
    bool visible = false;
    bool streamed = false;
    bool loaded = false;
    // Every item leaves its windows, inner ones first. Items that leave no
    // window are passed over in a tight scan; the range width is read again
    // after any call out, which may change it. An item's range test may call
    // out as well (an item that measures itself lays its list out, which is
    // reported): the scan stops when the list changed or the streamer went,
    // and the pass when the streamer was centred again.
    size_t i = 0;
    while (i < n)
    {
        CVUStreamedItem* const* items = m_items.data();
        const float width = m_fRangeWidth;
        CVUStreamedItem* item = nullptr;
        for (; i < n; ++i)
        {
            item = items[i];
            item->IsInRange(centre, width, visible, streamed, loaded);
            if (__builtin_expect(!listWatch.Holds(), 0))
            {
                return false;
            }
            if (__builtin_expect(((item->m_bVisible & !visible) | (item->m_bStreamedIn & !streamed) | (item->m_bLoaded & !loaded)) != 0, 0))
            {
                break;
            }
        }
        if (!watch.Holds())
        {
            return false;
        }
        if (i >= n)
        {
            break;
        }
        ++i;
        if (!visible && item->m_bVisible)
        {
            item->m_bVisible = false;
            item->VisibleOut();
            if (!watch.Holds() || !listWatch.Holds())
            {
                return false;
            }
        }
        if (!streamed && item->m_bStreamedIn)
        {
            if (m_uMaxStreamedItems == 0 || n > m_uMaxStreamedItems)
            {
                item->m_bStreamedIn = false;
                item->StreamOut();
                if (!watch.Holds() || !listWatch.Holds())
                {
                    return false;
                }
            }
        }
        if (!loaded && item->m_bLoaded)
        {
            item->m_bLoaded = false;
            item->LoadOut();
            if (!watch.Holds() || !listWatch.Holds())
            {
                return false;
            }
        }
    }
    return true;
}

bool CVUStreamerPriv::EnterWindows(float centre, const CVUCourse::Watch& watch, const CVUCourse::Watch& listWatch)
{
    const size_t n = m_items.size();
    bool visible = false;
    bool streamed = false;
    bool loaded = false;
    // Then every item enters its windows, outer ones first.
    size_t i = 0;
    while (i < n)
    {
        CVUStreamedItem* const* items = m_items.data();
        const float width = m_fRangeWidth;
        CVUStreamedItem* item = nullptr;
        for (; i < n; ++i)
        {
            item = items[i];
            item->IsInRange(centre, width, visible, streamed, loaded);
            if (__builtin_expect(!listWatch.Holds(), 0))
            {
                return false;
            }
            if (__builtin_expect(((loaded & !item->m_bLoaded) | (streamed & !item->m_bStreamedIn) | (visible & !item->m_bVisible)) != 0, 0))
            {
                break;
            }
        }
        if (!watch.Holds())
        {
            return false;
        }
        if (i >= n)
        {
            break;
        }
        ++i;
        if (loaded && !item->m_bLoaded)
        {
            item->m_bLoaded = true;
            item->LoadIn();
            if (!watch.Holds() || !listWatch.Holds())
            {
                return false;
            }
        }
        if (streamed && !item->m_bStreamedIn)
        {
            item->m_bStreamedIn = true;
            item->StreamIn();
            if (!watch.Holds() || !listWatch.Holds())
            {
                return false;
            }
        }
        if (visible && !item->m_bVisible)
        {
            item->m_bVisible = true;
            item->VisibleIn();
            if (!watch.Holds() || !listWatch.Holds())
            {
                return false;
            }
        }
    }
    return true;
}
