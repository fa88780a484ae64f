/*
 * Scrolls the children of a view by moving a generated camera over them and leaving the children
 * where they are. Each axis has its own scroll controller, whose range is the region covering the
 * view's rectangle and its visible children. Pointer gestures, focus changes and direct calls
 * drive these controllers, and their movement comes back through OnScrolled(), which shifts the
 * camera and emits the position signal. Layout and size changes recompute the region and then
 * adjust ranges, overpull and overflow. Slots may delete the view or scroll it again, so code that
 * continues after a move watches m_course: Lives() asks whether the view still exists, Holds()
 * also whether no newer scroll or stop came in.
 */
#include "view/VuScrollingView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "animation/VuAnimation.h"
#include "event/VuActionEvent.h"
#include "import/VuViewTemplate.h"
#include "logging/VuLog.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"

VU_DEFINE_RTTI(CVUScrollingView);

namespace
{
const char* const LOG_TAG = "CVUScrollingView";
// Scrollable distances up to this size count as zero, which keeps them out of the divisions that
// turn an offset into a fraction.
const float EPSILON = std::numeric_limits<float>::epsilon();
// How far a pointer must travel on an axis before a press becomes a scroll.
const float SCROLL_START_THRESHOLD = 15.0f;

// Falls back to the default frustum distance both when the view has no template asset and when the
// asset yields no template.
float TemplateCameraDistance(const CVUSceneView& view)
{
    const CVUSharedPtr<CVUAssetViewTemplate>& asset = view.GetViewTemplate();
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset ? asset->GetTemplate() : CVUSharedPtr<CVUViewTemplate>();
    return viewTemplate ? viewTemplate->GetDefaultCameraDistance() : CVUPerspectiveCameraSceneNode::DEFAULT_FRUSTUM_DISTANCE;
}
}  // namespace

CVUScrollingView::CVUScrollingView()
    : m_pHorizontalController(new CVUScrollController()),
      m_pVerticalController(new CVUScrollController()),
      m_uRevealDuration(100),
      m_bScrollGestureStarted(false),
      m_PressPosition(0.0f),
      m_bPressed(false),
      m_bHorizontalScrollingEnabled(true),
      m_bVerticalScrollingEnabled(true),
      m_pCamera(nullptr)
{
    // With distances of zero no overpull takes place, whatever the rule, until a property or
    // setter supplies a distance.
    m_eOverpullRule[0] = m_eOverpullRule[1] = OVERPULL_RULE_IF_OVERFLOWING;
    m_fOverpullDistance[0] = m_fOverpullDistance[1] = 0.0f;
    m_bHadOverflow[0] = m_bHadOverflow[1] = false;
    // The controllers report movement to OnScrolled() from here on, before a camera exists, which
    // is why that method tests the camera for null.
    m_pHorizontalController->SetScrollListener(this);
    m_pVerticalController->SetScrollListener(this);
}

CVUScrollingView::~CVUScrollingView()
{
    // The controllers belong to this view and go with it. The camera is not deleted here, as
    // Init() made it a child node.
    delete m_pVerticalController;
    m_pVerticalController = nullptr;
    delete m_pHorizontalController;
    m_pHorizontalController = nullptr;
}

// ---- Initialisation -----------------------------------------------------------

bool CVUScrollingView::Init()
{
    EnableDefaultHitZone();
    SetClippingOn();
    if (!CVUSceneView::Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed base class init!");
        return false;
    }
    // This check has to run before the generated camera is added below, since it is meant to find
    // only a camera supplied from outside.
    CVUSceneNode* provided = FindActiveCamera();
    if (provided != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Camera (%s) found in scrolling view. You MUST NOT provide a camera, one will be "
               "generated",
               provided->GetName().GetData());
        abort();
    }
    const glm::vec3& size = GetSize();
    m_pCamera = CVUPerspectiveCameraSceneNode::BuildDefaultCamera(GetName() + CVUString("_ScrollingCamera"),
                                                                  TemplateCameraDistance(*this), size.x, size.y);
    if (GetSceneManager() != nullptr)
    {
        m_pCamera->SetSceneManager(GetSceneManager());
    }
    AddChild(m_pCamera, 0);
    m_pCamera->DrawBehindChildren(this);

    // The setters reached from here already compute overpull limits, but against a region not yet
    // measured. ConfigureScrollControllers() applies the limits again once the region is known, so
    // it has to come after both steps.
    ParseProperties();
    m_ScrollableRegion = CalculateScrollableRegion();
    // The overflow signals report changes from here on.
    StoreOverflow();
    // A false result means that a slot deleted the view during setup, so nothing after this point
    // may touch a member.
    if (!ConfigureScrollControllers() || !InitializeScrollPosition())
    {
        return false;
    }

    // Listening in the bubble phase lets descendants see an event before this view does. The
    // listeners are added last, so no gesture can reach controllers that have no range yet.
    AddEventListener(VU_ACTION_DOWN, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_UP, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_MOVE, this, EVENT_PHASE_BUBBLE);
    return true;
}

