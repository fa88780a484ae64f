/*
 * Scrolls a row or column of items under the "ListRoot" node, which may wrap round as a carousel.
 * Touch and wheel events go from HandleEvent to the scroll controller, which reports moves back to
 * OnScrolled; that moves the root, wraps the items, tells the listeners and has the streamer
 * follow. Adding or removing items runs the layout, whose end becomes the content size, and the
 * carousel status and bounds follow from it. Hooks, slots and listeners may delete or change the
 * list meanwhile, so code that goes on after them first asks a Watch on one of the two courses.
 */
#include "view/VuListView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "event/VuActionEvent.h"
#include "event/VuEventTarget.h"
#include "logging/VuLog.h"
#include "scenetree/VuFocusPriv.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "streamer/VuStreamer.h"
#include "view/VuListItem.h"
#include "view/VuListLayoutPack.h"

VU_DEFINE_RTTI(CVUListView);

namespace
{
const char* const LOG_TAG = "CVUListView";
const char* const INIT_TAG = "CVUListView::Init";
const char* const REFLOW_TAG = "CVUListView::ViewReflowed";
// Length of a wheel step's animated move.
const VU_UINT64 WHEEL_MOVE_MS = 5;
// Length of the scroll of a page change.
const VU_INT32 PAGE_CHANGE_MS = 500;

float Epsilon()
{
    return glm::epsilon<float>();
}

// Compares each component with a tolerance, so sizes that differ only by rounding count as equal
// and SetSize does no work for them.
bool Differs(const glm::vec3& a, const glm::vec3& b)
{
    return std::fabs(a.x - b.x) > Epsilon() || std::fabs(a.y - b.y) > Epsilon() || std::fabs(a.z - b.z) > Epsilon();
}
}  // namespace

// The streamer and the scroll controller exist from here on, as methods such as Insert and SetType
// use them unchecked. The layout, the root node and the timeline groups stay null until Init, so
// code that may run earlier tests for them.
CVUListView::CVUListView()
    : m_eType(TYPE_VERTICAL),
      m_fContentSize(0.0f),
      m_bCarousel(false),
      m_bCarouselPossible(false),
      m_fMaxOutOfRangeStart(0.0f),
      m_fMaxOutOfRangeEnd(0.0f),
      m_pRootNode(nullptr),
      m_rootStartPosition(0.0f),
      m_rootInitialPosition(0.0f),
      m_eState(STATE_IDLE),
      m_fPointerDownPosition(0.0f),
      m_uPointerDownTime(0),
      m_fLastPointerPosition(0.0f),
      m_nMouseWheelScrollSpeed(50),
      m_nScrollThreshold(15),
      m_uFocusRevealDuration(300),
      m_bPointerPressed(false),
      m_pScrollBar(nullptr),
      m_fScrollBarScale(1.0f),
      m_scrollBarStart(0.0f),
      m_scrollBarEnd(0.0f),
      m_pStreamer(new CVUStreamer()),
      m_pScrollController(new CVUScrollController()),
      m_pListLayout(nullptr),
      m_pOutOfRangeListener(nullptr),
      m_pScrollListener(nullptr),
      m_bVisibleRangeEnabled(true),
      m_pInTimelineGroup(nullptr),
      m_pOutTimelineGroup(nullptr),
      m_bContentsNeedUpdate(false),
      m_eFocusItemLocation(SCROLL_DIRECTION_ANY)
{
}

CVUListView::~CVUListView()
{
    // A group that still serves as the in or out timeline is unset before it is deleted, or the
    // view would keep a pointer to freed memory. A timeline set by someone else is left in place.
    if (GetInTimeline() == m_pInTimelineGroup && m_pInTimelineGroup != nullptr)
    {
        SetInTimeline(nullptr);
    }
    if (GetOutTimeline() == m_pOutTimelineGroup && m_pOutTimelineGroup != nullptr)
    {
        SetOutTimeline(nullptr);
    }
    delete m_pInTimelineGroup;
    m_pInTimelineGroup = nullptr;
    delete m_pOutTimelineGroup;
    m_pOutTimelineGroup = nullptr;
    // The controller drops its pointers back to the list first, so that nothing it does while
    // being deleted can reach a list that is half torn down.
    m_pScrollController->SetScrollListener(nullptr);
    m_pScrollController->SetOutOfRangeListener(nullptr);
    delete m_pScrollController;
    m_pScrollController = nullptr;
    // The items go with the streamer; their views are asked for deletion.
    delete m_pStreamer;
    m_pStreamer = nullptr;
    delete m_pListLayout;
    m_pListLayout = nullptr;
}

// ---- Initialisation ------------------------------------------------------------------

bool CVUListView::Init()
{
    // 1.
    SetClippingOn();
    // A failure here or at the missing root returns before m_pRootNode, the event listeners and
    // the layout are set.
    if (!CVUSceneView::Init())
    {
        return false;
    }
    // 2.
    EnableDefaultHitZone();
    // 3.
    CVUSceneNode* root = nullptr;
    FindNode(root, CVUString("ListRoot"), FETCH_OPTIONAL, CVUString(INIT_TAG));
    // The list itself does not count as its root, even if it bears the name: the root is moved by
    // scrolling while the list stays put.
    if (root == nullptr || root == this)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Missing \"ListRoot\" node");
        return false;
    }
    // 4. The children of "ListRoot" are the layout file's sample items.
    while (root->GetChildCount() > 0)
    {
        // Each pass removes the child at index 0, so the next one takes its place and the loop
        // ends when the root is empty. The first child that is a view hands over its template
        // before it goes.
        CVUSceneNode* child = root->GetChild(0u);
        CVUSceneView* sample = VuDynamicCast<CVUSceneView>(child);
        if (sample != nullptr && !m_referenceNodeViewTemplate)
        {
            m_referenceNodeViewTemplate = sample->GetViewTemplate();
        }
        root->RemoveChild(child);
        child->RequestDeletion();
    }
    // 5.
    CVUSceneNode* clipping = nullptr;
    FindNode(clipping, CVUString("clipping"), FETCH_OPTIONAL, CVUString(INIT_TAG));
    // The node only marks the clipping area, so it is hidden once it has been handed over.
    if (clipping != nullptr && clipping != this)
    {
        SetClippingAreaNode(clipping);
        clipping->Hide();
    }
    // 6.
    m_pRootNode = root;
    m_rootInitialPosition = root->GetPosition();
    // Sums the positions from the root up to the list, leaving out the list's own. A root at 10
    // inside a container at 5 gives 15, which is later taken off the list's extent to get the
    // streamer's range.
    m_rootStartPosition = glm::vec3(0.0f);
    for (CVUSceneNode* node = root; node != nullptr && node != this; node = node->GetParent())
    {
        m_rootStartPosition += node->GetPosition();
    }
    // 7.
    AddEventListener(VU_ACTION_DOWN, this, CVUEventTarget::EVENT_PHASE_BUBBLE);
    // The capture phase shows a press to the list before its items get it, so that HandleEvent can
    // stop a fling and hold the press back from them.
    AddEventListener(VU_ACTION_DOWN, this, CVUEventTarget::EVENT_PHASE_CAPTURE);
    AddEventListener(VU_ACTION_UP, this, CVUEventTarget::EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_MOVE, this, CVUEventTarget::EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_LEAVE, this, CVUEventTarget::EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_WHEEL, this, CVUEventTarget::EVENT_PHASE_CAPTURE);
    // 8.
    m_pScrollController->SetScrollListener(this);
    m_pScrollController->SetOutOfRangeListener(this);
    // 9.
    if (m_pInTimelineGroup == nullptr)
    {
        m_pInTimelineGroup = new CVUParallelTimelineGroup();
    }
    if (m_pOutTimelineGroup == nullptr)
    {
        m_pOutTimelineGroup = new CVUParallelTimelineGroup();
    }
    // 11. Compared as written.
    CVUString value;
    // SetType runs on every path, also without the property, because it looks up the scroll bar
    // and sets the streamer's range. Each path passes false, so wrapping has to be asked for by a
    // later SetType.
    if (GetProperty(CVUString("type"), &value))
    {
        if (value == "horizontal")
        {
            SetType(TYPE_HORIZONTAL, false);
        }
        else if (value == "vertical")
        {
            SetType(TYPE_VERTICAL, false);
        }
        else
        {
            VU_LOG(INIT_TAG, VU_LOG_SEVERITY_WARNING, "non-recognized list type specified [%s], defaulting to vertical",
                   value.GetData());
            SetType(TYPE_VERTICAL, false);
        }
    }
    else
    {
        SetType(TYPE_VERTICAL, false);
    }
    // 10. The type above looked the scroll bar up, so it is known here
    // whether or not SetType ran before Init.
    if (m_pScrollBar != nullptr)
    {
        if (GetInTimeline() != nullptr)
        {
            // The bar stays hidden until the in timeline has come to rest, and hides again when
            // the out timeline starts. Only timelines already set at this point are connected.
            GetInTimeline()->PausedForwardEvent.Connect(*this, &CVUListView::OnInTimelineStopped);
        }
        if (GetOutTimeline() != nullptr)
        {
            GetOutTimeline()->StartedForwardEvent.Connect(*this, &CVUListView::OnOutTimelineStarted);
        }
        m_pScrollBar->Hide();
    }
    // 12.
    if (GetProperty(CVUString("overpull"), &value))
    {
        bool error = false;
        // One number serves both ends of the list: "40" allows 40 at the start and 40 at the end.
        // Infinite values and NaN must not become limits, so they are treated like text that is no
        // number.
        const float overpull = value.ToFloat(&error);
        if (error || !std::isfinite(overpull))
        {
            VU_LOG(INIT_TAG, VU_LOG_SEVERITY_WARNING,
                   "[%s] is not a valid value for the overpull property, defaulting to 0", value.GetData());
            SetMaxOutOfRange(0.0f, 0.0f);
        }
        else
        {
            SetMaxOutOfRange(overpull, overpull);
        }
    }
    // 13.
    SetListLayout(new CVUListLayoutPack(this));
    ContentsSizeUpdated(m_fContentSize);
    ViewReflowed(GetWorldScale());
    return true;
}

