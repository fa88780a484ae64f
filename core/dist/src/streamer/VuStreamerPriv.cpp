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
        if (CrossWindows<LEAVE>(centre, watch, listWatch) && CrossWindows<ENTER>(centre, watch, listWatch))
        {
            return;
        }
        if (!watch.Holds())
        {
            return;
        }
    }
}

template <CVUStreamerPriv::Pass pass>
bool CVUStreamerPriv::CrossWindows(float centre, const CVUCourse::Watch& watch, const CVUCourse::Watch& listWatch)
{
    const size_t n = m_items.size();
    bool visible = false;
    bool streamed = false;
    bool loaded = false;
    // Items that cross no window's edge are passed over in a tight scan; the
    // range width is read again after any call out, which may change it. An
    // item's range test may call out as well (an item that measures itself
    // lays its list out, which is reported): the scan stops when the list
    // changed or the streamer went, and the pass when the streamer was
    // centred again.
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
            const bool crosses = Crosses<pass>(item->m_bVisible, visible) |
                                 Crosses<pass>(item->m_bStreamedIn, streamed) | Crosses<pass>(item->m_bLoaded, loaded);
            if (__builtin_expect(crosses, 0))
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
        // Out of the inner windows first, into the outer ones first. A list
        // within the streamed-items limit keeps its items streamed in.
        if (pass == LEAVE)
        {
            const bool streamOut = m_uMaxStreamedItems == 0 || n > m_uMaxStreamedItems;
            if (!Cross<pass>(item, item->m_bVisible, visible, &CVUStreamedItem::VisibleOut, watch, listWatch) ||
                (streamOut &&
                 !Cross<pass>(item, item->m_bStreamedIn, streamed, &CVUStreamedItem::StreamOut, watch, listWatch)) ||
                !Cross<pass>(item, item->m_bLoaded, loaded, &CVUStreamedItem::LoadOut, watch, listWatch))
            {
                return false;
            }
        }
        else if (!Cross<pass>(item, item->m_bLoaded, loaded, &CVUStreamedItem::LoadIn, watch, listWatch) ||
                 !Cross<pass>(item, item->m_bStreamedIn, streamed, &CVUStreamedItem::StreamIn, watch, listWatch) ||
                 !Cross<pass>(item, item->m_bVisible, visible, &CVUStreamedItem::VisibleIn, watch, listWatch))
        {
            return false;
        }
    }
    return true;
}

template <CVUStreamerPriv::Pass pass>
bool CVUStreamerPriv::Cross(CVUStreamedItem* item, bool& in, bool inRange, void (CVUStreamedItem::*tell)(),
                            const CVUCourse::Watch& watch, const CVUCourse::Watch& listWatch)
{
    if (!Crosses<pass>(in, inRange))
    {
        return true;
    }
    in = pass == ENTER;
    (item->*tell)();
    return watch.Holds() && listWatch.Holds();
}