void CVUScrollingView::SetOverpullDistanceFromText(const CVUString& value, DIRECTION first, DIRECTION last)
{
    bool error = false;
    // Text that is not a number leaves the distance as it was, which is zero unless an earlier
    // property or call set it.
    const float distance = value.ToFloat(&error);
    if (error)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Non-numeric value for overpull (%s) - Defaulting to 0.0",
               value.GetData());
        return;
    }
    // The bounds are inclusive, so first and last are equal for a single-axis property. The loop
    // relies on horizontal being 0 and vertical 1, the same values that index the per-axis arrays.
    for (int d = first; d <= last; ++d)
    {
        d == DIRECTION_HORIZONTAL ? SetHorizontalOverpullDistance(distance) : SetVerticalOverpullDistance(distance);
    }
}

void CVUScrollingView::SetOverpullRuleFromText(const CVUString& value, DIRECTION first, DIRECTION last)
{
    // Compared exactly, case included.
    const bool always = value == CVUString("always");
    // Any other text leaves the present rule in force, including one set just before by the
    // property for both axes.
    if (!always && !(value == CVUString("if-overflowing")))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Unrecognized setting for overpull rule (%s) - Defaulting to 'if-overflowing'", value.GetData());
        return;
    }
    const OVERPULL_RULE rule = always ? OVERPULL_RULE_ALWAYS : OVERPULL_RULE_IF_OVERFLOWING;
    for (int d = first; d <= last; ++d)
    {
        d == DIRECTION_HORIZONTAL ? SetHorizontalOverpullRule(rule) : SetVerticalOverpullRule(rule);
    }
}

void CVUScrollingView::SetScrollingFromText(const CVUString& value, DIRECTION first, DIRECTION last)
{
    // Only the exact texts "true" and "false" are taken. Anything else keeps the flag as it is, so
    // a typing error cannot switch an axis off.
    const bool enabled = value == CVUString("true");
    if (!enabled && !(value == CVUString("false")))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Unrecognized setting for scroll (%s) - Defaulting to 'true'",
               value.GetData());
        return;
    }
    for (int d = first; d <= last; ++d)
    {
        d == DIRECTION_HORIZONTAL ? SetHorizontalScrollingEnabled(enabled) : SetVerticalScrollingEnabled(enabled);
    }
}

void CVUScrollingView::ParseProperties()
{
    typedef void (CVUScrollingView::*Reader)(const CVUString&, DIRECTION, DIRECTION);
    // The order of the rows matters: names for both axes come before those for a single axis, so
    // the specific one wins. With overpull at 30 and vertical-overpull at 10, both axes first get
    // 30 and then the vertical one drops to 10.
    static const struct
    {
        const char* name;
        Reader reader;
        DIRECTION first;
        DIRECTION last;
    } properties[] = {
        {"overpull", &CVUScrollingView::SetOverpullDistanceFromText, DIRECTION_HORIZONTAL, DIRECTION_VERTICAL},
        {"overpull-rule", &CVUScrollingView::SetOverpullRuleFromText, DIRECTION_HORIZONTAL, DIRECTION_VERTICAL},
        {"horizontal-overpull", &CVUScrollingView::SetOverpullDistanceFromText, DIRECTION_HORIZONTAL,
         DIRECTION_HORIZONTAL},
        {"horizontal-overpull-rule", &CVUScrollingView::SetOverpullRuleFromText, DIRECTION_HORIZONTAL,
         DIRECTION_HORIZONTAL},
        {"vertical-overpull", &CVUScrollingView::SetOverpullDistanceFromText, DIRECTION_VERTICAL, DIRECTION_VERTICAL},
        {"vertical-overpull-rule", &CVUScrollingView::SetOverpullRuleFromText, DIRECTION_VERTICAL,
         DIRECTION_VERTICAL},
        {"scroll", &CVUScrollingView::SetScrollingFromText, DIRECTION_HORIZONTAL, DIRECTION_VERTICAL},
        {"horizontal-scroll", &CVUScrollingView::SetScrollingFromText, DIRECTION_HORIZONTAL, DIRECTION_HORIZONTAL},
        {"vertical-scroll", &CVUScrollingView::SetScrollingFromText, DIRECTION_VERTICAL, DIRECTION_VERTICAL},
    };
    for (const auto& property : properties)
    {
        CVUString value;
        // A property that is not set is skipped, so the constructor's default or the value from an
        // earlier row stays.
        if (GetProperty(CVUString(property.name), &value))
        {
            (this->*property.reader)(value, property.first, property.last);
        }
    }
}

// ---- Settings -------------------------------------------------------------------

CVUScrollController* CVUScrollingView::Controller(DIRECTION direction) const
{
    // Every direction other than horizontal yields the vertical controller, so callers must rule
    // out an invalid direction themselves.
    return direction == DIRECTION_HORIZONTAL ? m_pHorizontalController : m_pVerticalController;
}

bool CVUScrollingView::IsEnabled(DIRECTION direction) const
{
    return direction == DIRECTION_HORIZONTAL ? m_bHorizontalScrollingEnabled : m_bVerticalScrollingEnabled;
}

void CVUScrollingView::SetHorizontalOverpullDistance(float distance)
{
    // The value is stored first because UpdateOverpull() reads it back through OverpullLimit().
    // Passing on whether the axis is moving lets the setting change in the middle of a drag
    // without stopping it. The other three overpull setters work the same way.
    m_fOverpullDistance[DIRECTION_HORIZONTAL] = distance;
    UpdateOverpull(DIRECTION_HORIZONTAL, Controller(DIRECTION_HORIZONTAL)->IsMoving());
}

