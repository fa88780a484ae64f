/*
 * Holds one entry of a list and builds its view from a template only when it is streamed in.
 * IsInRange tells how near the entry is to the list's window; StreamIn then makes the view,
 * hidden, VisibleIn shows it, and VisibleOut and StreamOut withdraw it while keeping it for reuse.
 * The position lives in the item, with or without a view, and SetViewPosition carries it over to
 * the view. SetPosition changes it at once or through the move animation, whose frames arrive in
 * OnAnimate. StreamIn and VisibleIn watch m_life across their hooks, because a hook may delete the
 * item.
 */
#include "view/VuListItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuTimelineGroup.h"
#include "animation/VuTimelineTrack.h"
#include "animation/VuVariant.h"
#include "import/VuViewTemplate.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "view/VuListView.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVUListItem";
// Length of an animated position change.
const VU_UINT64 MOVE_DURATION_MS = 500;
}  // namespace

CVUListItem::CVUListItem()
    : m_pListView(nullptr),
      m_pView(nullptr),
      m_fPositionX(0.0f),
      m_fPositionY(0.0f),
      m_fCellsWidth(0.0f),
      m_fCellsHeight(0.0f),
      m_cellsRect(0, 0, 1, 1),
      m_eCellsVAlign(CELLS_VALIGN_CENTER),
      m_eCellsHAlign(CELLS_HALIGN_CENTER),
      m_fCellsVPadding(0.0f),
      m_fCellsHPadding(0.0f),
      m_nIndexInList(0),
      m_fMoveStart(0.0f),
      m_fMoveEnd(0.0f),
      m_bMoveReversed(false),
      m_bHighlighted(false),
      m_fStreamRangeFactor(2.0f),
      m_fLoadRangeFactor(4.0f),
      m_pMoveAnimation(new CVUAnimation()),
      m_moveFrom(0.0f),
      m_moveTo(0.0f),
      m_bItemOwnsView(true)
{
    m_pMoveAnimation->SetDuration(MOVE_DURATION_MS);
    m_pMoveAnimation->SetTimeInterpolator(&CVUTimeInterpolators::QuadEaseInEaseOut);
    // The item is its own listener; the destructor takes it off again before deleting the
    // animation.
    m_pMoveAnimation->AddListener(this);
}

CVUListItem::~CVUListItem()
{
    // Deleting the animation unregisters it from the frame clock without
    // making a framework.
    m_pMoveAnimation->RemoveListener(this);
    delete m_pMoveAnimation;
    m_pMoveAnimation = nullptr;
    // The node is asked of the proxy and not taken from m_pView, since it may have gone before the
    // item.
    CVUSceneNode* view = m_viewProxy ? m_viewProxy->GetNode() : nullptr;
    if (m_bItemOwnsView && view != nullptr)
    {
        // Out of sight at once; the node itself goes on the next frame.
        view->Hide();
        view->RequestDeletion();
    }
    m_pView = nullptr;
}