void CVUListView::OnInTimelineStopped()
{
    if (m_pScrollBar != nullptr)
    {
        m_pScrollBar->Show();
    }
}

void CVUListView::OnOutTimelineStarted()
{
    if (m_pScrollBar != nullptr)
    {
        m_pScrollBar->Hide();
    }
}

// ---- Shape ----------------------------------------------------------------------------

float CVUListView::GetListExtent() const
{
    return AxisOf(GetSize());
}

// Null counts as length 0, so the result of a lookup that found nothing can be passed straight in.
float CVUListView::ItemExtent(const CVUListItem* item) const
{
    if (item == nullptr)
    {
        return 0.0f;
    }
    return m_eType == TYPE_HORIZONTAL ? item->GetWidth() : item->GetHeight();
}

// The order matters: the streamer's range depends on the axis just set, the carousel status is
// measured against that range, and the bounds follow from the status. The layout may still be
// null, as Init sets the type before it creates one.
void CVUListView::SetType(TYPE type, bool carousel)
{
    // 1.
    m_eType = type;
    m_bCarousel = carousel;
    InitScrollBar();
    // 2.
    m_pStreamer->SetRangeWidth(GetListExtent() - AxisOf(m_rootStartPosition));
    m_pStreamer->CenterAt(0.0f);
    // 3. The stops and moves below report to listeners that may delete the
    // list.
    CVUCourse::Watch watch(m_course);
    UpdateCarouselStatus();
    AdjustListBoundaries();
    if (!watch.Lives())
    {
        return;
    }
    ForceCarouselUpdate();
    if (!watch.Lives())
    {
        return;
    }
    m_pScrollController->Reset();
    if (!watch.Lives())
    {
        return;
    }
    ViewReflowed(GetWorldScale());
    if (watch.Lives() && m_pListLayout != nullptr)
    {
        m_pListLayout->ListTypeChanged();
    }
}

void CVUListView::InitScrollBar()
{
    m_pScrollBar = GetNode(CVUString("scrollbar"));
    if (m_pScrollBar == this)
    {
        m_pScrollBar = nullptr;
    }
    if (m_pScrollBar == nullptr)
    {
        return;
    }
    // The bar as laid out stands for the whole track. On a vertical list, a bar at 100 with an
    // anchor of 50 and a scale of 1 gives a track from 50 to 150, and the scale of 1 is kept as
    // the full length.
    const glm::vec3& p = m_pScrollBar->GetPosition();
    const glm::vec3& a = m_pScrollBar->GetAnchorPoint();
    const glm::vec3& s = m_pScrollBar->GetScale();
    if (m_eType == TYPE_HORIZONTAL)
    {
        m_scrollBarStart = glm::vec3(p.x - a.x * s.x, p.y, p.z);
        m_scrollBarEnd = glm::vec3(p.x + a.x * s.x, p.y, p.z);
        m_fScrollBarScale = s.x;
    }
    else
    {
        m_scrollBarStart = glm::vec3(p.x, p.y - a.y * s.y, p.z);
        m_scrollBarEnd = glm::vec3(p.x, p.y + a.y * s.y, p.z);
        m_fScrollBarScale = s.y;
    }
}

// The bar's centre follows the middle of the window and its length the window's share of the
// content. With a track from 50 to 150 and a window from 0.2 to 0.6, v and c are both 0.4, so the
// bar goes to 90 at 0.4 of its full scale.
void CVUListView::UpdateScrollBar()
{
    if (m_pScrollBar == nullptr || m_pScrollController == nullptr)
    {
        return;
    }
    float f0 = 0.0f;
    float f1 = 0.0f;
    m_pScrollController->GetCurrentWindowPos(&f0, &f1);
    float v = f1 - f0;
    // Written as a negated range test so that NaN, which fails every comparison, also ends as 0.
    if (!(v >= 0.0f && v <= 1.0f))
    {
        v = 0.0f;
    }
    float c = (f0 + f1) / 2.0f;
    if (!std::isfinite(c))
    {
        c = 0.0f;
    }
    // Keeps the whole bar on its track while the list is pulled past an end. A window from -0.1 to
    // 0.3 has its middle at 0.1, but with v at 0.4 the centre is held at 0.2.
    c = std::min(std::max(c, v / 2.0f), 1.0f - v / 2.0f);
    m_pScrollBar->SetPosition(m_scrollBarStart + (m_scrollBarEnd - m_scrollBarStart) * c);
    // The bar vanishes when the content fits.
    glm::vec3 scale = m_pScrollBar->GetScale();
    if (m_eType == TYPE_HORIZONTAL)
    {
        scale.x = m_fScrollBarScale * v;
    }
    else
    {
        scale.y = m_fScrollBarScale * v;
    }
    m_pScrollBar->SetScale(scale);
}

void CVUListView::SetSize(const glm::vec3& size, bool requestLayout)
{
    // UpdateListSize calls back here with the size just stored. That inner call ends at this
    // comparison, which keeps the two methods from calling each other endlessly.
    if (!Differs(size, GetSize()))
    {
        return;
    }
    // The node's own handling stores the size and runs the size hook, which
    // may report to slots that delete the list.
    CVUCourse::Watch watch(m_course);
    // The layout request is held back with false and made at the end, when the streamer, the
    // bounds and the window already match the new size.
    CVUSceneView::SetSize(size, false);
    if (!watch.Lives())
    {
        return;
    }
    UpdateListSize(AxisOf(size));
    if (requestLayout)
    {
        RequestLayout();
    }
}

// Carries a new extent through what depends on it, in order: the streamer's range, the carousel
// status measured against it, the bounds that follow from the status, and last the window and the
// streamed items.
void CVUListView::UpdateListSize(float extent)
{
    glm::vec3 size = GetSize();
    if (m_eType == TYPE_HORIZONTAL)
    {
        size.x = extent;
    }
    else
    {
        size.y = extent;
    }
    SetSize(size, true);
    m_pStreamer->SetRangeWidth(extent - AxisOf(m_rootStartPosition));
    UpdateScrollBar();
    UpdateCarouselStatus();
    CVUCourse::Watch watch(m_course);
    AdjustListBoundaries();
    if (!watch.Lives())
    {
        return;
    }
    EnableDefaultHitZone();
    UpdateClipping();
    // The window may now lie outside the new bounds, so it is moved back by the snap-back offset,
    // over the usual snap-back time.
    m_pScrollController->MoveByAnimate(m_pScrollController->CalculateSnapBackOffset(),
                                       m_pScrollController->GetSnapBackDur(), nullptr);
    if (watch.Lives())
    {
        UpdateContents();
    }
}

void CVUListView::SetMaxOutOfRange(float start, float end)
{
    m_fMaxOutOfRangeStart = start;
    m_fMaxOutOfRangeEnd = end;
    // The window stays: a drag, a fling or a snap-back under way goes on
    // within the new limits.
    AdjustListBoundaries(true);
}

// The list takes ownership and deletes the layout it had. Null and the layout already in use are
// ignored, since deleting the latter would leave a dangling pointer. Items keep their places until
// the next call of Layout.
void CVUListView::SetListLayout(CVUListLayout* layout)
{
    if (layout == nullptr || layout == m_pListLayout)
    {
        return;
    }
    delete m_pListLayout;
    m_pListLayout = layout;
}

void CVUListView::SetVisibleRangeEnabled()
{
    m_bVisibleRangeEnabled = true;
    UpdateContents();
}

void CVUListView::SetVisibleRangeDisabled()
{
    m_bVisibleRangeEnabled = false;
    UpdateContents();
}

void CVUListView::SetScrollMaxVelocityCoeff(float coeff)
{
    m_pScrollController->SetMaxVelocityCoeff(coeff);
}

// The groups exist only after Init and still belong to the list, whose destructor unsets them
// before deleting them.
void CVUListView::EnableTimelineGroupsAsInOutTimelines()
{
    SetInTimeline(m_pInTimelineGroup);
    SetOutTimeline(m_pOutTimelineGroup);
}

const CVUSharedPtr<CVUAssetViewTemplate>& CVUListView::GetReferenceNodeViewTemplate() const
{
    return m_referenceNodeViewTemplate;
}

// ---- Carousel and boundaries -----------------------------------------------------------

void CVUListView::UpdateCarouselStatus()
{
    if (m_pStreamer->Count() < 3)
    {
        m_bCarouselPossible = false;
        return;
    }
    // The content must cover the range even without its first and last item. Five items of 100
    // make 500; less the two at the ends, 300 remain, so a range of 300 can wrap and one of 350
    // cannot.
    const float ends = ItemExtent(GetFirstListItem()) + ItemExtent(GetLastListItem());
    m_bCarouselPossible = m_fContentSize - ends >= m_pStreamer->GetRangeWidth();
}

