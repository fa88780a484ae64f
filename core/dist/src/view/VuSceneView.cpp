/*
 * Implements the view that ties a part of the scene tree to a template. BuildFromTemplate creates
 * the children, then Init looks up timelines, attaches the layout and clipping named by properties
 * and ends with OnInit. Timelines are built on demand and cached in m_Timelines; the in and out
 * timelines drive m_bInAnimatedPosition, which chooses how the layout positions children. Focus
 * search goes from explicit links to focus handlers to screen regions. Anchor children found by
 * name are moved when the size changes and rescaled when the world scale does.
 */
#include "view/VuSceneView.h"

#include "utility/VuMath.h"

#include <cmath>
#include <cstdlib>

#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "asset/VuAssetTimelineSource.h"
#include "event/VuEvent.h"
#include "import/VuViewTemplate.h"
#include "layout/VuLayout.h"
#include "player/VuPlayerPreviewThumbnailView.h"
#include "player/VuVideoSurfaceView.h"
#include <glm/gtc/constants.hpp>

#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "screen/VuScreenView.h"
#include "view/VuActivityIndicatorView.h"
#include "view/VuDrawerView.h"
#include "view/VuGridLayoutView.h"
#include "view/VuImageView.h"
#include "view/VuListView.h"
#include "view/VuPageIndicatorView.h"
#include "view/VuPopupView.h"
#include "view/VuProgressBarView.h"
#include "view/VuPushButtonView.h"
#include "view/VuRadioGroupView.h"
#include "view/VuScrollBarView.h"
#include "view/VuScrollingTextView.h"
#include "view/VuScrollingView.h"
#include "view/VuStackView.h"
#include "view/VuPasswordTextEditView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"

VU_DEFINE_RTTI(CVUSceneView);

namespace
{
const char* const LOG_TAG = "CVUSceneView";

const std::vector<CVUString>& NoNames()
{
    static const std::vector<CVUString> s_empty;
    return s_empty;
}

// Stops the process for the invalid direction (and anything past it).
void CheckDirection(CVUSceneView::FOCUS_DIRECTION direction)
{
    if (direction < CVUSceneView::FOCUS_UP || direction >= CVUSceneView::FOCUS_INVALID)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Invalid focus direction specified");
        abort();
    }
}

// Whether the view may take the focus now: it or its descendants are
// focusable, it is on screen and it belongs to a staged scene.
bool CanViewTakeFocus(const CVUSceneView* view)
{
    return view != nullptr && (view->IsFocusable() || view->HandlesFocusInDescendants()) &&
           view->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON && view->IsTrulyVisible() &&
           view->GetSceneManager() != nullptr && view->GetSceneManager()->IsReachable(view);
}
}  // namespace

// m_bInAnimatedPosition starts true, so a view without an "In" timeline counts as being in its
// place and its layout positions children directly.
CVUSceneView::CVUSceneView()
    : m_pClippingAreaNode(nullptr), m_bResponsiveLayoutEnabled(true), m_pFocusInTimeline(nullptr),
      m_pFocusOutTimeline(nullptr), m_pViewTemplate(), m_bSceneTreeBuilt(false), m_pLayout(nullptr),
      m_bInAnimatedPosition(true), m_pInTimeline(nullptr), m_pOutTimeline(nullptr), m_bFocusable(false)
{
    // GetFocusHandler relies on this type to cast a node to a view without a dynamic cast.
    m_uNodeType = VU_SCENE_NODE_TYPE_VIEW;
}

CVUSceneView::~CVUSceneView()
{
    // The map owns the timelines. The in, out and focus pointers that Init sets refer to the same
    // objects, so they are only cleared; deleting them too would free them twice.
    for (std::map<CVUString, CVUTimeline*>::iterator it = m_Timelines.begin(); it != m_Timelines.end(); ++it)
    {
        delete it->second;
    }
    m_Timelines.clear();
    m_pInTimeline = nullptr;
    m_pOutTimeline = nullptr;
    m_pFocusInTimeline = nullptr;
    m_pFocusOutTimeline = nullptr;
    delete m_pLayout;
    m_pLayout = nullptr;
}

void CVUSceneView::RegisterAllViews()
{
    // The view classes a layout may name, in their fixed order; each control
    // adds its line here when it exists. The scene view itself is not listed:
    // its own registration lives in this file.
    CVUDrawerView::GetClassTypeInfo().RegisterWithLinker();
    CVUPushButtonView::GetClassTypeInfo().RegisterWithLinker();
    CVUToggleButtonView::GetClassTypeInfo().RegisterWithLinker();
    CVUListView::GetClassTypeInfo().RegisterWithLinker();
    CVUTextEditView::GetClassTypeInfo().RegisterWithLinker();
    CVURadioGroupView::GetClassTypeInfo().RegisterWithLinker();
    CVUProgressBarView::GetClassTypeInfo().RegisterWithLinker();
    CVUScrollBarView::GetClassTypeInfo().RegisterWithLinker();
    CVUPasswordTextEditView::GetClassTypeInfo().RegisterWithLinker();
    CVUImageView::GetClassTypeInfo().RegisterWithLinker();
    CVUPageIndicatorView::GetClassTypeInfo().RegisterWithLinker();
    CVUGridLayoutView::GetClassTypeInfo().RegisterWithLinker();
    CVUPopupView::GetClassTypeInfo().RegisterWithLinker();
    CVUScrollingTextView::GetClassTypeInfo().RegisterWithLinker();
    CVUScrollingView::GetClassTypeInfo().RegisterWithLinker();
    CVUStackView::GetClassTypeInfo().RegisterWithLinker();
    CVUScreenView::GetClassTypeInfo().RegisterWithLinker();
    CVUActivityIndicatorView::GetClassTypeInfo().RegisterWithLinker();
    CVUVideoSurfaceView::GetClassTypeInfo().RegisterWithLinker();
    CVUPlayerPreviewThumbnailView::GetClassTypeInfo().RegisterWithLinker();
}

// ---- Building and initialising ------------------------------------------------