// An item joins one list for good: a second call after a list was set aborts. With a move
// timeline, the call also works out which scroll offsets match that timeline's start and end.
void CVUListItem::SetListView(CVUListView* listView)
{
    if (m_pListView != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: This list item has already been added to a list.");
        abort();
    }
    m_pListView = listView;
    CVUAbstractTimeline* timeline = GetMoveTimeline();
    CVUTimelineTrack* track = GetPositionTrack();
    if (listView == nullptr || timeline == nullptr || track == nullptr)
    {
        return;
    }
    const VU_UINT64 startTime = timeline->GetStartTime();
    // The track's first and last values along the scroll axis span the range in which the timeline
    // follows the scrolling.
    const glm::vec3 startValue = track->ReadStream(startTime).GetAsFloatVector();
    const glm::vec3 endValue = track->ReadStream(startTime + timeline->GetTotalTime()).GetAsFloatVector();
    const bool horizontal = listView->GetType() == CVUListView::TYPE_HORIZONTAL;
    const float start = horizontal ? startValue.x : startValue.y;
    const float end = horizontal ? endValue.x : endValue.y;
    const float rootStart = horizontal ? listView->GetRootStartPosition().x : listView->GetRootStartPosition().y;
    if (start <= end)
    {
        m_bMoveReversed = false;
        // With the root at 0 and a track from -100 to 500, the start becomes 100 and the end 600.
        // ApplyMoveTimeline then maps offset -100 to 0 / 600 = 0 and offset 500 to 600 / 600 = 1.
        m_fMoveStart = rootStart + std::fabs(start);
        m_fMoveEnd = m_fMoveStart + end;
    }
    else
    {
        m_bMoveReversed = true;
        // A falling track, 500 to -100, gives the same 100 and 600; the flag makes
        // ApplyMoveTimeline turn the fraction round, so offset 500 is the start.
        m_fMoveStart = rootStart + std::fabs(end);
        m_fMoveEnd = m_fMoveStart + start;
    }
}

// ---- Windows ----------------------------------------------------------------------

void CVUListItem::IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed, bool& loaded) const
{
    // Cleared first, because the tests run from the widest window to the narrowest and return at
    // the first that fails. A visible item is thus also streamed, and a streamed one also loaded.
    visible = false;
    streamed = false;
    loaded = false;
    if (m_pListView == nullptr)
    {
        return;
    }
    const bool horizontal = m_pListView->GetType() == CVUListView::TYPE_HORIZONTAL;
    // 1. The item's leading edge in list coordinates.
    const float p = centre + (horizontal ? m_fPositionX : m_fPositionY);
    // 2.
    const float s = horizontal ? GetWidth() : GetHeight();
    // 3. The list's own extent.
    const glm::vec3& rootStart = m_pListView->GetRootStartPosition();
    const float W = rangeWidth + (horizontal ? rootStart.x : rootStart.y);
    // 4. The margins, never less than one item extent.
    const float mS = W * (m_fStreamRangeFactor - 1.0f) / 2.0f;
    // With W = 1000, the default factors 2 and 4 and an item 200 long, the margins are 500 and
    // 1500. The item is loaded for p from -1700 to 2500, streamed from -700 to 1500 and visible
    // between -200 and 1000. The extra 200 on the near side lets the item leave completely first.
    const float mL = W * (m_fLoadRangeFactor - 1.0f) / 2.0f;
    const float eS = std::max(s, mS);
    const float eL = std::max(s, mL);
    // 5.
    loaded = p >= -eL - s && p <= W + eL;
    if (!loaded)
    {
        return;
    }
    streamed = p >= -eS - s && p <= W + eS;
    if (!streamed)
    {
        return;
    }
    // With the visible range switched off, being streamed is enough to be visible.
    visible = (p > -s && p < W) || !m_pListView->GetVisibleRangeEnabled();
}