// A list that acts as a carousel has no ends, so it is unbounded and its overpull limits are 0.
// With keepMotion, a controller in motion only gets new limits; otherwise its rules are set
// afresh. Listeners called from here may delete the list, so callers that go on afterwards hold a
// Watch.
void CVUListView::AdjustListBoundaries(bool keepMotion)
{
    const bool bounded = !ShouldActAsCarousel();
    const float start = bounded ? m_fMaxOutOfRangeStart : 0.0f;
    const float end = bounded ? m_fMaxOutOfRangeEnd : 0.0f;
    if (keepMotion && m_pScrollController->IsMoving())
    {
        m_pScrollController->SetLimits(bounded, start, end);
    }
    else
    {
        m_pScrollController->SetMagnetRules(bounded, 0.0f, m_pStreamer->GetRangeWidth(), start, end);
    }
}

// Runs OnScrolled with a default info to wrap and place the root and the items by the current
// content length. Item hooks and listeners are called as in a real scroll.
void CVUListView::ForceCarouselUpdate()
{
    if (ShouldActAsCarousel())
    {
        OnScrolled(m_pScrollController, VU_SCROLLED_INFO());
    }
}

// Returns false once a listener or slot has deleted the list; the caller must then touch no member
// any more.
bool CVUListView::ContentsSizeUpdated(float size)
{
    // The carousel's status and its forced wrap below read the new length: a
    // wrap by the previous one would misplace the items of a layout without
    // cells.
    const float previous = m_fContentSize;
    m_fContentSize = size;
    // 1. The moves below report to slots that may delete the list.
    CVUCourse::Watch watch(m_course);
    UpdateScrollBar();
    const bool wasPossible = m_bCarouselPossible;
    UpdateCarouselStatus();
    // The status affects the bounds only if a carousel was asked for, so other lists skip this
    // step.
    if (m_bCarousel && wasPossible != m_bCarouselPossible)
    {
        // A list that starts or stops wrapping under a drag or an animated
        // move changes its bounds without stopping the motion.
        AdjustListBoundaries(true);
        if (!watch.Lives())
        {
            return false;
        }
    }
    ForceCarouselUpdate();
    if (!watch.Lives())
    {
        return false;
    }
    // 2.
    float start = 0.0f;
    // The start of the range carries the scroll position, so it is read and passed back unchanged
    // while the length is replaced.
    m_pScrollController->GetDataRange(&start, nullptr);
    m_pScrollController->SetDataRange(start, size);
    if (!watch.Lives())
    {
        return false;
    }
    // 3.
    if (std::fabs(size - previous) > Epsilon())
    {
        // Slots hear of the new size only after the bounds and the range match it, and not at all
        // if the length stayed the same within the tolerance.
        ContentSizeChanged(size);
    }
    return watch.Lives();
}

// Centres the streamer on the root's position, so that streaming follows wherever a scroll, a wrap
// or Empty has put the root. Without a root there is nothing to follow.
void CVUListView::UpdateContents()
{
    if (m_pRootNode != nullptr)
    {
        m_pStreamer->CenterAt(AxisOf(m_pRootNode->GetPosition()));
    }
}

// ---- Contents ------------------------------------------------------------------------------

void CVUListView::Add(CVUListItem* item, bool animate)
{
    Insert(item, -1, animate);
}

void CVUListView::Insert(CVUListItem* item, VU_INT32 index, bool animate)
{
    Insert(std::vector<CVUListItem*>(1, item), index, animate);
}

void CVUListView::Add(const std::vector<CVUListItem*>& items, bool animate)
{
    Insert(items, -1, animate);
}

// A negative index or one past the last item appends: with 3 items, -1 and 7 both become 3. Null
// entries are skipped without using up an index, so a value of at above index tells that something
// was added.
void CVUListView::Insert(const std::vector<CVUListItem*>& items, VU_INT32 index, bool animate)
{
    const VU_INT32 count = static_cast<VU_INT32>(m_pStreamer->Count());
    if (index < 0 || index > count - 1)
    {
        index = count;
    }
    VU_INT32 at = index;
    for (CVUListItem* item : items)
    {
        if (item != nullptr)
        {
            // Marked before the streamer changes, so that a focus search under way, which watches
            // this course, stops relying on the item pointers it holds.
            m_itemsCourse.Change();
            item->SetListView(this);
            m_pStreamer->InsertItem(item, at);
            ++at;
        }
    }
    if (at > index)
    {
        // Items from the insertion point onwards have moved, so their stored indices are renewed
        // before Layout runs. ChangePage and the relative focus search start from these indices.
        const VU_INT32 total = static_cast<VU_INT32>(m_pStreamer->Count());
        for (VU_INT32 i = index; i < total; ++i)
        {
            GetListItem(i)->SetIndexInList(i);
        }
        // The new size is reported to slots that may delete the list.
        CVUCourse::Watch watch(m_course);
        Layout(animate);
        if (!watch.Lives())
        {
            return;
        }
    }
    UpdateContents();
}

void CVUListView::Remove(VU_UINT32 index, bool animate)
{
    const VU_INT32 i = static_cast<VU_INT32>(index);
    if (GetListItem(i) != nullptr)
    {
        m_itemsCourse.Change();
        m_pStreamer->DeleteItem(i);
        const VU_INT32 count = static_cast<VU_INT32>(m_pStreamer->Count());
        // The items behind the gap move up by one: when item 2 of 5 is removed, the former items 3
        // and 4 become 2 and 3.
        for (VU_INT32 k = i; k < count; ++k)
        {
            GetListItem(k)->SetIndexInList(k);
        }
        CVUCourse::Watch watch(m_course);
        Layout(animate);
        if (!watch.Lives())
        {
            return;
        }
    }
    UpdateContents();
}

// Marking the course makes a scroll, highlight or page change that is still running further up the
// call chain give up when it next asks its Watch.
void CVUListView::Clear(bool deleteLater)
{
    m_course.Change();
    Empty(deleteLater);
}

// Returns true only if the list still lives and its course was not changed meanwhile. It does not
// mark the course itself, so a caller can tell from the result whether a listener stepped in.
bool CVUListView::Empty(bool deleteLater)
{
    m_itemsCourse.Change();
    m_pStreamer->Empty(deleteLater);
    m_pStreamer->CenterAt(0.0f);
    if (m_pRootNode != nullptr)
    {
        // The root goes back to its place from Init before the controller is reset and given an
        // empty range.
        m_pRootNode->SetPosition(m_rootInitialPosition);
    }
    // A snap-back under way completes first, reported to listeners that may
    // delete the list.
    CVUCourse::Watch watch(m_course);
    m_pScrollController->Reset();
    if (!watch.Lives())
    {
        return false;
    }
    m_pScrollController->SetDataRange(0.0f, 0.0f);
    return watch.Lives() && ContentsSizeUpdated(0.0f) && watch.Holds();
}

// The end reported by the layout becomes the content size. Without a layout, as before Init, items
// can be added but are not placed. The list may be gone on return, so Insert and Remove watch it
// across this call.
void CVUListView::Layout(bool animate)
{
    if (m_pListLayout == nullptr)
    {
        return;
    }
    float start = 0.0f;
    float end = 0.0f;
    m_pListLayout->Layout(animate, start, end);
    ContentsSizeUpdated(end);
}

VU_UINT32 CVUListView::GetListItemCount() const
{
    return m_pStreamer->Count();
}

// Any index may be passed. One outside the list gives null, which Remove and Highlight use as
// their range check.
CVUListItem* CVUListView::GetListItem(VU_INT32 index) const
{
    // Only list items are ever added to the list's streamer.
    if (index < 0 || index >= static_cast<VU_INT32>(m_pStreamer->Count()))
    {
        return nullptr;
    }
    return static_cast<CVUListItem*>(m_pStreamer->GetItem(index));
}

CVUListItem* CVUListView::GetFirstListItem() const
{
    return static_cast<CVUListItem*>(m_pStreamer->GetFirst());
}

CVUListItem* CVUListView::GetLastListItem() const
{
    return static_cast<CVUListItem*>(m_pStreamer->GetLast());
}

// Compares positions and not indices, because a carousel may place an item with a high index
// before one with a low index. Items that start at or beyond the content length are passed over,
// and on equal positions the lower index wins.
CVUListItem* CVUListView::GetFirstVisibleItem() const
{
    CVUListItem* best = nullptr;
    float bestPosition = 0.0f;
    const VU_INT32 count = static_cast<VU_INT32>(m_pStreamer->Count());
    for (VU_INT32 i = 0; i < count; ++i)
    {
        CVUListItem* item = GetListItem(i);
        if (!item->IsVisible())
        {
            continue;
        }
        const float position = m_eType == TYPE_HORIZONTAL ? item->GetPositionX() : item->GetPositionY();
        if (position < m_fContentSize && (best == nullptr || position < bestPosition))
        {
            best = item;
            bestPosition = position;
        }
    }
    return best;
}

// Either output may be null. Without a layout, the outputs that were passed are set to default
// points.
void CVUListView::Cells2SizeAndPos(const VU_RECT_REL* cells, VU_POINT2D* size, VU_POINT2D* position) const
{
    if (m_pListLayout != nullptr)
    {
        m_pListLayout->Cells2SizeAndPos(cells, size, position);
        return;
    }
    if (size != nullptr)
    {
        *size = VU_POINT2D();
    }
    if (position != nullptr)
    {
        *position = VU_POINT2D();
    }
}