bool CVUSceneView::BuildFromTemplate(CVUSceneManager* sceneManager, const CVUSharedPtr<CVUAssetViewTemplate>& asset)
{
    // A view is built once: a second call after success stops the process, as does a null asset. A
    // tree that fails to build only returns false and leaves the flag unset, which Init then
    // treats as not built.
    if (m_bSceneTreeBuilt)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: scene tree already built from the template");
        abort();
    }
    if (!asset)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Asset View Template is NULL");
        abort();
    }
    m_pSceneManager = sceneManager;
    m_pViewTemplate = asset;
    EnableEvents(true);
    // A template that cannot be read (its file became unreadable after the
    // asset was registered) fails like a tree that cannot be built.
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset->GetTemplate();
    if (viewTemplate)
    {
        // Written directly: no size notification, mesh resize or layout request.
        m_Size = glm::vec3(viewTemplate->GetWidth(), viewTemplate->GetHeight(), 0.1f);
    }
    if (!viewTemplate || !viewTemplate->BuildTree(this))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "BuildTree - BuildTree failed");
        return false;
    }
    m_bSceneTreeBuilt = true;
    return true;
}

// Needs BuildFromTemplate to have run. The base comes first and OnInit last, so a subclass hook
// finds timelines, layout, clipping and camera viewport in place. It returns false when the base
// fails, the layout class is unknown or OnInit refuses.
bool CVUSceneView::Init()
{
    if (!CVUSceneNode::Init())
    {
        return false;
    }
    // A view marked m_bLeftEmpty is the one exception to building first: it logs and goes on,
    // while another unbuilt view stops the process.
    if (!m_bSceneTreeBuilt && m_bLeftEmpty)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "View [%s] has no composition and stays empty", GetName().GetData());
    }
    else if (!m_bSceneTreeBuilt)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Call BuildFromTemplate prior to calling Init()");
        abort();
    }
    m_pFocusInTimeline = GetTimeline(CVUMarkerData::MARKER_FOCUS_IN);
    m_pFocusOutTimeline = GetTimeline(CVUMarkerData::MARKER_FOCUS_OUT);
    AddEventListener(VU_FOCUS_IN, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_FOCUS_OUT, this, EVENT_PHASE_BUBBLE);

    SetInTimeline(GetTimeline(CVUString("In")));
    SetOutTimeline(GetTimeline(CVUString("Out")));
    if (m_pInTimeline != nullptr)
    {
        // The view stands where its entrance begins.
        m_pInTimeline->SeekToPercentage(0.0f);
        // Cleared before the layout is attached below, because SetLayout reads the flag: a view
        // still waiting for its entrance gets timeline positioning instead of direct.
        m_bInAnimatedPosition = false;
    }

    CVUString value;
    if (GetProperty("layout", &value))
    {
        // The property holds a class name that the type system turns into an object. Once
        // SetLayout has it, the view owns it and deletes it on replacement or in the destructor.
        CVULayout* layout = VuRTTINew<CVULayout>(value);
        if (layout == nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not locate layout class with name %s", value.GetData());
            return false;
        }
        SetLayout(layout);
    }
    if (GetProperty("clip", &value))
    {
        if (value.ToBool())
        {
            // UpdateClipping takes its box from a mesh, so a view without one first gets a quad of
            // its own size to clip by.
            if (!m_pMesh)
            {
                EnableDefaultHitZone();
            }
            SetClippingOn();
        }
        else
        {
            SetClippingOff();
        }
    }
    // BuildFromTemplate writes the size without a SizeChanged call, so the camera viewport has to
    // be set here.
    UpdateCameraViewport();
    return OnInit();
}

const CVUSceneView::ASSET_REQUIREMENT* CVUSceneView::GetAssetRequirements(unsigned int* count)
{
    if (count != nullptr)
    {
        *count = 0;
    }
    return nullptr;
}