// The cells size when it is set; else the size the template declares.
static float CellsOrTemplateExtent(float cells, const CVUSharedPtr<CVUAssetViewTemplate>& asset, bool width)
{
    // Cells have no size until SetPosition has run with a list; until then the template's size
    // stands in, so that a range can be worked out before any view exists.
    if (std::fabs(cells) > glm::epsilon<float>() || !asset)
    {
        return cells;
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset->GetTemplate();
    if (!viewTemplate)
    {
        return cells;
    }
    return width ? viewTemplate->GetWidth() : viewTemplate->GetHeight();
}

float CVUListItem::GetWidth() const
{
    return CellsOrTemplateExtent(m_fCellsWidth, m_listItemTemplate, true);
}

float CVUListItem::GetHeight() const
{
    return CellsOrTemplateExtent(m_fCellsHeight, m_listItemTemplate, false);
}

// Callers may change the cells through this reference. The change takes effect when SetPosition or
// SetViewPosition next reads them.
VU_RECT_REL& CVUListItem::GetCellsRect() const
{
    return m_cellsRect;
}

void CVUListItem::SetCellsRectPadding(float horizontal, float vertical)
{
    m_fCellsHPadding = horizontal;
    m_fCellsVPadding = vertical;
}

void CVUListItem::GetCellsRectPadding(float& horizontal, float& vertical) const
{
    horizontal = m_fCellsHPadding;
    vertical = m_fCellsVPadding;
}

void CVUListItem::Highlight(bool highlight)
{
    m_bHighlighted = highlight;
}

// ---- Streaming ------------------------------------------------------------------------

void CVUListItem::StreamIn()
{
    // 1.
    const bool hadView = m_pView != nullptr;
    GenerateView();
    // 2. The hook may delete this item, or its list with it.
    CVUCourse::Watch watch(m_life);
    OnStreamIn();
    if (!watch.Lives())
    {
        return;
    }
    // 3. A new view waits hidden for VisibleIn.
    if (m_pView == nullptr)
    {
        return;
    }
    // A view that was there before keeps the visibility it has.
    if (!hadView)
    {
        m_pView->Hide();
    }
    // 4.
    CVUAbstractTimeline* in = m_pView->GetInTimeline();
    if (in != nullptr)
    {
        // In a list already on show the item appears in its final pose. Otherwise it waits at the
        // start of its In timeline, which the list's group can play with the others.
        in->SeekToPercentage(m_pListView != nullptr && m_pListView->IsVisible() ? 1.0f : 0.0f);
        if (m_pListView != nullptr && m_pListView->GetInTimelineGroup() != nullptr)
        {
            m_pListView->GetInTimelineGroup()->AddTimeline(in);
        }
    }
    CVUAbstractTimeline* out = m_pView->GetOutTimeline();
    if (out != nullptr && m_pListView != nullptr && m_pListView->GetOutTimelineGroup() != nullptr)
    {
        m_pListView->GetOutTimelineGroup()->AddTimeline(out);
    }
}

// Pauses the view's timelines and takes them out of the list's groups, undoing what StreamIn
// joined.
void CVUListItem::StreamOut()
{
    if (m_pView != nullptr)
    {
        CVUAbstractTimeline* in = m_pView->GetInTimeline();
        if (in != nullptr)
        {
            in->Pause();
            if (m_pListView != nullptr && m_pListView->GetInTimelineGroup() != nullptr)
            {
                m_pListView->GetInTimelineGroup()->RemoveTimeline(in);
            }
        }
        CVUAbstractTimeline* out = m_pView->GetOutTimeline();
        if (out != nullptr)
        {
            out->Pause();
            if (m_pListView != nullptr && m_pListView->GetOutTimelineGroup() != nullptr)
            {
                m_pListView->GetOutTimelineGroup()->RemoveTimeline(out);
            }
        }
    }
    // The view survives, hidden by VisibleOut, for the next stream-in.
    OnStreamOut();
}

void CVUListItem::VisibleIn()
{
    CVUCourse::Watch watch(m_life);
    // The hook runs before the view is shown, so what it changes is in place when the view
    // appears.
    OnVisibleIn();
    if (!watch.Lives())
    {
        return;
    }
    if (m_pView != nullptr)
    {
        m_pView->Show();
    }
}

void CVUListItem::VisibleOut()
{
    if (m_pView != nullptr)
    {
        // Hidden before the hook, which comes last so that nothing of the item is used after it.
        m_pView->Hide();
    }
    OnVisibleOut();
}

void CVUListItem::LoadIn()
{
    OnLoadIn();
}

void CVUListItem::LoadOut()
{
    OnLoadOut();
}

// Does its work once: later calls find the view and return. It also needs a list with a root node
// to hang the view under.
void CVUListItem::GenerateView()
{
    if (m_pView != nullptr || m_pListView == nullptr || m_pListView->GetRootNode() == nullptr)
    {
        return;
    }
    CVUSceneNode* root = m_pListView->GetRootNode();
    m_pView = CreateView(root->GetSceneManager());
    if (m_pView == nullptr)
    {
        return;
    }
    // Kept for the destructor, which finds the node through it.
    m_viewProxy = m_pView->GetSceneNodeProxy();
    m_pView->FocusLostSignal.Connect(*this, &CVUListItem::OnFocusLost);
    m_pView->DescendantsLostFocus.Connect(*this, &CVUListItem::OnFocusLost);
    root->AddChild(m_pView);
    SetViewPosition();
}

// Returns null when the template is missing, the build fails or Init fails.
CVUSceneView* CVUListItem::CreateView(CVUSceneManager* sceneManager)
{
    if (!m_listItemTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "List item asset view template missing, could not create view.");
        return nullptr;
    }
    CVUSceneView* view = m_listItemTemplate->BuildView(sceneManager);
    if (view == nullptr)
    {
        return nullptr;
    }
    if (!view->Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "List item view could not be initialized.");
        // Deleted directly, as it has not joined the tree yet.
        delete view;
        return nullptr;
    }
    return view;
}

