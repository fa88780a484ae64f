#ifndef VUSCENEVIEW_H
#define VUSCENEVIEW_H

#include <map>

#include <glm/vec3.hpp>

#include "animation/VuMarkerData.h"
#include "asset/VuAssetViewTemplate.h"
#include "event/VuEventHandler.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"
#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuAABB.h"

class CVUAbstractTimeline;
class CVULayout;

// The point of a view's rectangle where a responsive anchor stands (y grows
// downwards).
enum VU_ANCHOR_POSITION
{
    VU_ANCHOR_POSITION_TOP_LEFT = 0,
    VU_ANCHOR_POSITION_TOP = 1,
    VU_ANCHOR_POSITION_TOP_RIGHT = 2,
    VU_ANCHOR_POSITION_LEFT = 3,
    VU_ANCHOR_POSITION_CENTER = 4,
    VU_ANCHOR_POSITION_RIGHT = 5,
    VU_ANCHOR_POSITION_BOTTOM_LEFT = 6,
    VU_ANCHOR_POSITION_BOTTOM = 7,
    VU_ANCHOR_POSITION_BOTTOM_RIGHT = 8
};

// The rule that recomputes an anchor's scale from the view's world scale.
enum VU_ANCHOR_GROUP
{
    VU_ANCHOR_GROUP_SCALE = 0,
    VU_ANCHOR_GROUP_SCALE_WIDTH = 1,
    VU_ANCHOR_GROUP_SCALE_HEIGHT = 2,
    VU_ANCHOR_GROUP_SCALE_PROPORTIONAL = 3,
    VU_ANCHOR_GROUP_SCALE_WIDTH_PROPORTIONAL = 4,
    VU_ANCHOR_GROUP_SCALE_HEIGHT_PROPORTIONAL = 5,
    VU_ANCHOR_GROUP_NO_SCALE = 6,
    VU_ANCHOR_GROUP_STATIC_MARGIN = 7,
    VU_ANCHOR_GROUP_SIZING = 8
};

// One kind of anchor: the name that marks it, its point and its rule.
struct VU_ANCHOR_PROPERTY
{
    CVUString m_Name;
    VU_ANCHOR_POSITION m_ePosition;
    VU_ANCHOR_GROUP m_eGroup;
};

// An anchor kind: a row of VuAnchorProperty.
typedef int VU_ANCHOR_TYPE;
static const int VU_ANCHOR_TYPE_COUNT = 45;

// The anchor kinds, by type.
extern const VU_ANCHOR_PROPERTY VuAnchorProperty[VU_ANCHOR_TYPE_COUNT];
class CVUSceneManager;
class CVUSceneNodeProxy;
class CVUTimeline;
class CVUTimelineGroup;