const std::vector<CVUString>& CVUSceneView::GetChildTemplateNames() const
{
    if (!m_pViewTemplate)
    {
        return NoNames();
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = m_pViewTemplate->GetTemplate();
    return viewTemplate ? viewTemplate->GetChildTemplateNames() : NoNames();
}

// A property found on the node wins over the template's, so one instance can differ from its
// template; the template is asked only when the node has no such name.
bool CVUSceneView::GetProperty(const CVUString& name, CVUString* value) const
{
    if (CVUSceneNode::GetProperty(name, value))
    {
        return true;
    }
    if (!m_pViewTemplate)
    {
        return false;
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = m_pViewTemplate->GetTemplate();
    return viewTemplate && viewTemplate->GetProperty(name, value);
}

// ---- Timelines ----------------------------------------------------------------

CVUAbstractTimeline* CVUSceneView::GetTimeline(const CVUString& markerName)
{
    // Each marker gets one timeline per view, so repeated calls return the same object with its
    // connected slots. A failed lookup is not remembered, and the next call asks the template
    // again.
    std::map<CVUString, CVUTimeline*>::const_iterator it = m_Timelines.find(markerName);
    if (it != m_Timelines.end())
    {
        return it->second;
    }
    if (!m_pViewTemplate)
    {
        return nullptr;
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = m_pViewTemplate->GetTemplate();
    CVUTimeline* timeline = viewTemplate ? viewTemplate->BuildTimeline(this, markerName) : nullptr;
    if (timeline != nullptr)
    {
        m_Timelines[markerName] = timeline;
    }
    return timeline;
}

CVUAbstractTimeline* CVUSceneView::GetTimeline(CVUMarkerData::MARKER_ID id)
{
    CVUString name;
    if (id == CVUMarkerData::MARKER_NONE || !CVUMarkerData::GetStringFromID(id, &name))
    {
        return nullptr;
    }
    return GetTimeline(name);
}

// Keeps m_bInAnimatedPosition in step with the entrance: a forward finish means the view has
// arrived, a start means it is leaving its place. The old timeline is disconnected first so that
// it can no longer change the flag, and setting the same one again returns early, which avoids
// connecting twice.
void CVUSceneView::SetInTimeline(CVUAbstractTimeline* timeline)
{
    if (timeline == m_pInTimeline)
    {
        return;
    }
    if (m_pInTimeline != nullptr)
    {
        m_pInTimeline->CompletedForwardEvent.Disconnect(*this, &CVUSceneView::OnViewIsInAnimatedPosition);
        m_pInTimeline->StartedEvent.Disconnect(*this, &CVUSceneView::OnViewIsGoingOutOfAnimatedPosition);
    }
    m_pInTimeline = timeline;
    if (timeline != nullptr)
    {
        timeline->SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE, CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE);
        timeline->CompletedForwardEvent.Connect(*this, &CVUSceneView::OnViewIsInAnimatedPosition);
        timeline->StartedEvent.Connect(*this, &CVUSceneView::OnViewIsGoingOutOfAnimatedPosition);
    }
}

// Mirrors SetInTimeline for the exit: the view is back in place when this timeline completes in
// reverse, not forward, and the two frame modes are swapped.
void CVUSceneView::SetOutTimeline(CVUAbstractTimeline* timeline)
{
    if (timeline == m_pOutTimeline)
    {
        return;
    }
    if (m_pOutTimeline != nullptr)
    {
        m_pOutTimeline->StartedEvent.Disconnect(*this, &CVUSceneView::OnViewIsGoingOutOfAnimatedPosition);
        m_pOutTimeline->CompletedReverseEvent.Disconnect(*this, &CVUSceneView::OnViewIsInAnimatedPosition);
    }
    m_pOutTimeline = timeline;
    if (timeline != nullptr)
    {
        timeline->SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE, CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE);
        timeline->StartedEvent.Connect(*this, &CVUSceneView::OnViewIsGoingOutOfAnimatedPosition);
        timeline->CompletedReverseEvent.Connect(*this, &CVUSceneView::OnViewIsInAnimatedPosition);
    }
}

// Builds a new timeline on each call and does not put it in m_Timelines, so the destructor will
// not delete it and GetTimeline will not return it. With FETCH_OPTIONAL the result is true even
// when out is null, so callers must test out itself.
bool CVUSceneView::FindMarker(CVUTimeline*& out, const CVUString& markerName, FETCH_TYPE fetchType,
                              const CVUString& tag)
{
    out = nullptr;
    if (m_pViewTemplate)
    {
        CVUSharedPtr<CVUViewTemplate> viewTemplate = m_pViewTemplate->GetTemplate();
        if (viewTemplate)
        {
            out = viewTemplate->BuildTimeline(this, markerName);
        }
    }
    if (out != nullptr || fetchType == FETCH_OPTIONAL)
    {
        return true;
    }
    VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Missing marker '%s'", markerName.GetData());
    return false;
}

CVUTimelineGroup* CVUSceneView::BuildTimelineGroup(const CVUString& markerName)
{
    CVUSharedPtr<CVUViewTemplate> viewTemplate = m_pViewTemplate ? m_pViewTemplate->GetTemplate()
                                                                 : CVUSharedPtr<CVUViewTemplate>();
    CVUSharedPtr<CVUAssetTimelineSource> source =
        viewTemplate ? viewTemplate->GetTimelineSource(CVUViewTemplate::DEFAULT_TIMELINE_INDEX)
                     : CVUSharedPtr<CVUAssetTimelineSource>();
    CVUSharedPtr<CVUTimelineBackingStore> store =
        source ? source->GetTimelineBackingStore() : CVUSharedPtr<CVUTimelineBackingStore>();
    if (!store)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "BuildTimelineGroup - Cannot get timeline backing store for view");
        return nullptr;
    }
    // The marker has to exist in this view's own store; descendants are then searched by the same
    // name, each in its own template, and those without it add nothing.
    CVUMarkerData* marker = store->GetMarkerData(markerName);
    if (marker == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "BuildTimelineGroup - Cannot get marker (%s)", markerName.GetData());
        return nullptr;
    }
    // Finalize comes after the walk has added its timelines. The group is returned without being
    // kept here, while the timelines inside stay in the caches of their views.
    CVUParallelTimelineGroup* group = new CVUParallelTimelineGroup();
    RecursivelyAddTimelinesToGroup(this, group, marker->GetName());
    group->Finalize();
    return group;
}

void CVUSceneView::RecursivelyAddTimelinesToGroup(CVUSceneNode* node, CVUTimelineGroup* group,
                                                  const CVUString& markerName)
{
    if (node == nullptr || group == nullptr)
    {
        return;
    }
    // A node that is not a view adds no timeline, but views may lie below it, so the walk goes on
    // through it. Offset 0 gives the timelines a common start.
    CVUSceneView* view = VuDynamicCast<CVUSceneView>(node);
    if (view != nullptr)
    {
        CVUAbstractTimeline* timeline = view->GetTimeline(markerName);
        if (timeline != nullptr)
        {
            group->AddTimelineWithOffset(timeline, 0);
        }
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        RecursivelyAddTimelinesToGroup(node->GetChild(i), group, markerName);
    }
}

void CVUSceneView::OnViewIsInAnimatedPosition()
{
    m_bInAnimatedPosition = true;
    if (m_pLayout != nullptr)
    {
        m_pLayout->SetPositioningMode(CVULayout::POSITIONING_MODE_DIRECT);
    }
}

void CVUSceneView::OnViewIsGoingOutOfAnimatedPosition()
{
    m_bInAnimatedPosition = false;
    if (m_pLayout != nullptr)
    {
        m_pLayout->SetPositioningMode(CVULayout::POSITIONING_MODE_TIMELINE);
    }
}

// ---- Layout ---------------------------------------------------------------------

void CVUSceneView::SetLayout(CVULayout* layout)
{
    // Without this test, setting the same layout again would delete it below and then attach the
    // deleted object. Null is let through and removes the present layout.
    if (m_pLayout != nullptr && m_pLayout == layout)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "The provided layout is already assigned to this scene view -- cannot set layout.");
        return;
    }
    if (m_pLayout != nullptr)
    {
        m_pLayout->DetachFromNode();
        delete m_pLayout;
    }
    m_pLayout = layout;
    if (m_pLayout != nullptr)
    {
        m_pLayout->AttachTo(this);
        m_pLayout->SetPositioningMode(m_bInAnimatedPosition ? CVULayout::POSITIONING_MODE_DIRECT
                                                            : CVULayout::POSITIONING_MODE_TIMELINE);
    }
    RequestLayout();
}

// With a layout, a fully dirty view hands measuring to it, a view with only dirty children
// measures those at the size they have, and a clean view does nothing. Without one the base
// decides.
void CVUSceneView::Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    if (m_pLayout == nullptr)
    {
        CVUSceneNode::Measure(width, height, depth);
        return;
    }
    if (m_eLayoutDirtyFlag == LAYOUT_DIRTY)
    {
        m_pLayout->Measure(width, height, depth);
    }
    else if (m_eLayoutDirtyFlag == LAYOUT_CHILD_DIRTY)
    {
        for (CVUSceneNode* child : m_vChildren)
        {
            const glm::vec3& size = child->GetSize();
            child->Measure(MeasureSpec::CreateExactlySpec(size.x), MeasureSpec::CreateExactlySpec(size.y),
                           MeasureSpec::CreateExactlySpec(size.z));
        }
    }
}