void CVUListView::UpdateEnd()
{
    CVUSceneView::UpdateEnd();
    if (m_bContentsNeedUpdate)
    {
        // Cleared before the update, so that the flag survives for the next round if it is set
        // again while UpdateContents runs.
        m_bContentsNeedUpdate = false;
        UpdateContents();
    }
}

// ---- Scroll notifications ------------------------------------------------------------------

void CVUListView::OnScrolled(CVUScrollController*, VU_SCROLLED_INFO info)
{
    // The root and the items move first, so that page slots and listeners already find the new
    // positions. Streaming and the bar come last because they depend on where everything ended up.
    if (m_pRootNode != nullptr)
    {
        // 1.
        const bool horizontal = m_eType == TYPE_HORIZONTAL;
        const glm::vec3 m = horizontal ? glm::vec3(info.delta, 0.0f, 0.0f) : glm::vec3(0.0f, info.delta, 0.0f);
        // The two limits are centred on the range and lie exactly one content length apart. With R
        // at 400 and C at 1000, upper is 700 and lower is -300.
        const float R = m_pStreamer->GetRangeWidth();
        const float C = m_fContentSize;
        const float upper = R + (C - R) / 2.0f;
        const float lower = (R - C) / 2.0f;
        const bool carousel = ShouldActAsCarousel();

        // 2.
        bool wrappedForward = false;
        bool wrappedBackward = false;
        const glm::vec3 rootPosition = m_pRootNode->GetPosition();
        if (!carousel)
        {
            m_pRootNode->SetPosition(rootPosition + m);
        }
        else
        {
            const float q = AxisOf(rootPosition) + info.delta;
            float wrapped = 0.0f;
            // A root that passes one limit comes in again at the other by the same excess. At 720
            // it is 20 past 700 and goes to -280; at -310 it is 10 past -300 and goes to 690.
            // Either way it shifts by one content length.
            if (q - upper > 0.0f)
            {
                wrapped = lower + (q - upper);
                wrappedForward = true;
            }
            else if (q - lower < 0.0f)
            {
                wrapped = upper + (q - lower);
                wrappedBackward = true;
            }
            if (wrappedForward || wrappedBackward)
            {
                m_pRootNode->SetPosition(horizontal ? glm::vec3(wrapped, rootPosition.y, 0.0f)
                                                    : glm::vec3(rootPosition.x, wrapped, 0.0f));
                // The range start must take over the wrapped position, or the controller and the
                // root would be a content length apart.
                m_pScrollController->SetDataRange(wrapped, C);
            }
            else
            {
                m_pRootNode->SetPosition(rootPosition + m);
            }
        }

        // 3.
        const float root = AxisOf(m_pRootNode->GetPosition());
        // A list that does not wrap also gets 0, but it skips both placing branches below: its
        // items keep their places under the root and only have their OnScrolled called.
        const VU_INT32 n = carousel && m_pListLayout != nullptr ? m_pListLayout->GetCellsInScrollDirection() : 0;
        const VU_INT32 count = static_cast<VU_INT32>(m_pStreamer->Count());
        // An item's own OnScrolled may delete, empty or change the list: the
        // move ends there, and its call stands (the items added or removed
        // were laid out again).
        CVUCourse::Watch watch(m_course);
        for (VU_INT32 i = 0; i < count; ++i)
        {
            CVUListItem* item = GetListItem(i);
            if (carousel && n <= 0)
            {
                // A layout without cells (the pack layout): the item moves by
                // the content's length, the distance the root wrapped by.
                float along = horizontal ? item->GetPositionX() : item->GetPositionY();
                // The root jumped back by a content length, so the item goes forward by one and
                // keeps its place on screen. An item at -600 under a root bound for 720 belongs at
                // 120; with the root at -280 it has to be at 400.
                if (wrappedForward)
                {
                    along += C;
                }
                else if (wrappedBackward)
                {
                    along -= C;
                }
                // Next the item itself is brought within the limits. With the root at -280, an
                // item at 1100 stands at 820, beyond 700; taking off 1000 puts it at -180, ready
                // to come in from the other side.
                if (along + root > upper)
                {
                    along -= C;
                }
                else if (along + root < lower)
                {
                    along += C;
                }
                if (horizontal)
                {
                    item->SetPosition(along, item->GetPositionY(), false);
                }
                else
                {
                    item->SetPosition(item->GetPositionX(), along, false);
                }
            }
            else if (carousel)
            {
                // GetCellsRect gives a reference, so changes to along go straight into the item's
                // own rectangle. Here n cells play the part that the content length plays in the
                // branch above.
                VU_RECT_REL& cells = item->GetCellsRect();
                int& along = horizontal ? cells.x : cells.y;
                if (wrappedForward)
                {
                    along += n;
                }
                else if (wrappedBackward)
                {
                    along -= n;
                }
                VU_POINT2D size;
                VU_POINT2D position;
                // The cells are turned into a position twice: only a placed item shows whether it
                // lies beyond a limit, and the second pass applies that correction.
                Cells2SizeAndPos(&cells, &size, &position);
                item->SetCellsRect(cells);
                item->SetPosition(position.x, position.y, false);
                const float placed = (horizontal ? item->GetPositionX() : item->GetPositionY()) + root;
                if (placed > upper)
                {
                    along -= n;
                }
                else if (placed < lower)
                {
                    along += n;
                }
                Cells2SizeAndPos(&cells, &size, &position);
                item->SetCellsRect(cells);
                item->SetPosition(position.x, position.y, false);
            }
            CVUSceneView* view = item->GetView();
            if (view != nullptr)
            {
                // The second argument is where the view begins along the axis. With the root at
                // -280, the view at 450 and an anchor of 50, that is 120.
                item->OnScrolled(m, root + AxisOf(view->GetPosition()) - AxisOf(view->GetAnchorPoint()));
                if (!watch.Holds())
                {
                    return;
                }
                // After a change of count the indices no longer match, so the loop ends. Unlike
                // the return above, this still lets the page and listener steps run.
                if (static_cast<VU_INT32>(m_pStreamer->Count()) != count)
                {
                    break;
                }
            }
        }
    }

    // 4. The slots and listeners below may delete the list: each step goes
    // on only while it lives.
    CVUCourse::Watch watch(m_course);
    if (GetPageCount() > 0 && info.currentPage != info.previousPage)
    {
        // Both numbers are folded into the real page range first, so that slots of a carousel do
        // not see negative pages.
        PageChanged(AdjustPageForCarousel(info.currentPage), AdjustPageForCarousel(info.previousPage));
        if (!watch.Lives())
        {
            return;
        }
    }

    // 5.
    if (m_pScrollListener != nullptr)
    {
        if (info.reachedStart)
        {
            m_pScrollListener->OnScrolledToStart(this);
            if (!watch.Lives())
            {
                return;
            }
        }
        // The member is read again before each call, because the listener called before may have
        // removed itself.
        if (info.reachedEnd && m_pScrollListener != nullptr)
        {
            m_pScrollListener->OnScrolledToEnd(this);
            if (!watch.Lives())
            {
                return;
            }
        }
        if (m_pScrollListener != nullptr)
        {
            m_pScrollListener->OnScrolled(this, info.delta);
            if (!watch.Lives())
            {
                return;
            }
        }
    }

    // 6. A line that measures itself as it comes into view reports the new
    // size.
    UpdateContents();
    if (!watch.Lives())
    {
        return;
    }
    // The bar follows UpdateContents, as streaming may just have changed the content size that it
    // shows.
    UpdateScrollBar();
}

void CVUListView::OnScrollStarted(CVUScrollController*)
{
    if (m_pScrollListener != nullptr)
    {
        m_pScrollListener->OnScrollStarted(this);
    }
}

void CVUListView::OnScrollEnded(CVUScrollController*)
{
    if (m_pScrollListener != nullptr)
    {
        m_pScrollListener->OnScrollEnded(this);
    }
}

// This and the handlers below pass the controller's reports on with the list as the sender, and
// drop them when no listener is set.
void CVUListView::OnOutOfRangeAtStart(CVUScrollController*, float amount, float delta)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtStart(this, amount, delta);
    }
}

void CVUListView::OnOutOfRangeAtEnd(CVUScrollController*, float amount, float delta)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtEnd(this, amount, delta);
    }
}

void CVUListView::OnOutOfRangeAtStartDirectionChanged(CVUScrollController*, float amount, float delta)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtStartDirectionChanged(this, amount, delta);
    }
}

void CVUListView::OnOutOfRangeAtEndDirectionChanged(CVUScrollController*, float amount, float delta)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtEndDirectionChanged(this, amount, delta);
    }
}

void CVUListView::OnOutOfRangeAtStartSnapBack(CVUScrollController*, float amount)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtStartSnapBack(this, amount);
    }
}

void CVUListView::OnOutOfRangeAtEndSnapBack(CVUScrollController*, float amount)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtEndSnapBack(this, amount);
    }
}

void CVUListView::OnOutOfRangeAtStartBegan(CVUScrollController*, float amount, float delta)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtStartBegan(this, amount, delta);
    }
}

void CVUListView::OnOutOfRangeAtEndBegan(CVUScrollController*, float amount, float delta)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtEndBegan(this, amount, delta);
    }
}

void CVUListView::OnOutOfRangeAtStartFinished(CVUScrollController*)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtStartFinished(this);
    }
}

void CVUListView::OnOutOfRangeAtEndFinished(CVUScrollController*)
{
    if (m_pOutOfRangeListener != nullptr)
    {
        m_pOutOfRangeListener->OnOutOfRangeAtEndFinished(this);
    }
}