// A view can be brought up for focus outside its window. Once focus goes, it is streamed out if
// the item is not streamed in, or hidden if it is streamed in but not visible.
void CVUListItem::OnFocusLost()
{
    if (m_pView == nullptr)
    {
        return;
    }
    if (!IsStreamedIn())
    {
        // Streamed in only to take focus: its flag stays clear.
        StreamOut();
    }
    else if (m_pView->IsVisible() && !IsVisible())
    {
        m_pView->Hide();
    }
}

// ---- Position ----------------------------------------------------------------------------

void CVUListItem::SetPosition(float x, float y, bool animate)
{
    // 1.
    if (m_pListView != nullptr)
    {
        // Refreshes the size that GetWidth and GetHeight report, since the cells or the grid may
        // have changed.
        VU_POINT2D size;
        m_pListView->Cells2SizeAndPos(&m_cellsRect, &size, nullptr);
        m_fCellsWidth = size.x;
        m_fCellsHeight = size.y;
    }
    // 2.
    m_pMoveAnimation->Reset();
    // The running move has been reset in either case; its next frame would otherwise overwrite the
    // new position.
    if (!animate)
    {
        // 3.
        m_fPositionX = x;
        m_fPositionY = y;
        SetViewPosition();
        return;
    }
    // 4.
    m_moveFrom = glm::vec3(m_fPositionX, m_fPositionY, 0.0f);
    // The move starts from the present position, even in the middle of an earlier move, so nothing
    // jumps. The item's position reaches x and y only through the frames in OnAnimate.
    m_moveTo = glm::vec3(x, y, 0.0f);
    m_pMoveAnimation->Start();
}

void CVUListItem::OnAnimate(CVUAnimation* animation, float fraction)
{
    // Moving from 0 to 200, a fraction of 0.25 gives 50. The fields are updated even without a
    // view, so that IsInRange follows the move.
    const glm::vec3 position = m_moveFrom + fraction * (m_moveTo - m_moveFrom);
    m_fPositionX = position.x;
    m_fPositionY = position.y;
    if (animation != m_pMoveAnimation || m_pView == nullptr || m_pListView == nullptr)
    {
        return;
    }
    SetViewPosition();
    if (GetMoveTimeline() != nullptr && m_pListView->GetRootNode() != nullptr)
    {
        const bool horizontal = m_pListView->GetType() == CVUListView::TYPE_HORIZONTAL;
        const glm::vec3& root = m_pListView->GetRootNode()->GetPosition();
        const glm::vec3& anchor = m_pView->GetAnchorPoint();
        // The offset is the view's leading edge with the list's scrolling included: root position
        // plus item position minus anchor point.
        ApplyMoveTimeline(horizontal ? root.x + m_fPositionX - anchor.x : root.y + m_fPositionY - anchor.y);
    }
    // The move may have carried the item into or out of a window.
    m_pListView->SetContentsNeedUpdate();
}