void CVUSceneView::ApplyMeasurements()
{
    if (m_pLayout == nullptr)
    {
        CVUSceneNode::ApplyMeasurements();
        return;
    }
    if (m_eLayoutDirtyFlag == LAYOUT_DIRTY)
    {
        m_pLayout->ApplyMeasurements();
    }
    else if (m_eLayoutDirtyFlag == LAYOUT_CHILD_DIRTY)
    {
        // Two passes: sizes are stored for the layoutable children first, then each child applies
        // its own subtree, so none does so while a sibling still has its old size. Children that
        // are not layoutable keep their size but still apply.
        for (CVUSceneNode* child : m_vChildren)
        {
            if (CVULayout::IsLayoutable(child))
            {
                child->SetSize(child->GetMeasuredSize(), false);
            }
        }
        for (CVUSceneNode* child : m_vChildren)
        {
            child->ApplyMeasurements();
        }
        SetLayoutDirtyFlag(LAYOUT_CLEAN);
    }
}

// With a layout, one child's change can move its siblings, so the whole view becomes dirty;
// without one it is only marked as having a dirty child. A view already LAYOUT_DIRTY is not
// lowered to the weaker flag.
void CVUSceneView::ChildNeedsLayout()
{
    CVUSceneNode::ChildNeedsLayout();
    if (m_eLayoutDirtyFlag != LAYOUT_DIRTY)
    {
        SetLayoutDirtyFlag(m_pLayout != nullptr ? LAYOUT_DIRTY : LAYOUT_CHILD_DIRTY);
    }
}

// The layout will measure the children anew, so they are marked dirty too; a clean child with a
// layout of its own would skip its Measure.
void CVUSceneView::LayoutDirtied()
{
    CVUSceneNode::LayoutDirtied();
    if (m_pLayout != nullptr)
    {
        for (CVUSceneNode* child : m_vChildren)
        {
            child->SetLayoutDirtyFlag(LAYOUT_DIRTY);
        }
    }
}

void CVUSceneView::ChildAdded(CVUSceneNode* child)
{
    CVUSceneNode::ChildAdded(child);
    if (m_pLayout != nullptr)
    {
        m_pLayout->ChildAdded(child);
    }
}

void CVUSceneView::ChildRemoved(CVUSceneNode* child)
{
    CVUSceneNode::ChildRemoved(child);
    if (m_pLayout != nullptr)
    {
        m_pLayout->ChildRemoved(child);
    }
}

void CVUSceneView::ChildVisibilityChanged(CVUSceneNode* child)
{
    CVUSceneNode::ChildVisibilityChanged(child);
    if (m_pLayout != nullptr)
    {
        m_pLayout->ChildVisibilityChanged(child);
    }
}

// Camera viewport and anchor positions both derive from m_Size, so they are refreshed here. Anchor
// scales depend on the world scale and are handled in WorldScaleUpdated.
void CVUSceneView::SizeChanged()
{
    CVUSceneNode::SizeChanged();
    UpdateCameraViewport();
    UpdateResponsiveLayoutAnchors();
}

void CVUSceneView::UpdateCameraViewport()
{
    CVUAbstractCameraSceneNode* camera = VuDynamicCast<CVUAbstractCameraSceneNode>(FindActiveCamera());
    if (camera != nullptr)
    {
        // A size beyond the range of int (from a file) gives its nearest end.
        camera->SetViewport(CVUViewport(0, 0, VU_TO_INT(m_Size.x), VU_TO_INT(m_Size.y)));
    }
}

// ---- Clipping and hit zone --------------------------------------------------------

void CVUSceneView::UpdateClipping()
{
    // The mesh box is in the node's own space and is moved to world space before use.
    // m_pClippingAreaNode, when set, supplies the area in place of this view; without a mesh the
    // previous clipping box stays.
    const CVUSceneNode* node = m_pClippingAreaNode != nullptr ? m_pClippingAreaNode : this;
    const CVUSharedPtr<CVUMesh>& mesh = node->GetMesh();
    if (!mesh)
    {
        return;
    }
    CVUAABB box = mesh->GetAxisAlignedBoundingBox();
    box.Transform(node->GetWorldTransform());
    SetClippingBox(box);
}

void CVUSceneView::BoundingBoxesUpdated()
{
    CVUSceneNode::BoundingBoxesUpdated();
    UpdateClipping();
}

bool CVUSceneView::BroadcastEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // The clipping box follows the bounding boxes when the frame's update
    // reaches them; until then it would keep presses off a part the view has
    // just gained or a place it has just moved to.
    if (event != nullptr && event->GetType() == VU_ACTION_PICK &&
        ((GetLiveDirtyFlag() | m_uChangedValues) & DIRTY_BOUNDING_BOX) != 0)
    {
        UpdateClipping();
    }
    return CVUSceneNode::BroadcastEvent(dispatcher, event);
}

// Gives the view a quad mesh of its current size, which Init also uses for the "clip" property.
// Without a render system or factory it logs and leaves the mesh as it was.
void CVUSceneView::EnableDefaultHitZone()
{
    CVURenderSystem* renderSystem = CVURenderSystem::GetInstance();
    CVUMeshFactory* factory = renderSystem != nullptr ? renderSystem->GetMeshFactory() : nullptr;
    if (factory == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No mesh factory: the view gets no hit zone");
        return;
    }
    SetMesh(factory->CreateQuadMesh(m_Size.x, m_Size.y, true));
}

// ---- Focus and events -------------------------------------------------------------

bool CVUSceneView::HasFocus() const
{
    return m_pSceneManager != nullptr && m_pSceneManager->GetViewWithFocus() == this;
}

// The search starts at this view, so a focus root finds itself. Null means there is no root above
// either, and FindNextFocus then has no region to search.
CVUSceneNode* CVUSceneView::GetFocusRoot() const
{
    for (const CVUSceneNode* node = this; node != nullptr; node = node->GetParent())
    {
        if (node->IsFocusRoot())
        {
            return const_cast<CVUSceneNode*>(node);
        }
    }
    return nullptr;
}