void CVUScrollingView::SetVerticalOverpullDistance(float distance)
{
    m_fOverpullDistance[DIRECTION_VERTICAL] = distance;
    UpdateOverpull(DIRECTION_VERTICAL, Controller(DIRECTION_VERTICAL)->IsMoving());
}

void CVUScrollingView::SetHorizontalOverpullRule(OVERPULL_RULE rule)
{
    m_eOverpullRule[DIRECTION_HORIZONTAL] = rule;
    UpdateOverpull(DIRECTION_HORIZONTAL, Controller(DIRECTION_HORIZONTAL)->IsMoving());
}

void CVUScrollingView::SetVerticalOverpullRule(OVERPULL_RULE rule)
{
    m_eOverpullRule[DIRECTION_VERTICAL] = rule;
    UpdateOverpull(DIRECTION_VERTICAL, Controller(DIRECTION_VERTICAL)->IsMoving());
}

// ---- Region, ranges and overflow -----------------------------------------------

CVUAABB CVUScrollingView::CalculateContentSize() const
{
    CVUAABB content;
    bool any = false;
    glm::vec3 lo(0.0f);
    glm::vec3 hi(0.0f);
    for (unsigned int i = 0; i < GetChildCount(); ++i)
    {
        const CVUSceneNode* child = GetChild(i);
        // The camera is a child too, but it moves with the scrolling. Counting it would make the
        // content size depend on the scroll position. Hidden children add no room to scroll.
        if (child == nullptr || child == m_pCamera || !child->IsVisible())
        {
            continue;
        }
        CVUAABB box;
        // The box starts at the child's own origin, and its local transform carries it into this
        // view's coordinates. A child 100 wide that is shifted by 50 covers 50 to 150.
        box.SetCorners(glm::vec3(0.0f), child->GetSize());
        box.Transform(child->GetLocalTransform());
        // The first box replaces the zero start values instead of being merged with them.
        // Otherwise content from 50 to 150 would be measured as 0 to 150.
        lo = any ? glm::min(lo, box.GetTopLeft()) : box.GetTopLeft();
        hi = any ? glm::max(hi, box.GetBottomRight()) : box.GetBottomRight();
        any = true;
    }
    if (any)
    {
        content.SetCorners(lo, hi);
    }
    return content;
}

// Joins the view's rectangle with the content box, so the region is never smaller than the view
// and its top left is never positive. For a view 200 wide with children from -50 to 300, the
// region runs from -50 to 300 and is 350 wide.
CVUAABB CVUScrollingView::CalculateScrollableRegion() const
{
    glm::vec3 lo(0.0f);
    glm::vec3 hi = GetSize();
    const CVUAABB content = CalculateContentSize();
    // An empty content box is the default box at the origin, which the
    // view's own rectangle already covers.
    lo = glm::min(lo, content.GetTopLeft());
    hi = glm::max(hi, content.GetBottomRight());
    CVUAABB region;
    region.SetCorners(lo, hi);
    return region;
}

// Measures the stored region, not the children, so the region must be up to date. Content that
// fits by length can still overflow by position: in a view 200 wide, a child from -50 to 100 makes
// the region 250 wide. Content that ends exactly at the edge does not overflow.
bool CVUScrollingView::HasOverflow(DIRECTION direction) const
{
    switch (direction)
    {
        case DIRECTION_HORIZONTAL:
            return m_ScrollableRegion.GetWidth() > GetSize().x;
        case DIRECTION_VERTICAL:
            return m_ScrollableRegion.GetHeight() > GetSize().y;
        case DIRECTION_INVALID:
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: HasOverflow called with invalid direction");
            abort();
        default:
            return false;
    }
}

bool CVUScrollingView::ConfigureScrollControllers()
{
    // Each axis gets its range before its overpull. The chain stops at the first false, which
    // means the view is gone and the remaining calls would use a deleted object.
    return ConfigureScrollingRange(DIRECTION_HORIZONTAL, m_ScrollableRegion.GetWidth()) &&
           ConfigureOverpull(DIRECTION_HORIZONTAL, GetSize().x) &&
           ConfigureScrollingRange(DIRECTION_VERTICAL, m_ScrollableRegion.GetHeight()) &&
           ConfigureOverpull(DIRECTION_VERTICAL, GetSize().y);
}

bool CVUScrollingView::ConfigureScrollingRange(DIRECTION direction, float size)
{
    if (direction != DIRECTION_HORIZONTAL && direction != DIRECTION_VERTICAL)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: ConfigureScrollingRange called with invalid direction");
        abort();
    }
    CVUScrollController* controller = Controller(direction);
    CVUCourse::Watch watch(m_course);
    // Only the length changes. Keeping the data start leaves the content where it is on the
    // screen.
    controller->SetDataRange(controller->GetDataStart(), size);
    if (!watch.Lives())
    {
        return false;
    }
    // The position is reported although nothing was scrolled, because the same offset is another
    // fraction of a new range. In a view of 200, an offset of 50 is 0.5 of the way through a
    // region of 300 but 0.25 through one of 400.
    if (direction == DIRECTION_HORIZONTAL)
    {
        HorizontalPositionChanged.Emit(controller->GetPctPos());
    }
    else
    {
        VerticalPositionChanged.Emit(controller->GetPctPos());
    }
    return watch.Lives();
}

