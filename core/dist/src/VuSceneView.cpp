/*
 * Implements a scene node that is filled from a view template, owns its timelines and layout, and
 * takes part in focus movement. BuildFromTemplate has to succeed before Init, unless the view is
 * marked as left empty, because Init aborts otherwise. Init takes the focus, in and out timelines
 * from the cache in m_Timelines, then applies the layout and clip properties. Events of the in and
 * out timelines flip m_bInAnimatedPosition, which selects how the layout positions children. Focus
 * search tries explicit links first, then enclosing focus handlers, then a search by screen region
 * from the focus root.
 */
#include "view/VuSceneView.h"

#include <cstdlib>

#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "asset/VuAssetTimelineSource.h"
#include "event/VuEvent.h"
#include "import/VuViewTemplate.h"
#include "layout/VuLayout.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "screen/VuScreenView.h"
#include "view/VuPushButtonView.h"
#include "view/VuRadioGroupView.h"
#include "view/VuTextEditView.h"
#include "view/VuPasswordTextEditView.h"
#include "view/VuToggleButtonView.h"

VU_DEFINE_RTTI(CVUSceneView);

namespace
{
const char* const LOG_TAG = "CVUSceneView";

const std::vector<CVUString>& NoNames()
{
    // A static outlives the call, so GetChildTemplateNames can return a reference even when there
    // is no template.
    static const std::vector<CVUString> s_empty;
    return s_empty;
}

// Stops the process for the invalid direction (and anything past it).
void CheckDirection(CVUSceneView::FOCUS_DIRECTION direction)
{
    // FOCUS_INVALID is the exclusive upper bound. Directions that pass are used directly as an
    // index into m_NextFocus.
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
    // The null test comes first so that FindNextFocus can pass in the result of GetNextFocus
    // unchecked. The opacity has to be strictly above the epsilon.
    return view != nullptr && (view->IsFocusable() || view->HandlesFocusInDescendants()) &&
           view->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON && view->IsTrulyVisible() &&
           view->GetSceneManager() != nullptr && view->GetSceneManager()->IsReachable(view);
}
}  // namespace

// m_bInAnimatedPosition starts true, so a view without an in timeline counts as already in place
// and its layout positions children directly.
CVUSceneView::CVUSceneView()
    : m_pClippingAreaNode(nullptr), m_bResponsiveLayoutEnabled(true), m_pFocusInTimeline(nullptr),
      m_pFocusOutTimeline(nullptr), m_pViewTemplate(), m_bSceneTreeBuilt(false), m_pLayout(nullptr),
      m_bInAnimatedPosition(true), m_pInTimeline(nullptr), m_pOutTimeline(nullptr), m_bFocusable(false)
{
    // GetFocusHandler tests for this node type before its static_cast to CVUSceneView, so the type
    // must stay reserved for scene views.
    m_uNodeType = VU_SCENE_NODE_TYPE_VIEW;
}

CVUSceneView::~CVUSceneView()
{
    // The map owns the timelines handed out by GetTimeline. Those from FindMarker never enter it
    // and are not deleted here.
    for (std::map<CVUString, CVUTimeline*>::iterator it = m_Timelines.begin(); it != m_Timelines.end(); ++it)
    {
        delete it->second;
    }
    m_Timelines.clear();
    // These may point at timelines just deleted with the map, so they are cleared and not deleted
    // a second time.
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
    CVUPushButtonView::GetClassTypeInfo().RegisterWithLinker();
    CVUToggleButtonView::GetClassTypeInfo().RegisterWithLinker();
    CVUTextEditView::GetClassTypeInfo().RegisterWithLinker();
    CVURadioGroupView::GetClassTypeInfo().RegisterWithLinker();
    CVUPasswordTextEditView::GetClassTypeInfo().RegisterWithLinker();
    CVUScreenView::GetClassTypeInfo().RegisterWithLinker();
}

// ---- Building and initialising ------------------------------------------------