// A focusable view asks the scene manager for the focus itself. Any other view acts as a
// container: it looks for a focusable view inside and passes the request on, unless
// GetViewWithFocus already names one.
bool CVUSceneView::RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region)
{
    CheckDirection(direction);
    if (m_bFocusable)
    {
        return m_pSceneManager != nullptr && m_pSceneManager->RequestFocus(this);
    }
    if (GetViewWithFocus() != nullptr)
    {
        return false;
    }
    CVUSceneView* found = CVUFocus::FindNextFocus(this, region, direction);
    return found != nullptr && found->RequestFocus(direction, region);
}

// Links are held through proxies, so a deleted target reads as null. Forward and backward are kept
// as a pair: linking A forward to B sets B backward to A, and linking A to C later first clears
// B's backward link. The other directions are one-way.
void CVUSceneView::SetNextFocus(CVUSceneView* view, FOCUS_DIRECTION direction)
{
    CheckDirection(direction);
    CVUSharedPtr<CVUSceneNodeProxy>& link = m_NextFocus[direction];
    CVUSceneView* old = link ? VuDynamicCast<CVUSceneView>(link->GetNode()) : nullptr;
    if (old != nullptr)
    {
        if (direction == FOCUS_FORWARD)
        {
            old->m_NextFocus[FOCUS_BACKWARD].Reset();
        }
        else if (direction == FOCUS_BACKWARD)
        {
            old->m_NextFocus[FOCUS_FORWARD].Reset();
        }
    }
    if (view == nullptr)
    {
        link.Reset();
        return;
    }
    link = view->GetSceneNodeProxy();
    // A link to itself gets no partner; FindNextFocus takes it as a stop and returns null for that
    // direction.
    if (view != this)
    {
        if (direction == FOCUS_FORWARD)
        {
            view->m_NextFocus[FOCUS_BACKWARD] = GetSceneNodeProxy();
        }
        else if (direction == FOCUS_BACKWARD)
        {
            view->m_NextFocus[FOCUS_FORWARD] = GetSceneNodeProxy();
        }
    }
}

CVUSceneView* CVUSceneView::GetNextFocus(FOCUS_DIRECTION direction) const
{
    CheckDirection(direction);
    const CVUSharedPtr<CVUSceneNodeProxy>& link = m_NextFocus[direction];
    return link ? VuDynamicCast<CVUSceneView>(link->GetNode()) : nullptr;
}

// Searches from the most explicit answer to the most general: this view's link, then each focus
// handler going outward, then a search by screen region under the focus root.
CVUSceneView* CVUSceneView::FindNextFocus(FOCUS_DIRECTION direction) const
{
    CheckDirection(direction);
    CVUSceneView* linked = GetNextFocus(direction);
    // A link whose view cannot take the focus now, for example because it is hidden, is passed
    // over and the search goes on as if it were not set.
    if (CanViewTakeFocus(linked))
    {
        return linked == this ? nullptr : linked;
    }
    // A handler's search may stream items in, whose hooks may delete this view
    // or the handler: the search ends with nothing found when either is gone.
    CVUCourse::Watch self(m_life);
    for (const CVUSceneView* handler = GetFocusHandler(); handler != nullptr; handler = handler->GetFocusHandler())
    {
        CVUCourse::Watch handlerLife(handler->m_life);
        CVUSceneView* inside = handler->FindNextFocusInDescendants(this, direction);
        if (!self.Lives() || !handlerLife.Lives())
        {
            return nullptr;
        }
        if (inside != nullptr)
        {
            return inside;
        }
        // When nothing inside the handler fits, the handler's own link decides where the focus
        // leaves it; a self link ends the search, so the focus stays inside.
        CVUSceneView* handlerLink = handler->GetNextFocus(direction);
        if (CanViewTakeFocus(handlerLink))
        {
            return handlerLink == handler ? nullptr : handlerLink;
        }
    }
    const CVUSceneNode* root = GetFocusRoot();
    if (root == nullptr)
    {
        return nullptr;
    }
    return CVUFocus::FindNextFocus(root, CVUFocus::GetScreenSpaceFocusRegion(this), direction);
}

CVUSceneView* CVUSceneView::FindNextFocusInDescendants(const CVUSceneView*, FOCUS_DIRECTION) const
{
    return nullptr;
}

// Starts at the parent, so a view is never its own handler, and repeated calls move outward and
// end at the top of the tree.
CVUSceneView* CVUSceneView::GetFocusHandler() const
{
    for (CVUSceneNode* node = GetParent(); node != nullptr; node = node->GetParent())
    {
        if (node->GetNodeType() == VU_SCENE_NODE_TYPE_VIEW)
        {
            CVUSceneView* view = static_cast<CVUSceneView*>(node);
            if (view->HandlesFocusInDescendants())
            {
                return view;
            }
        }
    }
    return nullptr;
}

// Only the target itself announces a focus change; views the event merely passes on its way do
// not. The signal goes first, then the two focus methods, then the base processing.
bool CVUSceneView::ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event != nullptr && event->IsFocusEvent() && event->GetPhase() == VU_EVENT_PHASE_AT_TARGET)
    {
        // A slot of the focus signals may delete this view: the proxy tells,
        // and the view is not touched again.
        const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
        if (event->GetType() == VU_FOCUS_OUT)
        {
            FocusLostSignal(this);
            if (life->GetNode() == nullptr)
            {
                return true;
            }
            FocusLost();
            OnFocusLost();
        }
        else
        {
            FocusGainedSignal(this);
            if (life->GetNode() == nullptr)
            {
                return true;
            }
            FocusGained();
            OnFocusGained();
        }
    }
    return CVUSceneNode::ProcessEvent(dispatcher, event);
}