// Gives the distance the content may be pulled past either end. With a distance of 40 and the
// if-overflowing rule, content that fits gets 0 and longer content gets 40. The always rule gives
// 40 in both cases.
float CVUScrollingView::OverpullLimit(DIRECTION direction) const
{
    const bool applies = m_eOverpullRule[direction] == OVERPULL_RULE_ALWAYS || HasOverflow(direction);
    return applies ? m_fOverpullDistance[direction] : 0.0f;
}

// Sets the full rules for an axis: the visible span from 0 to the view's length and the same
// overpull at both ends. This ends a running motion, so UpdateOverpull() comes here only for an
// axis at rest. Returns false once the view is deleted.
bool CVUScrollingView::ConfigureOverpull(DIRECTION direction, float viewSize)
{
    const float overpull = OverpullLimit(direction);
    CVUCourse::Watch watch(m_course);
    Controller(direction)->SetMagnetRules(true, 0.0f, viewSize, overpull, overpull);
    return watch.Lives();
}

// The caller passes in whether the axis moves because the moment of asking matters.
// BoundingBoxesUpdated() reads it before changing the range, since a shrinking range can start a
// snap-back that would make an axis at rest look as if it were in motion.
bool CVUScrollingView::UpdateOverpull(DIRECTION direction, bool moving)
{
    if (!moving)
    {
        return ConfigureOverpull(direction, direction == DIRECTION_HORIZONTAL ? GetSize().x : GetSize().y);
    }
    // New rules would stop the motion where it is: a snap-back short of the
    // range, the content left past its edge.
    const float overpull = OverpullLimit(direction);
    CVUCourse::Watch watch(m_course);
    Controller(direction)->SetLimits(true, overpull, overpull);
    return watch.Lives();
}

// Compares with the stored flags but does not update them. After a true result the caller has to
// run StoreOverflow(), or the next check would report the same change again. After a false result
// the view is gone and nothing may be stored.
bool CVUScrollingView::CheckAndNotifyOverflowChanged()
{
    CVUCourse::Watch watch(m_course);
    const bool horizontal = HasOverflow(DIRECTION_HORIZONTAL);
    if (horizontal != m_bHadOverflow[DIRECTION_HORIZONTAL])
    {
        HorizontalOverflowChanged.Emit(horizontal);
        if (!watch.Lives())
        {
            return false;
        }
    }
    // Read only after the horizontal slots have run, so that a layout change they made is taken
    // into account.
    const bool vertical = HasOverflow(DIRECTION_VERTICAL);
    if (vertical != m_bHadOverflow[DIRECTION_VERTICAL])
    {
        VerticalOverflowChanged.Emit(vertical);
    }
    return watch.Lives();
}

void CVUScrollingView::StoreOverflow()
{
    m_bHadOverflow[DIRECTION_HORIZONTAL] = HasOverflow(DIRECTION_HORIZONTAL);
    m_bHadOverflow[DIRECTION_VERTICAL] = HasOverflow(DIRECTION_VERTICAL);
}

void CVUScrollingView::OffsetCameraByRegionTopLeft()
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    const glm::vec3& topLeft = m_ScrollableRegion.GetTopLeft();
    const glm::vec3& position = m_pCamera->GetPosition();
    // The offset is added to the present position, so this may run only once for each fresh
    // placement of the camera. A second call would shift it twice.
    m_pCamera->SetPosition(position.x + topLeft.x, position.y + topLeft.y, position.z);
}

bool CVUScrollingView::InitializeScrollPosition()
{
    // Data offsets count from the region's top left, so the camera goes there first and the moves
    // below bring the view's own origin back into sight. With a region from -50 to 300 and a view
    // of 200, the camera shifts by -50. The fraction is 50 / 150, and that move returns the camera
    // by 50 to where it started.
    OffsetCameraByRegionTopLeft();
    const glm::vec3 topLeft = m_ScrollableRegion.GetTopLeft();
    const float excessX = m_ScrollableRegion.GetWidth() - GetSize().x;
    const float excessY = m_ScrollableRegion.GetHeight() - GetSize().y;
    CVUCourse::Watch watch(m_course);
    // The fraction stays within 0 and 1, because the excess includes the part before the origin.
    // With no excess there is nothing to scroll and the division is skipped.
    ScrollAxis(m_pHorizontalController, std::fabs(excessX) <= EPSILON ? 0.0f : -topLeft.x / excessX, 0, nullptr);
    // A slot that scrolled the view elsewhere ends the setup early but still counts as success.
    // Only a deleted view gives false.
    if (!watch.Holds())
    {
        return watch.Lives();
    }
    ScrollAxis(m_pVerticalController, std::fabs(excessY) <= EPSILON ? 0.0f : -topLeft.y / excessY, 0, nullptr);
    return watch.Lives();
}

bool CVUScrollingView::RecalculateScrollableRegion()
{
    const CVUAABB region = CalculateScrollableRegion();
    // An unchanged region returns false, which spares BoundingBoxesUpdated() from setting the
    // ranges and emitting the position signals again on every layout pass.
    if (region.GetTopLeft() == m_ScrollableRegion.GetTopLeft() &&
        region.GetBottomRight() == m_ScrollableRegion.GetBottomRight())
    {
        return false;
    }
    m_ScrollableRegion = region;
    return true;
}