// ---- Input ------------------------------------------------------------------------------------

bool CVUListView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // Only action events get past this test, which the static cast below relies on; null goes to
    // the base class too. A drag then runs from the press over the threshold into STATE_SCROLLING
    // and ends in EndGesture.
    if (event == nullptr || !event->IsActionEvent())
    {
        return CVUSceneView::HandleEvent(dispatcher, event);
    }
    CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
    // 1. A node inside the list that holds the pointer keeps its events.
    CVUSceneManager* manager = GetSceneManager();
    if (manager != nullptr)
    {
        CVUSceneNode* capture = manager->GetPointerCaptureNode(action->GetPointerId());
        // A capture by the list itself does not count, as the list holds the pointer during its
        // own drags.
        if (capture != nullptr && capture != this && IsAncestorOf(capture))
        {
            return false;
        }
    }
    // 2.
    const float coordinate = static_cast<float>(m_eType == TYPE_HORIZONTAL ? action->GetX() : action->GetY());
    const VU_UINT64 time = action->GetTimestamp();

    switch (event->GetType())
    {
    case VU_ACTION_DOWN:
        // 3. A touch that stops a fling does not reach the item below.
        m_bPointerPressed = true;
        // Position and time of the press are kept because a drag is recognised only later, but
        // starts in the controller from here.
        m_fPointerDownPosition = coordinate;
        m_uPointerDownTime = time;
        // The press is held back in the capture and target phases alone; by the bubble phase the
        // items have already had it. A list that always centres on a page lets its scroll go on.
        if ((event->GetPhase() == VU_EVENT_PHASE_CAPTURE || event->GetPhase() == VU_EVENT_PHASE_AT_TARGET) &&
            m_pScrollController->IsScrolling() && !m_pScrollController->GetAlwaysCenterOnPage())
        {
            m_pScrollController->StopScrolling();
            event->SetStopPropagation(true);
        }
        return true;

    case VU_ACTION_MOVE:
        // 4.
        if (m_eState == STATE_SCROLLING)
        {
            m_fLastPointerPosition = coordinate;
            m_pScrollController->GestureMove(coordinate, time);
            return true;
        }
        // With the threshold at 15 and a press at 100, a move to 112 changes nothing, while a move
        // to 118 starts the drag.
        if (m_bPointerPressed &&
            std::fabs(coordinate - m_fPointerDownPosition) > static_cast<float>(m_nScrollThreshold))
        {
            m_eState = STATE_SCROLLING;
            m_fLastPointerPosition = coordinate;
            // The start and the move report to listeners that may delete the
            // list or scroll it elsewhere.
            CVUCourse::Watch watch(m_course);
            // The gesture starts at the press and not at this move, so the distance used up by the
            // threshold still counts towards the scroll.
            m_pScrollController->GestureStart(m_fPointerDownPosition, m_uPointerDownTime);
            if (watch.Holds())
            {
                m_pScrollController->GestureMove(coordinate, time);
            }
            // Capture is taken even if a listener changed the list's course, because the state
            // remains STATE_SCROLLING until UP or LEAVE ends the drag.
            if (watch.Lives())
            {
                StartCapturePointerEvents(action->GetPointerId());
            }
            return true;
        }
        return false;

    case VU_ACTION_UP:
        // 5.
        m_bPointerPressed = false;
        if (m_eState != STATE_SCROLLING)
        {
            return false;
        }
        m_fLastPointerPosition = coordinate;
        EndGesture(action);
        return true;

    case VU_ACTION_LEAVE:
        // 6.
        m_bPointerPressed = false;
        if (m_eState != STATE_SCROLLING)
        {
            return false;
        }
        // The gesture ends at the position of the last move; the leave event's own coordinate is
        // not used.
        EndGesture(action);
        return true;

    case VU_ACTION_WHEEL:
    {
        // 8. The step depends on where the pointer is over the list.
        float distance = std::fabs(static_cast<float>(action->GetY()) - GetClippingBox().GetTopLeft().y);
        // A value that is not finite would pass into the integer conversion below, whose result is
        // then undefined, so it becomes 0.
        if (!std::isfinite(distance))
        {
            distance = 0.0f;
        }
        // With a scroll speed of 50, a pointer 20 away from the top gives a step of 20, and one
        // 300 away gives 50.
        VU_INT32 step = distance < static_cast<float>(m_nMouseWheelScrollSpeed) ? static_cast<VU_INT32>(distance)
                                                                                : m_nMouseWheelScrollSpeed;
        const float offset = static_cast<float>(action->GetWheelDelta() > 0 ? step : -step);
        m_pScrollController->MoveByAnimate(offset, WHEEL_MOVE_MS, nullptr);
        return true;
    }

    default:
        // 9.
        return false;
    }
}

void CVUListView::EndGesture(CVUActionEvent* event)
{
    // 7. The release reports to listeners that may delete the list.
    CVUCourse::Watch watch(m_course);
    m_pScrollController->GestureEnd(m_fLastPointerPosition, event->GetTimestamp());
    if (!watch.Lives())
    {
        return;
    }
    // Capture and state are given back only after the controller has ended the gesture, so a
    // listener called from the release still finds the list scrolling.
    StopCapturePointerEvents(event->GetPointerId());
    m_eState = STATE_IDLE;
}

// ---- Focus ------------------------------------------------------------------------

namespace
{
// A view this transparent or less does not take focus.
const float MIN_FOCUS_OPACITY = 0.03f;

// Whether the item may still be touched after its hooks ran: the list's items
// are as they were, or the item still stands in the list.
bool IsStillListed(const CVUListView* list, const CVUListItem* item, const CVUCourse::Watch& items)
{
    // Holds is the quick answer: no item was added or removed. Otherwise the pointer may refer to
    // a deleted item, so below it is only compared with the current items and not followed.
    if (items.Holds())
    {
        return true;
    }
    if (!items.Lives())
    {
        return false;
    }
    const VU_INT32 count = static_cast<VU_INT32>(list->GetListItemCount());
    for (VU_INT32 i = 0; i < count; ++i)
    {
        if (list->GetListItem(i) == item)
        {
            return true;
        }
    }
    return false;
}

// Hides the view again when it was hidden, and streams the item out again
// when it was streamed in only for this attempt. The hooks may delete the list
// or change its items: the caller asks its watch afterwards.
void RestoreItem(const CVUListView* list, CVUListItem* item, bool wasVisible, bool streamedHere,
                 const CVUCourse::Watch& items)
{
    CVUSceneView* view = item->GetView();
    if (view != nullptr && !wasVisible)
    {
        view->Hide();
        if (!IsStillListed(list, item, items))
        {
            return;
        }
    }
    if (streamedHere)
    {
        item->StreamOut();
    }
}

// The view of the item that takes focus coming from the region in the
// direction, streaming the item in for the attempt; null (and the item as it
// was) when nothing in it can take focus. The item's hooks may delete the list
// or change its items: ended is then set, and the caller returns the view (the
// item still stands in the list and takes the focus) or stops with nothing,
// as the other items it meant to try may be gone.
CVUSceneView* GetFocusableViewForItem(const CVUListView* list, CVUListItem* item, const CVUAABB& region,
                                      CVUSceneView::FOCUS_DIRECTION direction, const CVUCourse::Watch& items,
                                      bool& ended)
{
    if (item == nullptr)
    {
        return nullptr;
    }
    const bool streamedHere = !item->IsStreamedIn();
    if (streamedHere)
    {
        // The streamed flag stays clear: the streamer still counts it out.
        item->StreamIn();
        if (!IsStillListed(list, item, items))
        {
            ended = true;
            return nullptr;
        }
    }
    CVUSceneView* view = item->GetView();
    bool wasVisible = true;
    CVUSceneView* answer = nullptr;
    if (view != nullptr)
    {
        wasVisible = view->IsVisible();
        view->Show();
        if (!IsStillListed(list, item, items))
        {
            ended = true;
            return nullptr;
        }
        // A view that takes focus itself, or handles it for its descendants, is either the answer
        // or there is none: if it is hidden, almost transparent or out of reach, its children are
        // not tried. Other views are searched inside.
        if (view->IsFocusable() || view->HandlesFocusInDescendants())
        {
            CVUSceneManager* manager = view->GetSceneManager();
            if (view->IsTrulyVisible() && view->GetCompositeOpacity() > MIN_FOCUS_OPACITY && manager != nullptr &&
                manager->IsReachable(view))
            {
                answer = view;
            }
        }
        else
        {
            answer = CVUFocus::FindNextFocus(view, region, direction);
        }
    }
    if (answer == nullptr)
    {
        RestoreItem(list, item, wasVisible, streamedHere, items);
    }
    // Asked last, so that changes made while the item was hidden and streamed out again count as
    // well.
    if (!items.Holds())
    {
        ended = true;
    }
    return answer;
}

// One candidate per item, in index order: the item's box in content
// coordinates, moved by a content length when the location places it before
// or after the reference item, carried to the screen.
std::vector<CVUFocusPriv::Candidate> CreateCandidateList(const CVUListView* list, CVUListItem* reference,
                                                         float contentSize, CVUListView::ITEM_LOCATION location)
{
    std::vector<CVUFocusPriv::Candidate> candidates;
    CVUSceneNode* root = list->GetRootNode();
    if (root == nullptr)
    {
        return candidates;
    }
    const bool horizontal = list->GetType() == CVUListView::TYPE_HORIZONTAL;
    const float referencePosition =
        reference == nullptr ? 0.0f : (horizontal ? reference->GetPositionX() : reference->GetPositionY());
    const glm::mat4& toWorld = root->GetWorldTransform();
    const VU_UINT32 count = list->GetListItemCount();
    candidates.reserve(count);
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        CVUListItem* item = list->GetListItem(static_cast<VU_INT32>(i));
        if (item == nullptr)
        {
            continue;
        }
        glm::vec3 topLeft(item->GetPositionX(), item->GetPositionY(), 0.0f);
        const float position = horizontal ? topLeft.x : topLeft.y;
        float shift = 0.0f;
        // With 500 of content and the reference at 200, an item at 100 counts as 600 in the list
        // after the reference, and an item at 300 as -200 in the list before it. The reference
        // itself is not shifted.
        if (location == CVUListView::ITEM_LOCATION_AFTER && position < referencePosition)
        {
            shift = contentSize;
        }
        else if (location == CVUListView::ITEM_LOCATION_BEFORE && position > referencePosition)
        {
            shift = -contentSize;
        }
        (horizontal ? topLeft.x : topLeft.y) += shift;
        CVUAABB box;
        // The box needs only the item's position and size, so items that are not streamed in
        // become candidates too.
        box.SetCorners(topLeft, topLeft + glm::vec3(item->GetWidth(), item->GetHeight(), 0.0f));
        box.Transform(toWorld);
        candidates.push_back(CVUFocusPriv::Candidate(item, CVUSceneNodeUtility::WorldToScreenSpace(root, box)));
    }
    return candidates;
}