void CVUListItem::SetViewPosition()
{
    if (m_pView == nullptr)
    {
        return;
    }
    // 1.
    VU_POINT2D size;
    if (m_pListView != nullptr)
    {
        // Asked afresh rather than taken from the stored cells size, which dates from the last
        // SetPosition.
        m_pListView->Cells2SizeAndPos(&m_cellsRect, &size, nullptr);
    }
    const float w = size.x;
    const float h = size.y;
    // 2. Without cells the view stands at the item position as it is.
    if (!(w > 0.0f) || !(h > 0.0f))
    {
        m_pView->SetPosition(m_fPositionX, m_fPositionY, 0.0f);
        return;
    }
    // 3.
    const glm::vec3& viewSize = m_pView->GetSize();
    const float vw = viewSize.x;
    const float vh = viewSize.y;
    const float innerW = w - 2.0f * m_fCellsHPadding;
    const float innerH = h - 2.0f * m_fCellsVPadding;
    // The smaller ratio keeps the whole view inside the padding without distortion. Cells of 200
    // by 100 with a padding of 10 leave 180 by 80, so a view of 90 by 80 gets min(2, 1) = 1.
    const float scale = std::min(innerW / vw, innerH / vh);
    // 4.
    float dx = 0.0f;
    if (m_eCellsHAlign != CELLS_HALIGN_CENTER)
    {
        // Half of the room left over, as the view is placed by its centre: in that example (180 -
        // 90) / 2 = 45, added for right and subtracted for left.
        const float half = (innerW - vw * scale) / 2.0f;
        dx = m_eCellsHAlign == CELLS_HALIGN_RIGHT ? half : -half;
    }
    float dy = 0.0f;
    if (m_eCellsVAlign != CELLS_VALIGN_CENTER)
    {
        const float half = (innerH - vh * scale) / 2.0f;
        dy = m_eCellsVAlign == CELLS_VALIGN_BOTTOM ? half : -half;
    }
    // 5.
    m_pView->SetAnchorPoint(vw / 2.0f, vh / 2.0f, 0.0f);
    // The anchor point is now the view's centre, so scaling leaves that centre in place and the
    // position below can name the middle of the cells.
    m_pView->SetScale(scale, scale, 1.0f);
    m_pView->SetPosition(m_fPositionX + w / 2.0f + dx, m_fPositionY + h / 2.0f + dy, 0.0f);
}

void CVUListItem::ApplyMoveTimeline(float offset)
{
    CVUAbstractTimeline* timeline = GetMoveTimeline();
    if (timeline == nullptr)
    {
        return;
    }
    // With a start of 100 and an end of 600, offset 200 gives 300 / 600 = 0.5.
    float t = (offset + m_fMoveStart) / m_fMoveEnd;
    // A move range ending at 0 gives no fraction: the start.
    if (!std::isfinite(t))
    {
        t = 0.0f;
    }
    if (m_bMoveReversed)
    {
        t = 1.0f - t;
    }
    // Clamped last, so that an offset outside the range holds the timeline at its nearer end.
    t = std::min(1.0f, std::max(0.0f, t));
    timeline->SeekToPercentage(t);
}

void CVUListItem::OnScrolled(const glm::vec3&, float offset)
{
    // The seek must come first: it writes the track's position afresh, and the item's own position
    // is then added to it. Without that rewrite the addition would pile up with each scroll.
    ApplyMoveTimeline(offset);
    if (GetMoveTimeline() != nullptr && m_pView != nullptr)
    {
        // The timeline has just written the view's position from its track.
        m_pView->SetPosition(m_pView->GetPosition() + glm::vec3(m_fPositionX, m_fPositionY, 0.0f));
    }
}