void CVUScrollingView::BoundingBoxesUpdated()
{
    CVUSceneView::BoundingBoxesUpdated();
    // Until Init() has built the camera, the region and controllers are not set up, so there is
    // nothing to adjust.
    if (m_pCamera == nullptr)
    {
        return;
    }
    if (!RecalculateScrollableRegion())
    {
        return;
    }
    // An axis being dragged, flung or snapped back keeps its motion: its
    // controller takes the new range and overpull limits as it goes, the
    // content stays under the pointer, and the release or the running
    // animation ends within the new range. Only an axis at rest is moved.
    const bool moving[2] = {m_pHorizontalController->IsMoving(), m_pVerticalController->IsMoving()};
    if (!ConfigureScrollingRange(DIRECTION_HORIZONTAL, m_ScrollableRegion.GetWidth()) ||
        !ConfigureScrollingRange(DIRECTION_VERTICAL, m_ScrollableRegion.GetHeight()) ||
        !CheckAndNotifyOverflowChanged())
    {
        return;
    }
    // Stored only after both overflow signals are out and before the overpull is updated, whose
    // slots may delete the view.
    StoreOverflow();
    if (!UpdateOverpull(DIRECTION_HORIZONTAL, moving[DIRECTION_HORIZONTAL]) ||
        !UpdateOverpull(DIRECTION_VERTICAL, moving[DIRECTION_VERTICAL]))
    {
        return;
    }
    // Content at rest that shrank below the scrolled position would leave the
    // view scrolled past its end: the controller's own snap-back, started as
    // its range shrank, was stopped by the new overpull rules. The view moves
    // back within the range at once. A move's slots may delete the view.
    CVUCourse::Watch watch(m_course);
    // Lives() is enough here. Even if a slot of the first axis scrolled the view, the second axis
    // still has to come back within its range.
    for (int d = DIRECTION_HORIZONTAL; d <= DIRECTION_VERTICAL && watch.Lives(); ++d)
    {
        if (!moving[d])
        {
            SnapBackAtOnce(Controller(static_cast<DIRECTION>(d)));
        }
    }
}

void CVUScrollingView::SnapBackAtOnce(CVUScrollController* controller)
{
    // The offset is zero while the position lies within the range, and then no move is made. If a
    // region shrinks from 400 to 300 under a view of 200 scrolled to its end, the data start is
    // -200 but may be no lower than -100, so the content moves by 100.
    const float offset = controller->CalculateSnapBackOffset();
    if (offset != 0.0f)
    {
        controller->MoveBy(offset, 0.0f, false);
    }
}

void CVUScrollingView::SizeChanged()
{
    CVUSceneView::SizeChanged();
    if (m_pCamera == nullptr)
    {
        return;
    }
    // Read before anything is reconfigured, as these offsets are needed to put the camera back
    // where the content was scrolled to.
    const float horizontalStart = m_pHorizontalController->GetDataStart();
    const float verticalStart = m_pVerticalController->GetDataStart();
    const glm::vec3& size = GetSize();
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(m_pCamera, TemplateCameraDistance(*this), size.x, size.y);
    const glm::vec3& position = m_pCamera->GetPosition();
    // This builds on ConfigurePerspective() having placed the camera for an unscrolled view. A
    // data start of -50 moves it on by 50, and the region's top left, from which data offsets
    // count, is added after that.
    m_pCamera->SetPosition(position.x - horizontalStart, position.y - verticalStart, position.z);
    OffsetCameraByRegionTopLeft();
    // The region covers the view itself: a view grown past its content or
    // shrunk below it scrolls over the new extent, and its overflow is
    // reported against it, not against the old size.
    if (RecalculateScrollableRegion() &&
        (!ConfigureScrollingRange(DIRECTION_HORIZONTAL, m_ScrollableRegion.GetWidth()) ||
         !ConfigureScrollingRange(DIRECTION_VERTICAL, m_ScrollableRegion.GetHeight())))
    {
        return;
    }
    // Needed even if the region stayed the same, since the rules contain the view's length. They
    // are set whether or not an axis is moving, so a resize ends a running motion, and the moves
    // below bring the position back within the range.
    if (!ConfigureOverpull(DIRECTION_HORIZONTAL, size.x) || !ConfigureOverpull(DIRECTION_VERTICAL, size.y))
    {
        return;
    }
    // The moves report to slots that may delete the view.
    CVUCourse::Watch watch(m_course);
    m_pHorizontalController->MoveBy(m_pHorizontalController->CalculateSnapBackOffset(), 0.0f, false);
    if (!watch.Lives())
    {
        return;
    }
    m_pVerticalController->MoveBy(m_pVerticalController->CalculateSnapBackOffset(), 0.0f, false);
    // Overflow is reported last, so its slots find the ranges, limits and positions already
    // settled for the new size.
    if (watch.Lives() && CheckAndNotifyOverflowChanged())
    {
        StoreOverflow();
    }
}

void CVUScrollingView::ChildAdded(CVUSceneNode* child)
{
    CVUSceneView::ChildAdded(child);
    // A new child can upset the drawing order, so the camera is put behind the children again.
    // Children added before Init() arrive while there is no camera.
    if (m_pCamera != nullptr)
    {
        m_pCamera->DrawBehindChildren(this);
    }
}