void RemoveCandidate(std::vector<CVUFocusPriv::Candidate>& list, const void* item)
{
    for (std::vector<CVUFocusPriv::Candidate>::iterator it = list.begin(); it != list.end();)
    {
        // Erasing returns the following entry, so the iterator is advanced only when nothing was
        // removed.
        it = it->m_pView == item ? list.erase(it) : it + 1;
    }
}
}  // namespace

// Because of this answer, GetFocusableViewForItem offers a list nested in another list's item as a
// whole and does not search inside it.
bool CVUListView::HandlesFocusInDescendants() const
{
    return true;
}

// Finds the item whose view is the given view or an ancestor of it. Items without a view cannot
// match, and a view outside the root is turned away before the walk.
CVUListItem* CVUListView::GetItemForView(const CVUSceneView* view) const
{
    if (view == nullptr || m_pRootNode == nullptr || !m_pRootNode->IsAncestorOf(view))
    {
        return nullptr;
    }
    const VU_UINT32 count = GetListItemCount();
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        CVUListItem* item = GetListItem(static_cast<VU_INT32>(i));
        CVUSceneView* itemView = item != nullptr ? item->GetView() : nullptr;
        if (itemView != nullptr && (itemView == view || itemView->IsAncestorOf(view)))
        {
            return item;
        }
    }
    return nullptr;
}

void CVUListView::RevealFocusedItem()
{
    // If the focus is on nothing, or on something that is no view, the lookup gets null and the
    // list does not scroll.
    CVUListItem* item = GetItemForView(static_cast<const CVUSceneView*>(
        VuDynamicCast<CVUSceneView>(GetViewWithFocus())));
    if (item != nullptr)
    {
        RevealItem(item, m_uFocusRevealDuration, &CVUTimeInterpolators::QuadEaseOut);
    }
}

// Focus that comes in from outside has not crossed the wrap, so a side left over from an earlier
// search is cleared before the item is revealed.
void CVUListView::FocusGainedInDescendants()
{
    m_eFocusItemLocation = SCROLL_DIRECTION_ANY;
    RevealFocusedItem();
}

// Here m_eFocusItemLocation is kept: in a carousel the directional search has just set it, and
// RevealItem takes its edge and direction from it.
void CVUListView::FocusChangedInDescendants()
{
    RevealFocusedItem();
}

bool CVUListView::RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region)
{
    // For an absolute direction, the views that already exist are tried first through the base
    // class. If none lies in the list's region, or it refuses, the items are tried one by one.
    if (CVUFocus::IsAbsoluteDirection(direction) && m_pRootNode != nullptr &&
        CVUFocus::FindNextFocusInRegion(m_pRootNode, region, direction, CVUFocus::GetScreenSpaceFocusRegion(this)) !=
            nullptr)
    {
        if (CVUSceneView::RequestFocus(direction, region))
        {
            return true;
        }
    }
    const VU_INT32 count = static_cast<VU_INT32>(GetListItemCount());
    const bool backward = direction == FOCUS_BACKWARD;
    // An item's stream hooks may delete the list, clear it or change its
    // items: the item in hand may still take the focus while it stands in the
    // list, the others may be gone.
    CVUCourse::Watch watch(m_course);
    CVUCourse::Watch items(m_itemsCourse);
    for (VU_INT32 n = 0; n < count; ++n)
    {
        // Moving backward enters the list from its end: with 5 items the order is 4, 3, 2, 1, 0.
        CVUListItem* item = GetListItem(backward ? count - 1 - n : n);
        if (item == nullptr)
        {
            continue;
        }
        const bool streamedHere = !item->IsStreamedIn();
        if (streamedHere)
        {
            item->StreamIn();
            // The two watches differ: a change of the list's course ends the attempt at once,
            // while a change of its items alone is accepted as long as this item is still listed.
            if (!watch.Holds())
            {
                return false;
            }
            if (!IsStillListed(this, item, items))
            {
                return false;
            }
        }
        CVUSceneView* view = item->GetView();
        bool wasVisible = false;
        if (view != nullptr)
        {
            wasVisible = view->IsVisible();
            view->Show();
            if (!IsStillListed(this, item, items))
            {
                return false;
            }
            if (view->RequestFocus(FOCUS_FORWARD, CVUAABB()))
            {
                return true;
            }
            if (!IsStillListed(this, item, items))
            {
                return false;
            }
        }
        // The item refused the focus, so it is put back before the next one is tried. If that
        // changed the course or the items, the count and indices are out of date and the search
        // ends.
        RestoreItem(this, item, wasVisible, streamedHere, items);
        if (!watch.Holds())
        {
            return false;
        }
        if (!items.Holds())
        {
            return false;
        }
    }
    return false;
}

CVUSceneView* CVUListView::FindNextFocusInDescendants(const CVUSceneView* view, FOCUS_DIRECTION direction) const
{
    // A view outside the list has no current item. Relative moves then find nothing, while
    // absolute moves go on by region, with 0 as the reference position.
    CVUListItem* current = GetItemForView(view);
    const CVUAABB region = CVUFocus::GetScreenSpaceFocusRegion(view);
    const VU_INT32 count = static_cast<VU_INT32>(GetListItemCount());
    // The items streamed in for a try run their hooks, which may delete the
    // list or change its items: the search then ends with nothing found.
    CVUCourse::Watch items(m_itemsCourse);
    bool ended = false;

    // Relative moves walk the items without wrapping, also in a carousel.
    if (CVUFocus::IsRelativeDirection(direction))
    {
        if (current == nullptr)
        {
            return nullptr;
        }
        const VU_INT32 step = direction == FOCUS_FORWARD ? 1 : -1;
        // From index 2, forward tries 3, 4 and so on, and backward tries 1 and then 0. Items that
        // cannot take focus are passed over.
        for (VU_INT32 i = current->GetIndexInList() + step; i >= 0 && i < count; i += step)
        {
            CVUSceneView* next = GetFocusableViewForItem(this, GetListItem(i), region, direction, items, ended);
            if (next != nullptr)
            {
                return next;
            }
            if (ended)
            {
                return nullptr;
            }
        }
        return nullptr;
    }
    if (!CVUFocus::IsAbsoluteDirection(direction) || m_pRootNode == nullptr)
    {
        return nullptr;
    }

    // First among the views that exist.
    CVUSceneView* existing =
        CVUFocus::FindNextFocusInRegion(m_pRootNode, region, direction, CVUFocus::GetScreenSpaceFocusRegion(this));
    if (existing != nullptr)
    {
        // This view was found in the list's own region, so neither side of the wrap applies, and
        // an older side would misdirect RevealItem. The method is const, hence the cast.
        const_cast<CVUListView*>(this)->m_eFocusItemLocation = SCROLL_DIRECTION_ANY;
        return existing;
    }

    // Then by geometry among all items, streaming in the one picked. A
    // refused item leaves the candidates, so each item is tried once.
    if (!ShouldActAsCarousel())
    {
        std::vector<CVUFocusPriv::Candidate> candidates =
            CreateCandidateList(this, current, m_fContentSize, ITEM_LOCATION_NONE);
        while (!candidates.empty())
        {
            const CVUFocusPriv::Candidate pick =
                CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(region, direction, candidates);
            if (pick.m_pView == nullptr)
            {
                return nullptr;
            }
            // CreateCandidateList put list items into m_pView, so the pointer is cast back to an
            // item and not to a view.
            CVUListItem* item = const_cast<CVUListItem*>(static_cast<const CVUListItem*>(pick.m_pView));
            CVUSceneView* next = GetFocusableViewForItem(this, item, region, direction, items, ended);
            if (next != nullptr)
            {
                return next;
            }
            if (ended)
            {
                return nullptr;
            }
            RemoveCandidate(candidates, item);
        }
        return nullptr;
    }

    // A carousel: the items after the wrap (list A) and before it (list B).
    std::vector<CVUFocusPriv::Candidate> after = CreateCandidateList(this, current, m_fContentSize, ITEM_LOCATION_AFTER);
    std::vector<CVUFocusPriv::Candidate> before =
        CreateCandidateList(this, current, m_fContentSize, ITEM_LOCATION_BEFORE);
    while (!after.empty() || !before.empty())
    {
        const CVUFocusPriv::Candidate pickA = after.empty() ? CVUFocusPriv::Candidate(nullptr, CVUAABB())
                                                            : CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(
                                                                  region, direction, after);
        const CVUFocusPriv::Candidate pickB = before.empty() ? CVUFocusPriv::Candidate(nullptr, CVUAABB())
                                                             : CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(
                                                                   region, direction, before);
        const void* taken = nullptr;
        SCROLL_DIRECTION location = SCROLL_DIRECTION_ANY;
        if (pickA.m_pView != nullptr && pickB.m_pView != nullptr)
        {
            // Both sides offer an item, so the same search decides between the two. The location
            // then stays SCROLL_DIRECTION_ANY; a pick from one side alone fixes the direction.
            std::vector<CVUFocusPriv::Candidate> both;
            both.push_back(pickA);
            both.push_back(pickB);
            taken = CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(region, direction, both).m_pView;
        }
        else if (pickA.m_pView != nullptr)
        {
            taken = pickA.m_pView;
            location = SCROLL_DIRECTION_FORWARD;
        }
        else if (pickB.m_pView != nullptr)
        {
            taken = pickB.m_pView;
            location = SCROLL_DIRECTION_BACKWARD;
        }
        if (taken == nullptr)
        {
            return nullptr;
        }
        // Kept for RevealItem, which reads it when the focus change brings the item into view.
        const_cast<CVUListView*>(this)->m_eFocusItemLocation = location;
        CVUListItem* item = const_cast<CVUListItem*>(static_cast<const CVUListItem*>(taken));
        CVUSceneView* next = GetFocusableViewForItem(this, item, region, direction, items, ended);
        if (next != nullptr)
        {
            return next;
        }
        if (ended)
        {
            return nullptr;
        }
        // Each item stands in both lists, so a refused one is dropped from both. That shortens the
        // lists with every pass and makes the loop end.
        RemoveCandidate(after, item);
        RemoveCandidate(before, item);
    }
    return nullptr;
}