bool CVUSceneView::BuildFromTemplate(CVUSceneManager* sceneManager, const CVUSharedPtr<CVUAssetViewTemplate>& asset)
{
    // Only a successful build sets the flag, so this check does not stop another attempt after a
    // failed one.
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
    // Set before BuildTree receives this view, so anything it calls back can already reach the
    // manager and the template. Both stay set if the build fails.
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
    // On failure m_bSceneTreeBuilt stays false, and a later Init aborts unless the view is marked
    // as left empty.
    if (!viewTemplate || !viewTemplate->BuildTree(this))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "BuildTree - BuildTree failed");
        return false;
    }
    m_bSceneTreeBuilt = true;
    return true;
}

bool CVUSceneView::Init()
{
    if (!CVUSceneNode::Init())
    {
        return false;
    }
    // A view left empty on purpose is reported but still initialised; any other unbuilt view is a
    // calling error and aborts below.
    if (!m_bSceneTreeBuilt && m_bLeftEmpty)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "View [%s] has no composition and stays empty", GetName().GetData());
    }
    else if (!m_bSceneTreeBuilt)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Call BuildFromTemplate prior to calling Init()");
        abort();
    }
    // Either pointer may end up null when the template lacks the marker; HandleEvent copes with
    // each combination.
    m_pFocusInTimeline = GetTimeline(CVUMarkerData::MARKER_FOCUS_IN);
    m_pFocusOutTimeline = GetTimeline(CVUMarkerData::MARKER_FOCUS_OUT);
    // The view listens to itself, and HandleEvent then filters on the target phase, so focus
    // changes bubbling up from descendants do not start this view's timelines.
    AddEventListener(VU_FOCUS_IN, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_FOCUS_OUT, this, EVENT_PHASE_BUBBLE);

    // The setters are used rather than plain assignment because they also connect the events that
    // track the animated position. A missing marker gives null, which the setters accept.
    SetInTimeline(GetTimeline(CVUString("In")));
    SetOutTimeline(GetTimeline(CVUString("Out")));
    if (m_pInTimeline != nullptr)
    {
        // The view stands where its entrance begins.
        m_pInTimeline->SeekToPercentage(0.0f);
        // Must come before the layout property is handled, since SetLayout picks the positioning
        // mode from this flag.
        m_bInAnimatedPosition = false;
    }

    CVUString value;
    if (GetProperty("layout", &value))
    {
        // The property value is a class name, and the instance is created by that name. An unknown
        // name makes Init fail instead of leaving the view without its layout.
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
            // UpdateClipping derives its box from a mesh, so a view without one first gets a quad
            // of its own size.
            if (!m_pMesh)
            {
                EnableDefaultHitZone();
            }
            SetClippingOn();
        }
        else
        {
            // Reached only when the property is present and false; without the property the
            // clipping state is left alone.
            SetClippingOff();
        }
    }
    // Done before OnInit, so that hook already finds the viewport matching the view's size. Its
    // result becomes the result of Init.
    UpdateCameraViewport();
    return OnInit();
}

// The base answer is an empty list: null with a count of zero. The count pointer itself may be
// null.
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

bool CVUSceneView::GetProperty(const CVUString& name, CVUString* value) const
{
    // A property on the node itself wins; the template is only the fallback.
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
    // Repeated calls for one marker return the same object, so callers share its playback state.
    // Only successful builds are cached, so a missing marker is looked up in the template again
    // each time.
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

void CVUSceneView::SetInTimeline(CVUAbstractTimeline* timeline)
{
    // Returning early keeps the handlers from being disconnected and connected again for the same
    // timeline. Otherwise the old timeline is touched to disconnect it, so it must still be alive
    // at this point.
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
        // Only a finished forward run puts the view in place. Starting the timeline in either
        // direction marks it as on the move, and a finished reverse run leaves it out of place.
        timeline->CompletedForwardEvent.Connect(*this, &CVUSceneView::OnViewIsInAnimatedPosition);
        timeline->StartedEvent.Connect(*this, &CVUSceneView::OnViewIsGoingOutOfAnimatedPosition);
    }
}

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
        // The mirror image of the in timeline: the two frame modes are swapped, and the view is
        // back in place when a reverse run completes.
        timeline->SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE, CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE);
        timeline->StartedEvent.Connect(*this, &CVUSceneView::OnViewIsGoingOutOfAnimatedPosition);
        timeline->CompletedReverseEvent.Connect(*this, &CVUSceneView::OnViewIsInAnimatedPosition);
    }
}