// ---- Scrolling ------------------------------------------------------------------

void CVUScrollingView::ScrollAxis(CVUScrollController* controller, float fraction, VU_UINT32 durationMs,
                                  CVUTimeInterpolator* interpolator)
{
    // A duration of zero jumps at once and ignores the interpolator. The fraction is passed on as
    // it comes, without being clamped here.
    if (durationMs != 0)
    {
        controller->MoveToPercentageAnimate(fraction, durationMs, interpolator);
    }
    else
    {
        controller->MoveToPercentage(fraction);
    }
}

void CVUScrollingView::ScrollToHorizontalPosition(float fraction, VU_UINT32 durationMs,
                                                  CVUTimeInterpolator* interpolator)
{
    // Marks a newer command, so a watch taken further up the call stack no longer holds. If a slot
    // calls this during a drag step, that step leaves its other axis alone. The enable flags are
    // not tested: they hold back gestures, reveals and stops, not scrolling requested by a call.
    m_course.Change();
    ScrollAxis(m_pHorizontalController, fraction, durationMs, interpolator);
}

void CVUScrollingView::ScrollToVerticalPosition(float fraction, VU_UINT32 durationMs,
                                                CVUTimeInterpolator* interpolator)
{
    m_course.Change();
    ScrollAxis(m_pVerticalController, fraction, durationMs, interpolator);
}

void CVUScrollingView::ScrollToPosition(const glm::vec2& fractions, VU_UINT32 durationMs,
                                        CVUTimeInterpolator* interpolator)
{
    // A slot of the first axis's move may delete the view or scroll it
    // elsewhere: the second axis is then left alone.
    m_course.Change();
    // Taken after Change(), because this call's own change would otherwise break the watch and the
    // vertical axis would never move.
    CVUCourse::Watch watch(m_course);
    ScrollAxis(m_pHorizontalController, fractions.x, durationMs, interpolator);
    if (watch.Holds())
    {
        ScrollAxis(m_pVerticalController, fractions.y, durationMs, interpolator);
    }
}

float CVUScrollingView::GetHorizontalPosition() const
{
    return m_pHorizontalController->GetPctPos();
}

float CVUScrollingView::GetVerticalPosition() const
{
    return m_pVerticalController->GetPctPos();
}

void CVUScrollingView::StopScrolling()
{
    // A stop completes a snap-back, whose slots may delete the view.
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    if (m_bHorizontalScrollingEnabled)
    {
        m_pHorizontalController->StopScrolling();
    }
    if (watch.Holds() && m_bVerticalScrollingEnabled)
    {
        m_pVerticalController->StopScrolling();
    }
}

void CVUScrollingView::StopHorizontalScrolling()
{
    m_course.Change();
    if (m_bHorizontalScrollingEnabled)
    {
        m_pHorizontalController->StopScrolling();
    }
}

void CVUScrollingView::StopVerticalScrolling()
{
    m_course.Change();
    if (m_bVerticalScrollingEnabled)
    {
        m_pVerticalController->StopScrolling();
    }
}

// Turns controller movement into what is seen on the screen. The camera goes against the content:
// a delta of -10 moves the camera by +10, so the content appears to shift by -10. The signal comes
// last in each branch because a slot may delete the view, after which no member may be read.
void CVUScrollingView::OnScrolled(CVUScrollController* controller, VU_SCROLLED_INFO info)
{
    if (controller == m_pHorizontalController)
    {
        if (m_pCamera != nullptr)
        {
            m_pCamera->SetPositionX(m_pCamera->GetPosition().x - info.delta);
        }
        HorizontalPositionChanged.Emit(controller->GetPctPos());
    }
    else if (controller == m_pVerticalController)
    {
        if (m_pCamera != nullptr)
        {
            m_pCamera->SetPositionY(m_pCamera->GetPosition().y - info.delta);
        }
        VerticalPositionChanged.Emit(controller->GetPctPos());
    }
}

// ---- Pointer handling -------------------------------------------------------------

bool CVUScrollingView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& /*dispatcher*/, CVUEvent* event)
{
    if (event == nullptr || !event->IsActionEvent())
    {
        return false;
    }
    // The cast is valid only because events that are not action events were turned away above.
    CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
    CVUSceneManager* manager = GetSceneManager();
    if (manager != nullptr)
    {
        // A descendant that holds the pointer handles its own events.
        CVUSceneNode* capture = manager->GetPointerCaptureNode(action->GetPointerId());
        if (capture != nullptr && capture != this && IsAncestorOf(capture))
        {
            return false;
        }
    }
    // With both axes off the view takes no part in pointer handling: the event is left unhandled
    // and neither Pressed nor Released is emitted.
    if (!m_bHorizontalScrollingEnabled && !m_bVerticalScrollingEnabled)
    {
        return false;
    }
    const VU_EVENT_TYPE type = event->GetType();
    if (type == VU_ACTION_DOWN || type == VU_ACTION_UP)
    {
        // A slot may delete this view; the gesture then ends with it.
        CVUCourse::Watch watch(m_course);
        if (type == VU_ACTION_DOWN)
        {
            Pressed.Emit();
        }
        else
        {
            Released.Emit();
        }
        if (!watch.Lives())
        {
            return true;
        }
    }
    // Runs after Pressed or Released, so their slots still see the gesture state from before this
    // event.
    const bool interpreted = InterpretEventForScroll(action);
    return type == VU_ACTION_DOWN || type == VU_ACTION_UP || interpreted;
}