// The base of every view: a scene node built from a view template (its size,
// subtree, properties and timelines) and an event handler of its own focus
// events. A view is created by its registered class name, built once with
// BuildFromTemplate and initialised once with Init, whose last step is the
// subclass hook OnInit. It keeps the timelines of the markers asked for by
// name, owns its optional layout, and clips to the mesh box of its clipping
// area node when clipping is on.
class CVUSceneView : public CVUSceneNode, public CVUEventHandler
{
    VU_DECLARE_RTTI(CVUSceneView, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    // Where the focus moves. Up to left are absolute (a geometric search on
    // the screen), forward and backward relative (reading order). The last
    // value is invalid: every focus operation refuses it as a programming error.
    enum FOCUS_DIRECTION : VU_INT32
    {
        FOCUS_UP = 0,
        FOCUS_DOWN = 1,
        FOCUS_RIGHT = 2,
        FOCUS_LEFT = 3,
        FOCUS_FORWARD = 4,
        FOCUS_BACKWARD = 5,
        FOCUS_INVALID = 6
    };

    // Whether a looked-up part is required.
    enum FETCH_TYPE
    {
        FETCH_OPTIONAL = 0,
        FETCH_MANDATORY = 1
    };

    // What a view class expects in its template.
    struct ASSET_REQUIREMENT
    {
        // 0 a node by name, 1 a marker by id.
        VU_UINT32 kind;
        const char* nodeName;
        CVUMarkerData::MARKER_ID markerID;
    };

    CVUSceneView();
    virtual ~CVUSceneView();

    CVUSignal<CVUSceneView*> FocusGainedSignal;
    CVUSignal<CVUSceneView*> FocusLostSignal;

    // Keeps every view class a layout can name registered.
    static void RegisterAllViews();

    // ---- Building and initialising ------------------------------------------
    // Gives the view its scene manager, template, size (template width and
    // height, depth 0.1) and the composition's nodes. Runs once; false when
    // the template cannot build the tree (the view stays unbuilt).
    virtual bool BuildFromTemplate(CVUSceneManager* sceneManager, const CVUSharedPtr<CVUAssetViewTemplate>& asset);
    // Children first; then the focus timelines, the In and Out timelines, the
    // "layout" and "clip" properties, the camera viewport, and OnInit last.
    virtual bool Init() override;
    // Whether BuildFromTemplate succeeded.
    bool IsInitialized() const { return m_bSceneTreeBuilt; }
    // The importer could not build this embedded view's composition (its layout
    // is unreadable, or it would repeat a composition being built): Init then
    // treats it as an empty view with an error line instead of stopping.
    void MarkLeftEmpty() { m_bLeftEmpty = true; }
    virtual bool OnInit() { return true; }
    virtual void Reset() {}
    virtual const ASSET_REQUIREMENT* GetAssetRequirements(unsigned int* count);

    const CVUSharedPtr<CVUAssetViewTemplate>& GetViewTemplate() const { return m_pViewTemplate; }
    // The template's child template names (empty without a template).
    const std::vector<CVUString>& GetChildTemplateNames() const;

    // The node's own property first, then the template's.
    virtual bool GetProperty(const CVUString& name, CVUString* value) const override;

    // The first node of that name and class (the view, its children, then
    // their subtrees level by level); a missing mandatory part is logged
    // under the caller's tag. The out pointer is always written.
    template <class T>
    bool FindNode(T*& out, const CVUString& name, FETCH_TYPE fetchType, const CVUString& tag);

    // ---- Timelines ------------------------------------------------------------
    // The marker's timeline, built on first use and kept; null without it.
    CVUAbstractTimeline* GetTimeline(const CVUString& markerName);
    CVUAbstractTimeline* GetTimeline(CVUMarkerData::MARKER_ID id);
    void SetInTimeline(CVUAbstractTimeline* timeline);
    void SetOutTimeline(CVUAbstractTimeline* timeline);
    CVUAbstractTimeline* GetInTimeline() const { return m_pInTimeline; }
    CVUAbstractTimeline* GetOutTimeline() const { return m_pOutTimeline; }
    CVUAbstractTimeline* GetFocusInTimeline() const { return m_pFocusInTimeline; }
    CVUAbstractTimeline* GetFocusOutTimeline() const { return m_pFocusOutTimeline; }
    // A new timeline of the marker, owned by the caller.
    bool FindMarker(CVUTimeline*& out, const CVUString& markerName, FETCH_TYPE fetchType, const CVUString& tag);
    // A new parallel group, owned by the caller, of the marker's timeline of
    // every view in the subtree; null when this view's store lacks it.
    CVUTimelineGroup* BuildTimelineGroup(const CVUString& markerName);
    static void RecursivelyAddTimelinesToGroup(CVUSceneNode* node, CVUTimelineGroup* group,
                                               const CVUString& markerName);
    // Whether the view stands where its In timeline leaves it.
    bool IsInAnimatedPosition() const { return m_bInAnimatedPosition; }

    // ---- Layout -----------------------------------------------------------------
    // Takes ownership; null detaches and deletes the current one.
    void SetLayout(CVULayout* layout);
    CVULayout* GetLayout() const { return m_pLayout; }
    virtual void Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;
    virtual void ApplyMeasurements() override;
    virtual void ChildNeedsLayout() override;
    virtual void LayoutDirtied() override;
    virtual void ChildAdded(CVUSceneNode* child) override;
    virtual void ChildRemoved(CVUSceneNode* child) override;
    virtual void ChildVisibilityChanged(CVUSceneNode* child) override;
    virtual void SizeChanged() override;

    // ---- Responsive anchors ----------------------------------------------------
    // An anchor of the view: a child (not owned) and its scale when recorded.
    struct VU_ANCHOR_DATA
    {
        VU_ANCHOR_DATA() : m_pAnchorNode(nullptr), m_InitialScale(0.0f) {}
        CVUSceneNode* m_pAnchorNode;
        glm::vec3 m_InitialScale;
    };
    // Finds the anchors among the direct children: the first anchor name a
    // child's name contains gives its type.
    void BuildAnchorList();
    // A new child anchor of that type at its point; an error line when the
    // view already has one or the type is unknown.
    void AddAnchor(VU_ANCHOR_TYPE type);
    // The first anchor of that type, or a record without node.
    VU_ANCHOR_DATA GetAnchor(VU_ANCHOR_TYPE type) const;
    // Moves every anchor to its point for the view's current size.
    void UpdateResponsiveLayoutAnchors();
    void EnableResponsiveLayout();
    void DisableResponsiveLayout() { m_bResponsiveLayoutEnabled = false; }
    bool IsResponsiveLayoutEnabled() const { return m_bResponsiveLayoutEnabled; }
    // Recomputes the scales of the anchors that have children, then calls
    // ViewReflowed and OnViewReflowed when it processed one.
    virtual void WorldScaleUpdated() override;
    virtual void ViewReflowed(const glm::vec3& worldScale) {}
    virtual void OnViewReflowed(const glm::vec3& worldScale) {}

    // ---- Clipping and hit zone ------------------------------------------------
    // Null restores the view itself; the box follows at the next update.
    void SetClippingAreaNode(CVUSceneNode* node) { m_pClippingAreaNode = node; }
    // The clipping box: the clipping area node's mesh box in world space.
    void UpdateClipping();
    virtual void BoundingBoxesUpdated() override;
    // A pick brings the clipping box up to date first when the view's bounding
    // boxes changed since the last update (a handler resized or moved it).
    virtual bool BroadcastEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
    // A quad mesh of the view's size, so that picking hits its rectangle.
    void EnableDefaultHitZone();

    // ---- Focus and events -------------------------------------------------------
    void SetFocusable(bool focusable) { m_bFocusable = focusable; }
    bool IsFocusable() const { return m_bFocusable; }
    // Whether this view is the scene manager's view with focus.
    bool HasFocus() const;
    // Containers that choose focus among their own descendants answer true.
    virtual bool HandlesFocusInDescendants() const { return false; }
    // This view or its nearest ancestor marked as focus root, or null.
    CVUSceneNode* GetFocusRoot() const;
    // A focusable view asks the scene manager for the focus; any other view
    // hands it to the best focusable view below it for a move in the
    // direction from the screen box region (empty when the move has none).
    virtual bool RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region);
    // The explicit neighbour in a direction (null clears it). Forward and
    // backward links are kept paired: the target's opposite link points back.
    void SetNextFocus(CVUSceneView* view, FOCUS_DIRECTION direction);
    // The explicit neighbour, or null when there is none or it is gone.
    CVUSceneView* GetNextFocus(FOCUS_DIRECTION direction) const;
    // The view the focus moves to from this one: the explicit link, then the
    // focus handlers above, then the geometric search under the focus root.
    CVUSceneView* FindNextFocus(FOCUS_DIRECTION direction) const;
    // A container's choice among its descendants when the focus leaves from;
    // null in the base.
    virtual CVUSceneView* FindNextFocusInDescendants(const CVUSceneView* from, FOCUS_DIRECTION direction) const;
    // The nearest ancestor view that handles focus in its descendants, or null.
    CVUSceneView* GetFocusHandler() const;
    virtual void OnFocusGained() {}
    virtual void FocusGained() {}
    virtual void OnFocusLost() {}
    virtual void FocusLost() {}