// Init registers the view for focus events in the bubble phase, so those of descendants may arrive
// too; the target test keeps them from starting this view's animation.
bool CVUSceneView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    if (event == nullptr || event->GetPhase() != VU_EVENT_PHASE_AT_TARGET)
    {
        return false;
    }
    if (event->GetType() == VU_FOCUS_IN)
    {
        if (m_pFocusInTimeline == nullptr)
        {
            return false;
        }
        if (m_pFocusOutTimeline != nullptr)
        {
            m_pFocusOutTimeline->Finish();
        }
        m_pFocusInTimeline->StartForward();
        return true;
    }
    if (event->GetType() == VU_FOCUS_OUT)
    {
        if (m_pFocusOutTimeline != nullptr)
        {
            if (m_pFocusInTimeline != nullptr)
            {
                m_pFocusInTimeline->Finish();
            }
            m_pFocusOutTimeline->StartForward();
            return true;
        }
        // With no focus-out marker, the focus-in timeline runs backwards instead. Gaining focus
        // has no such fallback: a view with only a focus-out timeline plays nothing then.
        if (m_pFocusInTimeline != nullptr)
        {
            m_pFocusInTimeline->StartReverse();
            return true;
        }
    }
    return false;
}

// ---- Responsive anchors ------------------------------------------------------------

const VU_ANCHOR_PROPERTY VuAnchorProperty[VU_ANCHOR_TYPE_COUNT] = {
    {CVUString("ScaleAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SCALE},
    {CVUString("ScaleWidthTopAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SCALE_WIDTH},
    {CVUString("ScaleWidthCenterAnchor"), VU_ANCHOR_POSITION_LEFT, VU_ANCHOR_GROUP_SCALE_WIDTH},
    {CVUString("ScaleWidthBottomAnchor"), VU_ANCHOR_POSITION_BOTTOM_LEFT, VU_ANCHOR_GROUP_SCALE_WIDTH},
    {CVUString("ScaleHeightLeftAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SCALE_HEIGHT},
    {CVUString("ScaleHeightCenterAnchor"), VU_ANCHOR_POSITION_TOP, VU_ANCHOR_GROUP_SCALE_HEIGHT},
    {CVUString("ScaleHeightRightAnchor"), VU_ANCHOR_POSITION_TOP_RIGHT, VU_ANCHOR_GROUP_SCALE_HEIGHT},
    {CVUString("ScalePropTopLeftAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropTopAnchor"), VU_ANCHOR_POSITION_TOP, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropTopRightAnchor"), VU_ANCHOR_POSITION_TOP_RIGHT, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropLeftAnchor"), VU_ANCHOR_POSITION_LEFT, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropCenterAnchor"), VU_ANCHOR_POSITION_CENTER, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropRightAnchor"), VU_ANCHOR_POSITION_RIGHT, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropBottomLeftAnchor"), VU_ANCHOR_POSITION_BOTTOM_LEFT, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropBottomAnchor"), VU_ANCHOR_POSITION_BOTTOM, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScalePropBottomRightAnchor"), VU_ANCHOR_POSITION_BOTTOM_RIGHT, VU_ANCHOR_GROUP_SCALE_PROPORTIONAL},
    {CVUString("ScaleWidthPropTopLeftAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropTopAnchor"), VU_ANCHOR_POSITION_TOP, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropTopRightAnchor"), VU_ANCHOR_POSITION_TOP_RIGHT, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropLeftAnchor"), VU_ANCHOR_POSITION_LEFT, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropCenterAnchor"), VU_ANCHOR_POSITION_CENTER, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropRightAnchor"), VU_ANCHOR_POSITION_RIGHT, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropBottomLeftAnchor"), VU_ANCHOR_POSITION_BOTTOM_LEFT,
     VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropBottomAnchor"), VU_ANCHOR_POSITION_BOTTOM, VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleWidthPropBottomRightAnchor"), VU_ANCHOR_POSITION_BOTTOM_RIGHT,
     VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL},
    {CVUString("ScaleHeightPropTopLeftAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropTopAnchor"), VU_ANCHOR_POSITION_TOP, VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropTopRightAnchor"), VU_ANCHOR_POSITION_TOP_RIGHT,
     VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropLeftAnchor"), VU_ANCHOR_POSITION_LEFT, VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropCenterAnchor"), VU_ANCHOR_POSITION_CENTER, VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropRightAnchor"), VU_ANCHOR_POSITION_RIGHT, VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropBottomLeftAnchor"), VU_ANCHOR_POSITION_BOTTOM_LEFT,
     VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropBottomAnchor"), VU_ANCHOR_POSITION_BOTTOM, VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("ScaleHeightPropBottomRightAnchor"), VU_ANCHOR_POSITION_BOTTOM_RIGHT,
     VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL},
    {CVUString("NoScaleTopLeftAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleTopAnchor"), VU_ANCHOR_POSITION_TOP, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleTopRightAnchor"), VU_ANCHOR_POSITION_TOP_RIGHT, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleLeftAnchor"), VU_ANCHOR_POSITION_LEFT, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleCenterAnchor"), VU_ANCHOR_POSITION_CENTER, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleRightAnchor"), VU_ANCHOR_POSITION_RIGHT, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleBottomLeftAnchor"), VU_ANCHOR_POSITION_BOTTOM_LEFT, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleBottomAnchor"), VU_ANCHOR_POSITION_BOTTOM, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("NoScaleBottomRightAnchor"), VU_ANCHOR_POSITION_BOTTOM_RIGHT, VU_ANCHOR_GROUP_NO_SCALE},
    {CVUString("StaticMarginAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_STATIC_MARGIN},
    {CVUString("SizingAnchor"), VU_ANCHOR_POSITION_TOP_LEFT, VU_ANCHOR_GROUP_SIZING},
};

namespace
{
// The point of the view's rectangle at that position, z 0.
glm::vec3 AnchorPoint(VU_ANCHOR_POSITION position, float width, float height)
{
    // The position counts through a 3 by 3 grid row by row. For a view of 200 by 100, value 5
    // gives column 5 % 3 = 2 and row 5 / 3 = 1, which is the point (200, 50).
    const float xs[3] = {0.0f, width / 2.0f, width};
    const float ys[3] = {0.0f, height / 2.0f, height};
    const int index = static_cast<int>(position);
    return glm::vec3(xs[index % 3], ys[index / 3], 0.0f);
}

// Gives the factor that cancels a scale: 2 becomes 0.5. A scale of practically 0 gives 0, which
// avoids dividing by it.
float Inverted(float value)
{
    return std::fabs(value) < glm::epsilon<float>() ? 0.0f : 1.0f / value;
}

bool IsView(const CVUSceneNode* node)
{
    return VuDynamicCast<const CVUSceneView>(node) != nullptr;
}

// The static-margin scale of an anchor whose parent is `parent` and first
// child `child`; false when the child has no width or height.
bool StaticMarginScale(const CVUSceneNode* parent, const CVUSceneNode* child, const glm::vec3& world,
                       const glm::vec3& inverted, glm::vec3* scale)
{
    // a and b are the parent's width in world and local units, d and e its heights, and c and f
    // the child's size. The result makes the child grow by as much as the parent does: for a
    // parent of 100, a world scale of 2 and a child of 80, (200 - 100 + 80) / 80 = 2.25, so the
    // child becomes 180 and the margin stays 20.
    float a = 0.0f;
    float b = 0.0f;
    float d = 0.0f;
    float e = 0.0f;
    if (IsView(parent))
    {
        b = parent->GetSize().x;
        e = parent->GetSize().y;
        a = b * world.x;
        d = e * world.y;
    }
    else if (parent->GetMesh().Get() != nullptr)
    {
        b = parent->GetMesh()->GetAxisAlignedBoundingBox().GetWidth();
        e = parent->GetMesh()->GetAxisAlignedBoundingBox().GetHeight();
        a = b * world.x;
        d = e * world.y;
    }
    else
    {
        // With neither a view size nor a mesh, the world box is the starting point and the local
        // size is worked back from it with the inverted scale.
        a = parent->GetWorldAABB().GetWidth();
        d = parent->GetWorldAABB().GetHeight();
        b = a * inverted.x;
        e = d * inverted.y;
    }
    float c = 0.0f;
    float f = 0.0f;
    const glm::vec3& s = child->GetScale();
    if (IsView(child))
    {
        c = child->GetSize().x * s.x;
        f = child->GetSize().y * s.y;
    }
    else if (child->GetMesh().Get() != nullptr)
    {
        c = child->GetMesh()->GetAxisAlignedBoundingBox().GetWidth() * s.x;
        f = child->GetMesh()->GetAxisAlignedBoundingBox().GetHeight() * s.y;
    }
    else
    {
        c = child->GetWorldAABB().GetWidth();
        f = child->GetWorldAABB().GetHeight();
    }
    // c and f are divisors below; refusing zero and non-finite sizes here prevents a division by
    // zero or NaN in the scale.
    if (c == 0.0f || f == 0.0f || !std::isfinite(c) || !std::isfinite(f))
    {
        return false;
    }
    *scale = glm::vec3((a - b + c) / c, (d - e + f) / f, 1.0f);
    return true;
}
} // namespace

// Finds anchors by name among the direct children, starting from an empty list. Several children
// may match the same type, which is why the container is a multimap.
void CVUSceneView::BuildAnchorList()
{
    m_Anchors.clear();
    for (CVUSceneNode* child : m_vChildren)
    {
        for (VU_ANCHOR_TYPE type = 0; type < VU_ANCHOR_TYPE_COUNT; ++type)
        {
            // A partial match is enough, so "NoScaleTopAnchor_2" counts as "NoScaleTopAnchor". The
            // break gives a child at most one type, that of the first matching entry.
            if (child->GetName().Contains(VuAnchorProperty[type].m_Name))
            {
                VU_ANCHOR_DATA data;
                data.m_pAnchorNode = child;
                // Recorded because WorldScaleUpdated overwrites the node's own scale, so the
                // starting value could not be read back from the node later.
                data.m_InitialScale = child->GetScale();
                m_Anchors.insert(std::make_pair(type, data));
                break;
            }
        }
    }
}

// Creates an anchor in code rather than finding one by name. The type is checked before it indexes
// the table, and unlike BuildAnchorList this refuses a second anchor of the same type.
void CVUSceneView::AddAnchor(VU_ANCHOR_TYPE type)
{
    if (type < 0 || type >= VU_ANCHOR_TYPE_COUNT)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "AddAnchor - unknown anchor type %d", type);
        return;
    }
    const VU_ANCHOR_PROPERTY& property = VuAnchorProperty[type];
    if (m_Anchors.find(type) != m_Anchors.end())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "AddAnchor - %s already exists", property.m_Name.GetData());
        return;
    }
    CVUSceneNode* node = new CVUSceneNode();
    node->SetSceneManager(GetSceneManager());
    node->SetName(property.m_Name);
    VU_ANCHOR_DATA data;
    data.m_pAnchorNode = node;
    // The node's own scale, so that the rules keep its content visible.
    data.m_InitialScale = node->GetScale();
    m_Anchors.insert(std::make_pair(type, data));
    node->SetPosition(AnchorPoint(property.m_ePosition, m_Size.x, m_Size.y));
    AddChild(node);
}