// Tracks a press in three stages. Down records where it began, moves are measured from that point
// until one axis passes the threshold, and later moves go straight to the controllers until the
// release ends the gesture.
bool CVUScrollingView::InterpretEventForScroll(CVUActionEvent* event)
{
    const glm::vec3& position = event->GetLocalPosition();
    const VU_UINT64 time = event->GetTimestamp();
    const VU_UINT8 pointer = event->GetPointerId();
    switch (event->GetType())
    {
        case VU_ACTION_DOWN:
            m_bPressed = true;
            m_PressPosition = position;
            return true;
        case VU_ACTION_UP:
        {
            m_bPressed = false;
            CVUCourse::Watch watch(m_course);
            // Called for a plain tap as well, so the controllers can receive an end without a
            // start.
            ScrollEnd(position, time, pointer);
            if (watch.Lives())
            {
                m_bScrollGestureStarted = false;
            }
            return true;
        }
        case VU_ACTION_MOVE:
        {
            // A move without a press, such as a hovering pointer, never scrolls.
            if (!m_bPressed)
            {
                return true;
            }
            if (m_bScrollGestureStarted)
            {
                ScrollMove(position, time, pointer);
                return true;
            }
            // Distances count from the press, not from the last move, so a slow drag made of small
            // steps reaches the threshold too.
            const float deltas[2] = {position.x - m_PressPosition.x, position.y - m_PressPosition.y};
            bool start = false;
            for (int d = DIRECTION_HORIZONTAL; d <= DIRECTION_VERTICAL; ++d)
            {
                const DIRECTION direction = static_cast<DIRECTION>(d);
                const bool overflow = HasOverflow(direction);
                const float pct = Controller(direction)->GetPctPos();
                // A positive delta pulls the content towards its start, which leads nowhere when
                // the view is already there, and a negative one does the same at the end. A margin
                // of one percent counts as being at the edge. Content that fits is at both edges
                // at once.
                const bool atStart = (pct <= 0.01f || !overflow) && deltas[d] > 0.0f;
                const bool atEnd = (pct >= 0.99f || !overflow) && deltas[d] < 0.0f;
                // Overpull lets a drag begin at an edge. With content that overflows, a position
                // of 0 and a delta of +20, a distance of 40 starts the gesture and a distance of 0
                // does not.
                const bool overpullAllowed =
                    (m_eOverpullRule[d] == OVERPULL_RULE_ALWAYS || overflow) && m_fOverpullDistance[d] > 0.0f;
                // Each axis is measured by itself and must exceed the threshold: a diagonal drag
                // of 12 by 12 does not start a scroll, nor does exactly 15 on one axis.
                if (IsEnabled(direction) && std::fabs(deltas[d]) > SCROLL_START_THRESHOLD &&
                    ((!atStart && !atEnd) || overpullAllowed))
                {
                    // One axis is enough to start the gesture, which then drives every enabled
                    // axis.
                    start = true;
                }
            }
            if (start)
            {
                // Set before the controllers run, since their slots may delete the view.
                m_bScrollGestureStarted = true;
                CVUCourse::Watch watch(m_course);
                // Start and first move both use the current position, not that of the press, so
                // the distance spent on reaching the threshold is not scrolled in one jump.
                ScrollStart(position, time, pointer);
                if (watch.Holds())
                {
                    ScrollMove(position, time, pointer);
                }
            }
            return true;
        }
        case VU_ACTION_OUT:
        case VU_ACTION_LEAVE:
            if (m_bScrollGestureStarted)
            {
                ScrollEnd(position, time, pointer);
            }
            return true;
        default:
            return false;
    }
}

// Sends one gesture step to each enabled axis, x to the horizontal controller and y to the
// vertical one. Start, move and end share this path, so all three treat the axes and the slots
// alike.
bool CVUScrollingView::FeedGesture(void (CVUScrollController::*step)(float, VU_UINT64), const glm::vec3& position,
                                   VU_UINT64 time)
{
    // The moves report to slots that may delete the view or scroll or stop
    // it: the other axis is then left alone.
    CVUCourse::Watch watch(m_course);
    if (m_bHorizontalScrollingEnabled)
    {
        (m_pHorizontalController->*step)(position.x, time);
        if (!watch.Holds())
        {
            return false;
        }
    }
    if (m_bVerticalScrollingEnabled)
    {
        (m_pVerticalController->*step)(position.y, time);
    }
    return watch.Holds();
}

void CVUScrollingView::ScrollStart(const glm::vec3& position, VU_UINT64 time, VU_UINT8 /*pointer*/)
{
    FeedGesture(&CVUScrollController::GestureStart, position, time);
}

void CVUScrollingView::ScrollMove(const glm::vec3& position, VU_UINT64 time, VU_UINT8 pointer)
{
    // Capture keeps the events coming when the pointer leaves the view during a drag. It is
    // requested before the step is fed, because a slot run by that step may delete the view.
    StartCapturePointerEvents(pointer);
    FeedGesture(&CVUScrollController::GestureMove, position, time);
}