bool CVUSceneView::FindMarker(CVUTimeline*& out, const CVUString& markerName, FETCH_TYPE fetchType,
                              const CVUString& tag)
{
    // Cleared first, so the caller never keeps a stale pointer when there is no template or no
    // marker.
    out = nullptr;
    if (m_pViewTemplate)
    {
        CVUSharedPtr<CVUViewTemplate> viewTemplate = m_pViewTemplate->GetTemplate();
        if (viewTemplate)
        {
            // Calls BuildTimeline directly, bypassing the cache of GetTimeline, and the result is
            // not recorded in m_Timelines.
            out = viewTemplate->BuildTimeline(this, markerName);
        }
    }
    // With FETCH_OPTIONAL a missing marker also returns true, so the caller still has to test the
    // pointer. Any other fetch type logs the error under the caller's tag and returns false.
    if (out != nullptr || fetchType == FETCH_OPTIONAL)
    {
        return true;
    }
    VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Missing marker '%s'", markerName.GetData());
    return false;
}

CVUTimelineGroup* CVUSceneView::BuildTimelineGroup(const CVUString& markerName)
{
    // Each step yields an empty pointer when the one before it did, so a gap anywhere in the chain
    // ends at the single store check below.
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
    // The marker must exist in this view's own template, even if descendants have it too. Checking
    // before the allocation means no half-built group has to be released.
    CVUMarkerData* marker = store->GetMarkerData(markerName);
    if (marker == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "BuildTimelineGroup - Cannot get marker (%s)", markerName.GetData());
        return nullptr;
    }
    // The view keeps no pointer to the group, so the caller is left holding the only one.
    CVUParallelTimelineGroup* group = new CVUParallelTimelineGroup();
    RecursivelyAddTimelinesToGroup(this, group, marker->GetName());
    // Comes last, once the whole subtree has added its timelines.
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
    // Nodes that are not scene views add nothing themselves but are still descended into, so views
    // nested below them are found.
    CVUSceneView* view = VuDynamicCast<CVUSceneView>(node);
    if (view != nullptr)
    {
        CVUAbstractTimeline* timeline = view->GetTimeline(markerName);
        if (timeline != nullptr)
        {
            // Offset 0 for every entry makes them start together. The timelines come from each
            // view's cache, so the group plays the same objects the views use themselves, and
            // their events still reach the views.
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
    // The flag is kept even without a layout, because a layout set later reads it in SetLayout.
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
    // Going on with the same pointer would delete the layout and then attach the deleted object.
    // Passing null when there is no layout is not treated as a repeat.
    if (m_pLayout != nullptr && m_pLayout == layout)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "The provided layout is already assigned to this scene view -- cannot set layout.");
        return;
    }
    if (m_pLayout != nullptr)
    {
        // The old layout has to let go of the node before it is deleted. The view owns whatever
        // layout it is given.
        m_pLayout->DetachFromNode();
        delete m_pLayout;
    }
    m_pLayout = layout;
    if (m_pLayout != nullptr)
    {
        m_pLayout->AttachTo(this);
        // The timeline handlers only inform the layout present when they fire, so a new one has to
        // be brought up to the current state here.
        m_pLayout->SetPositioningMode(m_bInAnimatedPosition ? CVULayout::POSITIONING_MODE_DIRECT
                                                            : CVULayout::POSITIONING_MODE_TIMELINE);
    }
    // Requested after removing a layout too, since the children are then arranged by the base
    // rules.
    RequestLayout();
}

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
        // Only something below the children changed, so each is measured at exactly its present
        // size: a child of 200 by 50 gets exact specs of 200 and 50. A clean view measures
        // nothing.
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
        // All children get their measured sizes before any of them applies its own measurements.
        // The layoutable test limits only the resizing; the second loop visits every child.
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
        // Cleared last, when the whole child pass is done. The branch that uses the layout does
        // not clear the flag here.
        SetLayoutDirtyFlag(LAYOUT_CLEAN);
    }
}