// Returns a copy, or a default-constructed one when the type has no anchor. If several children
// share the type, find may return any of them.
CVUSceneView::VU_ANCHOR_DATA CVUSceneView::GetAnchor(VU_ANCHOR_TYPE type) const
{
    std::multimap<VU_ANCHOR_TYPE, VU_ANCHOR_DATA>::const_iterator it = m_Anchors.find(type);
    return it == m_Anchors.end() ? VU_ANCHOR_DATA() : it->second;
}

void CVUSceneView::UpdateResponsiveLayoutAnchors()
{
    for (const std::pair<const VU_ANCHOR_TYPE, VU_ANCHOR_DATA>& entry : m_Anchors)
    {
        entry.second.m_pAnchorNode->SetPosition(
            AnchorPoint(VuAnchorProperty[entry.first].m_ePosition, m_Size.x, m_Size.y));
    }
}

// Scale changes that came while the rules were off were skipped, so they are applied at once when
// switching on.
void CVUSceneView::EnableResponsiveLayout()
{
    if (m_bResponsiveLayoutEnabled)
    {
        return;
    }
    m_bResponsiveLayoutEnabled = true;
    WorldScaleUpdated();
}

// Rescales each anchor so that its content meets a change of world scale by the rule of its group.
// An anchor's effective scale is the world scale times its own, so setting the inverse cancels the
// world scale. In the cases below r is the scale recorded when the anchor was registered.
void CVUSceneView::WorldScaleUpdated()
{
    CVUSceneNode::WorldScaleUpdated();
    if (!m_bResponsiveLayoutEnabled || m_Anchors.empty())
    {
        return;
    }
    const glm::vec3 world = GetWorldScale();
    glm::vec3 inverted(0.0f);
    bool invertedReady = false;
    bool processed = false;
    const float epsilon = glm::epsilon<float>();
    const float w = m_Size.x;
    const float h = m_Size.y;
    for (const std::pair<const VU_ANCHOR_TYPE, VU_ANCHOR_DATA>& entry : m_Anchors)
    {
        CVUSceneNode* anchor = entry.second.m_pAnchorNode;
        // An empty anchor has nothing to adjust, and it does not count as processed, so a view
        // with only empty anchors sends no reflow calls.
        if (anchor->GetChildCount() == 0)
        {
            continue;
        }
        processed = true;
        if (!invertedReady)
        {
            inverted = glm::vec3(Inverted(world.x), Inverted(world.y), Inverted(world.z));
            invertedReady = true;
        }
        const glm::vec3& r = entry.second.m_InitialScale;
        switch (VuAnchorProperty[entry.first].m_eGroup)
        {
            case VU_ANCHOR_GROUP_SCALE:
                break;
            // Only the width follows the view. For a world scale of (2, 4, 1) and r of 1 the
            // anchor gets (1, 0.25, 1), an effective 2 across and 1 down.
            case VU_ANCHOR_GROUP_SCALE_WIDTH:
                anchor->SetScale(r.x, inverted.y, inverted.z);
                break;
            // The mirror case: with the same numbers the anchor gets (0.5, 1, 1), an effective 1
            // across and 4 down.
            case VU_ANCHOR_GROUP_SCALE_HEIGHT:
                anchor->SetScale(inverted.x, r.y, inverted.z);
                break;
            case VU_ANCHOR_GROUP_SCALE_PROPORTIONAL:
                // Without width and height the diagonal is 0 and the ratio below would be 0 / 0,
                // so the content is collapsed instead.
                if (std::fabs(w) < epsilon && std::fabs(h) < epsilon)
                {
                    anchor->SetScale(0.0f, 0.0f, r.z);
                }
                else
                {
                    const double sx = static_cast<double>(w * world.x * r.x);
                    const double sy = static_cast<double>(h * world.y * r.y);
                    const float scaled = static_cast<float>(std::sqrt(sx * sx + sy * sy));
                    const double dw = static_cast<double>(w);
                    const double dh = static_cast<double>(h);
                    const float diagonal = static_cast<float>(std::sqrt(dw * dw + dh * dh));
                    // One factor for both axes, the growth of the view's diagonal. For a size of
                    // 30 by 40, r of 1 and a world scale of (4, 1.25), sides of 120 and 50 give
                    // 130, against 50 before, so k is 2.6; multiplying the inverse by it makes the
                    // effective scale 2.6 on each axis.
                    const float k = scaled / diagonal;
                    anchor->SetScale(inverted * k);
                }
                break;
            case VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL:
            {
                // The width's factor is used on each axis. For a world scale of (2, 4, 1) and r.x
                // of 1, k is 2 and the anchor gets (1, 0.5, 2), an effective 2 throughout.
                const float k = world.x * r.x;
                anchor->SetScale(r.x, k * inverted.y, k * inverted.z);
                break;
            }
            case VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL:
            {
                // Here the height's factor rules: the same world scale and an r.y of 1 give k = 4
                // and (2, 1, 4), an effective 4 throughout.
                const float k = world.y * r.y;
                anchor->SetScale(k * inverted.x, r.y, k * inverted.z);
                break;
            }
            // The content ignores the view's scaling: 0.25 on an axis scaled by 4 gives 1. The
            // recorded scale plays no part.
            case VU_ANCHOR_GROUP_NO_SCALE:
                anchor->SetScale(inverted);
                break;
            case VU_ANCHOR_GROUP_STATIC_MARGIN:
            {
                const CVUSceneNode* parent = anchor->GetParent();
                const CVUSceneNode* child = anchor->GetChild(0u);
                glm::vec3 scale(1.0f);
                // The margin is measured against the first child only. With no usable size the
                // anchor keeps its present scale and position.
                if (parent == nullptr || child == nullptr || !StaticMarginScale(parent, child, world, inverted, &scale))
                {
                    break;
                }
                anchor->SetScale(scale * inverted);
                const glm::vec3& p = child->GetPosition();
                const glm::vec3& q = child->GetAnchorPoint();
                const glm::vec3& s = child->GetScale();
                // Keeps the child's leading edge at the same distance in world units. With p - q *
                // s = 10, an inverse of 0.5 and a scale of 2.25, x is 5 and the anchor moves to 5
                // - 11.25 = -6.25; the edge then lies at -6.25 + 10 * 1.125 = 5 in the view, which
                // is 10 in world units.
                const float x = (p.x - q.x * s.x) * inverted.x;
                const float y = (p.y - q.y * s.y) * inverted.y;
                anchor->SetPosition(x - x * scale.x, y - y * scale.y, 0.0f);
                break;
            }
            case VU_ANCHOR_GROUP_SIZING:
            {
                // Moves the scaling out of the anchor and into its children's sizes. old is the
                // scale the anchor had until now, so the ratio covers just the change since the
                // last pass: when the world scale goes from 1 to 2, the inverse goes from 1 to
                // 0.5, the ratio is 2 and a child 50 wide becomes 100; at 4 the ratio is 2 again
                // and gives 200.
                const glm::vec3 old = anchor->GetScale();
                anchor->SetScale(inverted);
                glm::vec3 ratio(0.0f);
                for (int i = 0; i < 3; ++i)
                {
                    ratio[i] = std::fabs(inverted[i]) < epsilon ? 0.0f : old[i] / inverted[i];
                }
                for (unsigned int i = 0; i < anchor->GetChildCount(); ++i)
                {
                    CVUSceneNode* child = anchor->GetChild(i);
                    child->SetSize(child->GetSize() * ratio, true);
                    // a is the child's offset from its edge to its anchor point. The edge is
                    // scaled and the offset added back unchanged: position 30, offset 10 and ratio
                    // 2 give (30 - 10) * 2 + 10 = 50.
                    const glm::vec3 a = child->GetAnchorPoint() * child->GetScale();
                    child->SetPosition((child->GetPosition() - a) * ratio + a);
                }
                break;
            }
        }
    }
    // The hooks run after the whole loop, so they see the anchors already adjusted, and not at all
    // when no anchor had children.
    if (processed)
    {
        ViewReflowed(world);
        OnViewReflowed(world);
    }
}