void CVUScrollingView::ScrollEnd(const glm::vec3& position, VU_UINT64 time, VU_UINT8 pointer)
{
    // The pointer is released first for the same reason: after the last step the view may no
    // longer exist.
    StopCapturePointerEvents(pointer);
    FeedGesture(&CVUScrollController::GestureEnd, position, time);
}

// ---- Focus ------------------------------------------------------------------------

void CVUScrollingView::FocusGainedInDescendants()
{
    // Focus inside the content can land on something scrolled out of sight, so the view follows it
    // with a short animation.
    RevealItem(GetViewWithFocus(), m_uRevealDuration, &CVUTimeInterpolators::QuadEaseOut);
}

void CVUScrollingView::FocusChangedInDescendants()
{
    RevealItem(GetViewWithFocus(), m_uRevealDuration, &CVUTimeInterpolators::QuadEaseOut);
}

void CVUScrollingView::RevealItem(CVUSceneNode* node, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator)
{
    if (node == nullptr || (!m_bHorizontalScrollingEnabled && !m_bVerticalScrollingEnabled))
    {
        return;
    }
    CVUSceneNode* child = nullptr;
    for (unsigned int i = 0; i < GetDrawChildCount() && child == nullptr; ++i)
    {
        CVUSceneNode* candidate = GetDrawChild(i);
        // Looks for the direct child that is the node or contains it. The whole child is brought
        // into view, not just the node: for a focused button inside a row, the row's box counts.
        if (candidate != nullptr && (candidate == node || candidate->IsAncestorOf(node)))
        {
            child = candidate;
        }
    }
    // The node is not below this view, so there is nothing to reveal.
    if (child == nullptr)
    {
        return;
    }
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), child->GetSize());
    box.Transform(child->GetLocalTransform());
    const glm::vec3& topLeft = box.GetTopLeft();
    const glm::vec3& bottomRight = box.GetBottomRight();
    const glm::vec3& size = GetSize();

    // One axis: the fraction that brings the child's near edge (or, when it
    // lies past the far edge, as much of it as fits) into the visible span.
    // When the content is no longer than the view (overpull lets it scroll
    // all the same) there is no fraction to compute and the axis is left.
    struct Axis
    {
        bool enabled;
        CVUScrollController* controller;
        float nearEdge;
        float farEdge;
        float viewLength;
    };
    const Axis axes[2] = {
        {m_bHorizontalScrollingEnabled, m_pHorizontalController, topLeft.x, bottomRight.x, size.x},
        {m_bVerticalScrollingEnabled, m_pVerticalController, topLeft.y, bottomRight.y, size.y},
    };
    // A slot of the first axis's move may delete the view or scroll it
    // elsewhere: the second axis is then left alone.
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    for (int d = DIRECTION_HORIZONTAL; d <= DIRECTION_VERTICAL && watch.Holds(); ++d)
    {
        const Axis& axis = axes[d];
        if (!axis.enabled)
        {
            continue;
        }
        float dataStart = 0.0f;
        float dataSize = 0.0f;
        axis.controller->GetDataRange(&dataStart, &dataSize);
        // The data start is the scroll offset with its sign turned: at -100 the view shows 100 up
        // to 100 plus its length.
        const float visibleStart = -dataStart;
        const float denominator = dataSize - axis.viewLength;
        float target;
        if (axis.nearEdge < visibleStart)
        {
            target = axis.nearEdge;
        }
        else if (axis.farEdge > visibleStart + axis.viewLength)
        {
            // Aligns the far edges, unless the child is longer than the view. In a view of 200
            // showing 0 to 200, a child from 250 to 400 gives min(200, 250) = 200, which is 0.5 in
            // a range of 600. A child from 250 to 550 gives min(350, 250) = 250, so its beginning
            // is shown.
            target = std::min(axis.farEdge - axis.viewLength, axis.nearEdge);
        }
        else
        {
            // A child that is already fully visible causes no movement.
            continue;
        }
        // Written as a negated comparison so that a denominator that is not a number is skipped
        // too.
        if (!(denominator > EPSILON))
        {
            continue;
        }
        ScrollAxis(axis.controller, target / denominator, durationMs, interpolator);
    }
}

bool CVUScrollingView::RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region)
{
    // Chooses among the descendants by direction and by the region the focus comes from. If none
    // qualifies, the result is false and the focus is not moved here.
    CVUSceneView* next =
        CVUFocus::FindNextFocusInRegion(this, region, direction, CVUFocus::GetScreenSpaceFocusRegion(this));
    if (next == nullptr)
    {
        return false;
    }
    // Direction and region have done their work in the choice of the target, so it is asked for
    // focus with a plain forward request and an empty box.
    next->RequestFocus(FOCUS_FORWARD, CVUAABB());
    return true;
}

CVUSceneView* CVUScrollingView::FindNextFocusInDescendants(const CVUSceneView* from, FOCUS_DIRECTION direction) const
{
    if (from == nullptr)
    {
        return nullptr;
    }
    // The search starts from the screen area of the given view. Without such a view there is no
    // starting point, hence the null result above.
    return CVUFocus::FindNextFocus(this, CVUFocus::GetScreenSpaceFocusRegion(from), direction);
}