void CVUSceneView::ChildNeedsLayout()
{
    CVUSceneNode::ChildNeedsLayout();
    // A view that is already fully dirty is never lowered to child-dirty. With a layout, a change
    // in one child may move its siblings, so the full pass is needed; without one, the child pass
    // is enough.
    if (m_eLayoutDirtyFlag != LAYOUT_DIRTY)
    {
        SetLayoutDirtyFlag(m_pLayout != nullptr ? LAYOUT_DIRTY : LAYOUT_CHILD_DIRTY);
    }
}

void CVUSceneView::LayoutDirtied()
{
    CVUSceneNode::LayoutDirtied();
    if (m_pLayout != nullptr)
    {
        // Marks the direct children only, so that they are measured anew when the layout runs.
        for (CVUSceneNode* child : m_vChildren)
        {
            child->SetLayoutDirtyFlag(LAYOUT_DIRTY);
        }
    }
}

void CVUSceneView::ChildAdded(CVUSceneNode* child)
{
    // The base class handles the change before the layout hears of it; removal and visibility
    // changes keep the same order.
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

void CVUSceneView::SizeChanged()
{
    CVUSceneNode::SizeChanged();
    // BuildFromTemplate writes m_Size directly and raises no size notification, which is why Init
    // also updates the viewport itself.
    UpdateCameraViewport();
}

void CVUSceneView::UpdateCameraViewport()
{
    CVUAbstractCameraSceneNode* camera = VuDynamicCast<CVUAbstractCameraSceneNode>(FindActiveCamera());
    if (camera != nullptr)
    {
        // The casts drop the fraction, so a width of 1280.7 gives a viewport 1280 wide. Without an
        // active camera of this type nothing happens.
        camera->SetViewport(CVUViewport(0, 0, static_cast<int>(m_Size.x), static_cast<int>(m_Size.y)));
    }
}

// ---- Clipping and hit zone --------------------------------------------------------

void CVUSceneView::UpdateClipping()
{
    // A separate clipping area node, if set, supplies both the mesh and the transform in place of
    // this view.
    const CVUSceneNode* node = m_pClippingAreaNode != nullptr ? m_pClippingAreaNode : this;
    const CVUSharedPtr<CVUMesh>& mesh = node->GetMesh();
    // Without a mesh the previous clipping box stays in force.
    if (!mesh)
    {
        return;
    }
    // Works on a copy, because Transform changes the box in place and the mesh's own box must stay
    // in local space.
    CVUAABB box = mesh->GetAxisAlignedBoundingBox();
    box.Transform(node->GetWorldTransform());
    SetClippingBox(box);
}

void CVUSceneView::BoundingBoxesUpdated()
{
    CVUSceneNode::BoundingBoxesUpdated();
    // The clipping box is in world space, so it is derived again whenever the bounding boxes
    // change.
    UpdateClipping();
}

void CVUSceneView::EnableDefaultHitZone()
{
    CVURenderSystem* renderSystem = CVURenderSystem::GetInstance();
    CVUMeshFactory* factory = renderSystem != nullptr ? renderSystem->GetMeshFactory() : nullptr;
    if (factory == nullptr)
    {
        // Not fatal: the view merely stays without a new mesh, and UpdateClipping then has nothing
        // to take a box from.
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

CVUSceneNode* CVUSceneView::GetFocusRoot() const
{
    // The walk starts at the view itself, so a view that is a focus root is its own answer. Null
    // means no ancestor is one either.
    for (const CVUSceneNode* node = this; node != nullptr; node = node->GetParent())
    {
        if (node->IsFocusRoot())
        {
            return const_cast<CVUSceneNode*>(node);
        }
    }
    return nullptr;
}

bool CVUSceneView::RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region)
{
    CheckDirection(direction);
    // A focusable view takes the focus itself and ignores the region; the direction is only
    // validated.
    if (m_bFocusable)
    {
        return m_pSceneManager != nullptr && m_pSceneManager->RequestFocus(this);
    }
    // A container does not search again when GetViewWithFocus already reports a view.
    if (GetViewWithFocus() != nullptr)
    {
        return false;
    }
    CVUSceneView* found = CVUFocus::FindNextFocus(this, region, direction);
    // The view found may itself be a container that is not focusable, in which case this call
    // continues the search inside it.
    return found != nullptr && found->RequestFocus(direction, region);
}

void CVUSceneView::SetNextFocus(CVUSceneView* view, FOCUS_DIRECTION direction)
{
    CheckDirection(direction);
    CVUSharedPtr<CVUSceneNodeProxy>& link = m_NextFocus[direction];
    // Forward and backward links are kept as pairs. If A leads forward to B and is then set to C,
    // B loses its backward link, A points to C, and C points back to A. Links in the other
    // directions are one-way.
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
    // Links hold the node's proxy rather than a raw pointer, so readers go through GetNode and
    // must expect null.
    link = view->GetSceneNodeProxy();
    // A link to the view itself gets no return link; FindNextFocus reads it as a stop.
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

CVUSceneView* CVUSceneView::FindNextFocus(FOCUS_DIRECTION direction) const
{
    CheckDirection(direction);
    CVUSceneView* linked = GetNextFocus(direction);
    if (CanViewTakeFocus(linked))
    {
        // A self link ends the search with null instead of falling through. A linked view that
        // cannot take the focus now is skipped, and the search goes on with the handlers.
        return linked == this ? nullptr : linked;
    }
    // Climbs from the innermost handler outwards. Each one first looks among its descendants, then
    // tries its own link, where a self link again stops the search.
    for (const CVUSceneView* handler = GetFocusHandler(); handler != nullptr; handler = handler->GetFocusHandler())
    {
        CVUSceneView* inside = handler->FindNextFocusInDescendants(this, direction);
        if (inside != nullptr)
        {
            return inside;
        }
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
    // Last resort: compares screen regions below the focus root, without regard to links or
    // handlers.
    return CVUFocus::FindNextFocus(root, CVUFocus::GetScreenSpaceFocusRegion(this), direction);
}

// The base version finds nothing, which sends FindNextFocus on to the handler's own link.
CVUSceneView* CVUSceneView::FindNextFocusInDescendants(const CVUSceneView*, FOCUS_DIRECTION) const
{
    return nullptr;
}

CVUSceneView* CVUSceneView::GetFocusHandler() const
{
    // Starts at the parent, so a view is never its own focus handler.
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

bool CVUSceneView::ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // Only the view that is the target reports the change, not the ancestors the event passes
    // through. Signal and hooks run before the base class processes the event.
    if (event != nullptr && event->IsFocusEvent() && event->GetPhase() == VU_EVENT_PHASE_AT_TARGET)
    {
        if (event->GetType() == VU_FOCUS_OUT)
        {
            FocusLostSignal(this);
            FocusLost();
            OnFocusLost();
        }
        else
        {
            // Every focus event other than VU_FOCUS_OUT counts as a gain.
            FocusGainedSignal(this);
            FocusGained();
            OnFocusGained();
        }
    }
    return CVUSceneNode::ProcessEvent(dispatcher, event);
}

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
            // The opposite timeline is finished first, so the two do not animate the view at the
            // same time.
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
        // Without a focus-out timeline, losing the focus plays the focus-in timeline backwards.
        // With neither, the event is reported as not handled.
        if (m_pFocusInTimeline != nullptr)
        {
            m_pFocusInTimeline->StartReverse();
            return true;
        }
    }
    return false;
}