// ---- Reflow -----------------------------------------------------------------------------------

void CVUListView::ViewReflowed(const glm::vec3& scale)
{
    CVUSceneView::ViewReflowed(scale);
    // Only a root inside an anchor node of its own needs its extent worked out from the scale.
    // Directly under the list, the range set by SetType or UpdateListSize stands.
    if (m_pRootNode == nullptr || m_pRootNode->GetParent() == this || m_pRootNode->GetParent() == nullptr)
    {
        return;
    }
    // The anchor's name picks the formula. For a vertical list 600 high and a scale of 1.5 by 2,
    // "ScaleWidthTopAnchor" gives 600 * 2 = 1200, and "ScaleWidthPropTopLeftAnchor" gives 1200 /
    // 1.5 = 800.
    const CVUString& anchor = m_pRootNode->GetParent()->GetName();
    float extent = 0.0f;
    if (m_eType == TYPE_HORIZONTAL)
    {
        if (anchor == "ScaleHeightLeftAnchor")
        {
            extent = GetSize().x * scale.x;
        }
        else if (anchor == "ScaleHeightPropTopLeftAnchor")
        {
            extent = GetSize().x * scale.x / scale.y;
        }
        else
        {
            VU_LOG(REFLOW_TAG, VU_LOG_SEVERITY_ERROR, "Unsupported Responsive layout Anchor for horizontal list");
        }
    }
    else
    {
        if (anchor == "ScaleWidthTopAnchor")
        {
            extent = GetSize().y * scale.y;
        }
        else if (anchor == "ScaleWidthPropTopLeftAnchor")
        {
            extent = GetSize().y * scale.y / scale.x;
        }
        else
        {
            VU_LOG(REFLOW_TAG, VU_LOG_SEVERITY_ERROR, "Unsupported Responsive layout Anchor for vertical list");
        }
    }
    // An unsupported anchor leaves 0, and a zero scale can give infinity or NaN. All of these end
    // here and leave the range as it was.
    if (!(extent > 0.0f) || !std::isfinite(extent))
    {
        return;
    }
    m_pStreamer->SetRangeWidth(extent - AxisOf(m_rootStartPosition));
    UpdateContents();
    UpdateCarouselStatus();
    CVUCourse::Watch watch(m_course);
    AdjustListBoundaries();
    if (watch.Lives())
    {
        // The window is brought back within the new bounds in one step, without animation.
        m_pScrollController->MoveBy(m_pScrollController->CalculateSnapBackOffset(), 0.0f, false);
    }
}

// ---- Scrolling, pages and highlight -----------------------------------------------------------

float CVUListView::GetCurrentPercentage() const
{
    float fraction = m_pScrollController->GetPctPos();
    // A wrapped carousel can have a negative fraction, so one content length is added, as a share
    // of the scrollable part. With 1000 of content, an extent of 400 and a fraction of -0.5, the
    // result is 1000 / 600 - 0.5, about 1.17.
    if (ShouldActAsCarousel() && fraction < 0.0f)
    {
        const float scrollable = m_fContentSize - GetListExtent();
        // When the content is as long as the list, the divisor would be zero, so the fraction
        // stays as it is.
        if (std::fabs(scrollable) > Epsilon())
        {
            fraction = m_fContentSize / scrollable + fraction;
        }
    }
    return fraction;
}

void CVUListView::SetCurrentPercentage(float fraction, VU_UINT64 durationMs, CVUTimeInterpolator* interpolator)
{
    // A caller further up that watches the course sees this request and does not scroll over it.
    m_course.Change();
    if (durationMs > 0)
    {
        m_pScrollController->MoveToPercentageAnimate(fraction, durationMs, interpolator);
    }
    else
    {
        m_pScrollController->MoveToPercentage(fraction);
    }
}

void CVUListView::ScrollToItem(CVUListItem* item, SCROLL_HINT hint, VU_INT32 durationMs, SCROLL_DIRECTION direction,
                               CVUTimeInterpolator* interpolator)
{
    if (item == nullptr || m_pRootNode == nullptr)
    {
        return;
    }
    m_course.Change();
    // 1.
    const float itemPosition = m_eType == TYPE_HORIZONTAL ? item->GetPositionX() : item->GetPositionY();
    const float rootStart = AxisOf(m_rootStartPosition);
    const float p = itemPosition + AxisOf(m_pRootNode->GetPosition()) - rootStart;
    const float extent = GetListExtent();
    const float s = ItemExtent(item);
    float target = 0.0f;
    // With no root offset, an extent of 400 and an item 100 long standing at 500, the targets for
    // start, end and centre are 0, 300 and 150, and the moves d are -500, -200 and -350.
    switch (hint)
    {
    case SCROLL_HINT_START:
        target = rootStart;
        break;
    case SCROLL_HINT_END:
        target = extent - s - rootStart;
        break;
    case SCROLL_HINT_CENTER:
        target = extent / 2.0f - s / 2.0f;
        break;
    default:
        target = 0.0f;
        break;
    }
    float d = target - p;
    // 2.
    if (ShouldActAsCarousel())
    {
        // Scrolling forward means a negative move. If the item is at d = 300 in 1000 of content,
        // going forward reaches it by -700; backward turns -300 into 700 in the same way. Without
        // a direction d stays as it is.
        if (direction == SCROLL_DIRECTION_FORWARD && d > 0.0f)
        {
            d -= m_fContentSize;
        }
        else if (direction == SCROLL_DIRECTION_BACKWARD && d < 0.0f)
        {
            d += m_fContentSize;
        }
    }
    // 3.
    if (durationMs < 1)
    {
        m_pScrollController->MoveBy(d, 0.0f, false);
    }
    else
    {
        m_pScrollController->MoveByAnimate(d, static_cast<VU_UINT64>(durationMs), interpolator);
    }
}

void CVUListView::RevealItem(CVUListItem* item, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator)
{
    if (item == nullptr || m_pRootNode == nullptr)
    {
        return;
    }
    const float p = m_eType == TYPE_HORIZONTAL ? item->GetPositionX() : item->GetPositionY();
    const float s = ItemExtent(item);
    const float r = AxisOf(m_pRootNode->GetPosition());
    const float L = GetListExtent();
    const float S = AxisOf(m_rootStartPosition);
    bool atEnd = false;
    // The far end is tested first, so an item longer than the list that sticks out on both sides
    // counts as past the end. With L at 400 and S at 0, an item 100 long standing at 350 reaches
    // 450 and is scrolled; one in full view is left alone.
    if (p + s + r > L - S)
    {
        atEnd = true;
    }
    else if (!(p + r < S))
    {
        return;
    }
    if (!ShouldActAsCarousel())
    {
        ScrollToItem(item, atEnd ? SCROLL_HINT_END : SCROLL_HINT_START, static_cast<VU_INT32>(durationMs),
                     SCROLL_DIRECTION_ANY, interpolator);
        return;
    }
    SCROLL_HINT hint;
    if (atEnd)
    {
        // An item past the end that is reached backward comes in over the start edge after the
        // wrap, so it stops there. The case below mirrors this for an item before the start that
        // is reached forward.
        hint = m_eFocusItemLocation == SCROLL_DIRECTION_BACKWARD ? SCROLL_HINT_START : SCROLL_HINT_END;
    }
    else
    {
        hint = m_eFocusItemLocation == SCROLL_DIRECTION_FORWARD ? SCROLL_HINT_END : SCROLL_HINT_START;
    }
    ScrollToItem(item, hint, static_cast<VU_INT32>(durationMs), m_eFocusItemLocation, interpolator);
}