    virtual bool ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
    // Plays the focus timelines for focus events at target.
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

private:
    static constexpr int FOCUS_LINK_COUNT = 6;

    CVUSceneView(const CVUSceneView&) = delete;
    CVUSceneView& operator=(const CVUSceneView&) = delete;

    void OnViewIsInAnimatedPosition();
    void OnViewIsGoingOutOfAnimatedPosition();
    void UpdateCameraViewport();

    CVUSceneNode* m_pClippingAreaNode;
    bool m_bResponsiveLayoutEnabled;
    CVUAbstractTimeline* m_pFocusInTimeline;
    CVUAbstractTimeline* m_pFocusOutTimeline;
    CVUSharedPtr<CVUAssetViewTemplate> m_pViewTemplate;
    bool m_bSceneTreeBuilt;
    bool m_bLeftEmpty = false;
    CVULayout* m_pLayout;
    bool m_bInAnimatedPosition;
    std::map<CVUString, CVUTimeline*> m_Timelines;
    CVUAbstractTimeline* m_pInTimeline;
    CVUAbstractTimeline* m_pOutTimeline;
    CVUSharedPtr<CVUSceneNodeProxy> m_NextFocus[FOCUS_LINK_COUNT];
    bool m_bFocusable;
    std::multimap<VU_ANCHOR_TYPE, VU_ANCHOR_DATA> m_Anchors;
};

template <class T>
bool CVUSceneView::FindNode(T*& out, const CVUString& name, FETCH_TYPE fetchType, const CVUString& tag)
{
    out = GetNode<T>(name);
    if (out != nullptr || fetchType == FETCH_OPTIONAL)
    {
        return true;
    }
    VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Missing placeholder '%s'", name.GetData());
    return false;
}

#endif