void CVUListView::Center()
{
    m_course.Change();
    const float offset = m_pScrollController->CalculateCenterOffset();
    // An offset within the tolerance is ignored, so a list that is already centred does not move
    // again.
    if (std::fabs(offset) > Epsilon())
    {
        m_pScrollController->MoveBy(offset, 0.0f, false);
    }
}

void CVUListView::SetPageSize(float size, bool alwaysCenterOnPage, bool onePagePerGesture)
{
    m_pScrollController->SetPageSize(size, alwaysCenterOnPage, onePagePerGesture);
}

float CVUListView::GetPageSize() const
{
    return m_pScrollController->GetPageSize();
}

VU_INT32 CVUListView::GetPageCount() const
{
    return m_pScrollController->GetPageCount();
}

VU_INT32 CVUListView::GetCurPage() const
{
    return AdjustPageForCarousel(m_pScrollController->GetCurPage());
}

// The remainder keeps the sign of the page in C++: with 5 pages, -1 % 5 is -1 and becomes 4, while
// 7 becomes 2. Without pages the number is returned as it is, which also avoids a division by
// zero.
VU_INT32 CVUListView::AdjustPageForCarousel(VU_INT32 page) const
{
    const VU_INT32 count = GetPageCount();
    if (!ShouldActAsCarousel() || count <= 0)
    {
        return page;
    }
    VU_INT32 adjusted = page % count;
    if (adjusted < 0)
    {
        adjusted += count;
    }
    return adjusted;
}

VU_INT32 CVUListView::GetItemPage(VU_INT32 index) const
{
    if (m_pListLayout == nullptr)
    {
        return -1;
    }
    const VU_INT32 page = m_pListLayout->GetItemPage(index);
    // -1 stands for no page and must pass unchanged, as the carousel adjustment would turn it into
    // the last page.
    return page == -1 ? -1 : AdjustPageForCarousel(page);
}

void CVUListView::ShowPage(VU_INT32 page, bool animate, SCROLL_DIRECTION direction, VU_INT32 durationMs)
{
    m_course.Change();
    const bool carousel = ShouldActAsCarousel();
    // Pages in the second half are counted backward from the start, so that the shorter way round
    // is taken: of 6 pages, 4 becomes -2 while 3 stays 3.
    if (carousel && GetPageCount() / 2 < page)
    {
        page -= GetPageCount();
    }
    float offset = m_pScrollController->CalculatePageOffset(page);
    if (std::fabs(offset) <= Epsilon())
    {
        return;
    }
    if (carousel)
    {
        float start = 0.0f;
        m_pScrollController->GetDataRange(&start, nullptr);
        // Going the requested way round changes the offset by a content length, and the range
        // start shifts by as much the other way, so their sum stays the same. With 1000 of
        // content, a start of -100 and an offset of 300 become 900 and -700; both pairs add up to
        // 200.
        if (direction == SCROLL_DIRECTION_FORWARD && offset > 0.0f)
        {
            offset -= m_fContentSize;
            m_pScrollController->SetDataRange(start + m_fContentSize, m_fContentSize);
        }
        else if (direction == SCROLL_DIRECTION_BACKWARD && offset < 0.0f)
        {
            offset += m_fContentSize;
            m_pScrollController->SetDataRange(start - m_fContentSize, m_fContentSize);
        }
    }
    if (!animate)
    {
        m_pScrollController->MoveBy(offset, 0.0f, false);
        return;
    }
    // The stop reports the end of the scroll to listeners that may delete the
    // list or move it elsewhere.
    CVUCourse::Watch watch(m_course);
    m_pScrollController->StopScrolling();
    if (watch.Holds())
    {
        // A negative duration becomes 0 first, since the cast to an unsigned type would turn it
        // into a huge one.
        m_pScrollController->MoveByAnimate(offset, static_cast<VU_UINT64>(durationMs > 0 ? durationMs : 0), nullptr);
    }
}

void CVUListView::ChangePage(VU_INT32 delta, bool animate)
{
    // delta is a direction and not a number of pages; other values are ignored.
    if (delta != 1 && delta != -1)
    {
        return;
    }
    const VU_INT32 count = static_cast<VU_INT32>(m_pStreamer->Count());
    if (count == 0)
    {
        return;
    }
    CVUListItem* highlighted = GetHighlightedListItem();
    const VU_INT32 start = highlighted != nullptr ? highlighted->GetIndexInList() : 0;
    const VU_INT32 startPage = GetItemPage(start);
    VU_INT32 index = start;
    VU_INT32 page = startPage;
    bool ranOff = false;
    // Walks from the highlighted item, or from item 0, to the first one on another page. With 3
    // items to a page, forward from item 1 passes 2 and stops at 3; backward from item 4 passes 3
    // and stops at 2, the last item of the page before.
    for (;;)
    {
        index += delta;
        if (index < 0 || index >= count)
        {
            page = -1;
            ranOff = true;
            break;
        }
        page = GetItemPage(index);
        if (page != startPage || page == -1)
        {
            break;
        }
    }
    // Past either end, a carousel goes on at the opposite one. Other lists keep page -1 and change
    // nothing, as happens too when the layout assigns the item no page.
    if (ShouldActAsCarousel() && ranOff)
    {
        index = delta > 0 ? 0 : count - 1;
        page = GetItemPage(index);
    }
    if (page == -1)
    {
        return;
    }
    // A slot of ItemHighlighted may delete the list, or highlight, clear or
    // scroll it otherwise: the page is then not shown.
    m_course.Change();
    if (Highlight(index))
    {
        // The direction keeps a carousel moving the way of delta, even where the page number jumps
        // from the last page to the first.
        ShowPage(page, animate, delta > 0 ? SCROLL_DIRECTION_FORWARD : SCROLL_DIRECTION_BACKWARD, PAGE_CHANGE_MS);
    }
}

void CVUListView::HighlightItem(VU_INT32 index)
{
    m_course.Change();
    Highlight(index);
}

// Clears the highlight on all items before setting the new one. An index outside the list
// therefore only clears, which still counts as success. False means that the list was deleted or
// its course changed on the way, and the caller must stop.
bool CVUListView::Highlight(VU_INT32 index)
{
    // An item's own Highlight may delete the list, change its course or
    // remove items: the count is read again each time.
    CVUCourse::Watch watch(m_course);
    for (VU_INT32 i = 0; i < static_cast<VU_INT32>(m_pStreamer->Count()); ++i)
    {
        GetListItem(i)->Highlight(false);
        if (!watch.Holds())
        {
            return false;
        }
    }
    CVUListItem* item = GetListItem(index);
    if (item == nullptr)
    {
        return true;
    }
    item->Highlight(true);
    if (!watch.Holds())
    {
        return false;
    }
    ItemHighlighted(item);
    return watch.Holds();
}

// Returns the first highlighted item in index order, or null, in which case ChangePage starts from
// item 0.
CVUListItem* CVUListView::GetHighlightedListItem() const
{
    const VU_INT32 count = static_cast<VU_INT32>(m_pStreamer->Count());
    for (VU_INT32 i = 0; i < count; ++i)
    {
        CVUListItem* item = GetListItem(i);
        if (item->IsHighlighted())
        {
            return item;
        }
    }
    return nullptr;
}

VU_INT32 CVUListView::FindNextHighlightedListItem(SELECTION_DIRECTION direction) const
{
    return m_pListLayout != nullptr ? m_pListLayout->FindNextHighlightedListItem(direction) : -1;
}

void CVUListView::RemapTimeline(const CVUString& name)
{
    // Named timelines of a view are always key-framed timelines.
    CVUTimeline* timeline = static_cast<CVUTimeline*>(GetTimeline(name));
    if (timeline == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Could not find a timeline named [%s].", name.GetData());
        return;
    }
    // The old mapping is dropped before the items are looked at, so a list without visible items
    // leaves the timeline with no tracks mapped.
    timeline->UnmapAllTracks();
    CVUListItem* first = GetFirstVisibleItem();
    if (first == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "There are no visible list items to remap the timeline with.");
        return;
    }
    // Track numbers start at the first visible item and go round by index. With 5 items and item 3
    // visible first, items 3, 4, 0, 1 and 2 get "Item0" to "Item4". n is at least 1 here, because
    // an item was found.
    const VU_INT32 f = first->GetIndexInList();
    const VU_INT32 n = static_cast<VU_INT32>(m_pStreamer->Count());
    VU_INT32 remapped = 0;
    for (VU_INT32 i = 0; i < n; ++i)
    {
        CVUListItem* item = GetListItem((f + i) % n);
        CVUSceneView* view = item != nullptr ? item->GetView() : nullptr;
        CVUSceneNode* contents = view != nullptr ? view->GetNode(CVUString("ItemContents")) : nullptr;
        if (contents == nullptr)
        {
            // An item without a view or contents still uses up its number, so the items after it
            // keep their own tracks.
            continue;
        }
        if (!timeline->RemapTrackAttributes(CVUString("Item") + i, contents, false))
        {
            // The first track that cannot be remapped ends the loop, and higher numbers are not
            // tried.
            break;
        }
        ++remapped;
    }
    if (remapped == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "No suitable track was found for timeline remapping.");
    }
}
