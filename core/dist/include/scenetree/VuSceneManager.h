#ifndef VUSCENEMANAGER_H
#define VUSCENEMANAGER_H

#include <list>
#include <map>
#include <utility>
#include <vector>

#include "animation/VuAbstractTimeline.h"
#include "event/VuEventHandler.h"
#include "event/VuEventTarget.h"
#include "renderer/VuRenderAction.h"
#include "scenetree/VuCameraController.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUActionEvent;
class CVUFocusState;
class CVUSceneNode;
class CVUTimer;
class CVURuntimeTypeInfo;
class CVUSceneNodeProxy;
class CVUSceneView;
class CVUTimeline;
class CVUViewport;

// Owns every scene tree on screen. Scenes are registered under unique names
// with a layer index that fixes their place among the children of the node
// named "LogicalRoot"; a registered scene is staged (a child of that root:
// updated, drawn and reachable by input) or unstaged (registered but
// detached). The manager owns the logical root and every registered scene.
//
// Everything runs on the main thread; node deletion is deferred through a
// queued signal to the next pass of the main thread's dispatcher.
class CVUSceneManager : public CVUEventHandler, public CVUSignalHandler
{
public:
    // Only zero is tested: an opaque layer clears its render target when it
    // is pushed, any other value draws over the layers below.
    enum LAYER_TYPE : VU_INT32
    {
        VU_LAYER_OPAQUE = 0,
        VU_LAYER_TRANSPARENT = 1
    };

    // How a loaded scene is fitted to a screen rectangle; other values act as 2.
    enum SCALE_TYPE : VU_INT32
    {
        VU_SCALE_FILL = 0,
        VU_SCALE_FIT = 1,
        VU_SCALE_STRETCH = 2,
        VU_SCALE_NONE = 3,
        VU_SCALE_STRETCH_VIEW = 4
    };

    enum V_ALIGN_TYPE : VU_INT32
    {
        VU_V_ALIGN_TOP = 0,
        VU_V_ALIGN_CENTER = 1,
        VU_V_ALIGN_BOTTOM = 2
    };

    enum H_ALIGN_TYPE : VU_INT32
    {
        VU_H_ALIGN_LEFT = 0,
        VU_H_ALIGN_CENTER = 1,
        VU_H_ALIGN_RIGHT = 2
    };

    // The fitting parameters last used for a view.
    struct SCENE_PROPERTIES
    {
        SCALE_TYPE eScaleType;
        H_ALIGN_TYPE eHAlignType;
        V_ALIGN_TYPE eVAlignType;
    };

    // What a composition import does when the view class a template names
    // cannot be created; any value other than 1 fails.
    enum MISSING_CLASS_HANDLING_MODE : VU_INT32
    {
        VU_MISSING_CLASS_FAIL = 0,
        VU_MISSING_CLASS_USE_SCENE_VIEW = 1
    };

    // Stretch, centred both ways: for a view never fitted before.
    static const SCENE_PROPERTIES s_eDefaultSceneProperties;

    // Pointer ids 0 to 9 are tracked; larger ids have no per-pointer slots.
    static constexpr VU_UINT8 MAX_POINTERS = 10;

    CVUSceneManager();
    virtual ~CVUSceneManager();

    // Turns pointer, key, focus and trackpad events into deliveries to
    // nodes: picking, special targets, the three phases and the synthesised
    // click, in, out, enter and leave. True when a node handled the event.
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // Registers and stages a scene; the root must have no parent and a render
    // target, and the name must be free.
    bool AddScene(const CVUString& name, CVUSceneNode* root, VU_INT32 layerIndex, LAYER_TYPE layerType,
                  const CVUViewport* viewport);
    // Unregisters a scene without deleting it; the caller owns it again.
    bool RemoveScene(const CVUString& name);
    bool RemoveScene(CVUSceneNode* root);

    CVUSceneNode* GetScene(const CVUString& name) const;
    CVUSceneNode* GetStagedScene(const CVUString& name) const;
    CVUSceneNode* GetUnstagedScene(const CVUString& name) const;
    bool IsSceneStaged(const CVUString& name) const { return GetStagedScene(name) != nullptr; }
    unsigned int GetStagedSceneCount() const { return static_cast<unsigned int>(m_stagedScenes.size()); }
    unsigned int GetUnstagedSceneCount() const { return static_cast<unsigned int>(m_unstagedScenes.size()); }
    unsigned int GetSceneCount() const { return GetStagedSceneCount() + GetUnstagedSceneCount(); }
    // The logical root's children in child order, non-scene children included.
    std::vector<CVUSceneNode*> GetStagedScenes() const;

    bool GetSceneLayerIndex(const CVUString& name, VU_INT32& layerIndex);
    bool UpdateSceneLayerIndex(const CVUString& name, VU_INT32 layerIndex);
    bool UpdateSceneProperties(const CVUString& name, LAYER_TYPE layerType, const CVUViewport* viewport);
    bool GetSceneProperties(const CVUString& name, LAYER_TYPE& layerType, CVUViewport& viewport) const;

    void ShowScene(const CVUString& name);
    void HideScene(const CVUString& name);
    void ShowStagedScenes();
    void HideStagedScenes();

    // Deletes the node at the next pass of the dispatcher; at once while the
    // manager is being destroyed.
    void QueueForDeletion(CVUSceneNode* node);
    void OnDeleteNode(const CVUSharedPtr<CVUSceneNodeProxy>& proxy);

    // Deletes every registered scene.
    void DestroyScenes();
    // Called by a registered scene root's destructor (a scene deleted by someone
    // else): drops every entry of the scene, so that no look-up, reordering or
    // frame update reaches it.
    void OnSceneDestroyed(CVUSceneNode* root);

    // Starts the timeline forward at the next pass of the dispatcher; a
    // timeline destroyed meanwhile is not touched.
    void QueueTimelineForPlayback(CVUTimeline* timeline);
    void OnPlayTimeline(const CVUSharedPtr<CVUTimelineProxy>& proxy);

    CVUCameraController* GetCameraController() { return &m_cameraController; }

    CVUSceneNode* GetLogicalRoot() const { return m_pLogicalRoot; }
    const std::vector<CVURenderAction>& GetDrawList() const { return m_drawList; }

    // ---- Staging and reordering (scenes by name) -----------------------------
    // Before places a scene right after its reference among the logical
    // root's children (drawn in front of it), After right before it; Front is
    // the last child, Back the first. Each keeps the layer list in step.
    bool StageScene(const CVUString& name);
    bool StageSceneBefore(const CVUString& name, const CVUString& other);
    bool StageSceneAfter(const CVUString& name, const CVUString& other);
    bool StageSceneAtFront(const CVUString& name);
    bool StageSceneAtBack(const CVUString& name);
    bool UnstageScene(const CVUString& name);
    bool MoveBefore(const CVUString& name, const CVUString& other);
    bool MoveAfter(const CVUString& name, const CVUString& other);
    bool BringToFront(const CVUString& name);
    bool SendToBack(const CVUString& name);
    bool MoveForward(const CVUString& name);
    bool MoveBackward(const CVUString& name);

    // ---- Loading and fitting ---------------------------------------------------
    // Imports a composition as a scene view, fits it and initialises it; the
    // caller registers it. Null when the import or the initialisation fails.
    CVUSceneView* LoadScene(const CVUString& name, SCALE_TYPE scaleType, V_ALIGN_TYPE vAlign, H_ALIGN_TYPE hAlign,
                            MISSING_CLASS_HANDLING_MODE mode);
    CVUSceneView* LoadScene(const CVUString& name, const VU_RECT_REL& rect, SCALE_TYPE scaleType,
                            V_ALIGN_TYPE vAlign, H_ALIGN_TYPE hAlign, MISSING_CLASS_HANDLING_MODE mode);
    // Fits a view to a screen rectangle: its camera, projection, viewport and
    // pixel ratios. The properties are remembered for later refits.
    void UpdateScene(CVUSceneView* view, const VU_RECT_REL& rect, SCALE_TYPE scaleType, V_ALIGN_TYPE vAlign,
                     H_ALIGN_TYPE hAlign);
    void UpdateScene(CVUSceneView* view, SCALE_TYPE scaleType, V_ALIGN_TYPE vAlign, H_ALIGN_TYPE hAlign);
    // Refits to the whole surface with the remembered properties.
    void UpdateScene(CVUSceneView* view);
    // False, with the defaults written, for a view never fitted.
    bool GetSceneUpdateProperties(CVUSceneView* view, SCALE_TYPE& scaleType, V_ALIGN_TYPE& vAlign,
                                  H_ALIGN_TYPE& hAlign) const;
    void UpdateStagedScenes();
    void UpdateUnstagedScenes();
    void UpdateAllScenes();
    // Called by the application after the surface changed size.
    void OnSurfaceSizeChanged();
    CVUTimeline* ImportTimeline(CVUSceneNode* node, const CVUString& name);

    // ---- Per frame ---------------------------------------------------------------
    // Updates the staged tree, runs the layout passes and the dynamic camera,
    // and rebuilds the draw list when anything changed (or when forced).
    // True when the frame must be drawn.
    bool Update(bool force);
    // Hands the draw list to the scene renderer; an empty list draws nothing.
    void Draw() const;
    // The first node of that name in the staged scenes, in scene-name order.
    CVUSceneNode* GetNode(const CVUString& name) const;
    // The same with a type check; a node of the wrong type is logged and the
    // search goes on with the next scene.
    CVUSceneNode* GetNode(const CVUString& name, const CVURuntimeTypeInfo& type) const;

    // Special event targets: role 1 hover, 2 pressed, 4 pointer capture (one
    // slot per pointer id), 8 keyboard capture, 16 event-capture root, 64
    // trackpad capture. Setting moves the role bit from the old node to the
    // new one; a pointer id of 10 or more sets nothing and reads null.
    void SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId, CVUSceneNode* node);
    CVUSceneNode* GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId) const;
    void SetPointerCaptureNode(CVUSceneNode* node, VU_UINT8 pointerId);
    CVUSceneNode* GetPointerCaptureNode(VU_UINT8 pointerId) const;
    void SetKeyboardCaptureNode(CVUSceneNode* node);
    CVUSceneNode* GetKeyboardCaptureNode() const;
    void SetTrackpadCaptureNode(CVUSceneNode* node);
    CVUSceneNode* GetTrackpadCaptureNode() const;
    void SetEventCaptureRootNode(CVUSceneNode* node);
    CVUSceneNode* GetEventCaptureRootNode() const;
    // Called by a node's destructor: forgets the node in every slot.
    void OnSpecialEventTargetDestroyed(CVUSceneNode* node);

    // ---- Input routing -------------------------------------------------------
    // Delivers the event to the target's ancestors (capture), the target and
    // its ancestors again (bubble); only the stop-propagation flag cuts it short.
    bool DispatchEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event, CVUSceneNode* target);
    // Delivers a copy of the action event under another kind; the event
    // passed in is not touched.
    bool DispatchEventAs(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event,
                         CVUSceneNode* target, VU_EVENT_TYPE kind);
    // A ray along +z at the pointer, in surface pixels from the bottom left.
    void CreatePickRay(CVUActionEvent* event);
    bool OnDownEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event, CVUSceneNode* target);
    // The hover transition: out and leave to the old chain, in and enter to the new.
    bool OnMoveEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event, CVUSceneNode* target);
    bool OnUpEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event, CVUSceneNode* target);
    // Sends out and leave to what the pointer hovers and forgets its press;
    // the long-press and delayed-down timers are left running.
    void CancelLastActionForPointer(VU_UINT8 pointerId);
    void CancelAllActions();
    // Cancels every pointer whose hover (or, with none, press) is the node or below it.
    void CancelLastActionUnder(CVUSceneNode* node);
    // Whether the node belongs to this manager and is the logical root or below it.
    bool IsReachable(const CVUSceneNode* node) const;
    bool AddGlobalEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, CVUEventTarget::EVENT_PHASE phase);
    bool RemoveGlobalEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, CVUEventTarget::EVENT_PHASE phase);

    // ---- Focus (the focus state's operations) ------------------------------------
    CVUSceneView* GetViewWithFocus() const;
    bool RequestFocus(const CVUSceneView* view);
    void ClearFocus();
    CVUFocusState* GetFocusState() const { return m_pFocusState; }

    // Sends a long press to the pressed node when a pointer stays down and
    // nearly still for a second.
    class LongPressHandler : public CVUSignalHandler
    {
    public:
        LongPressHandler(CVUSceneManager* manager, VU_UINT8 pointerId);
        virtual ~LongPressHandler();
        void OnLongPress(int timerId);

        VU_UINT8 m_nPointerId;
        CVUTimer* m_pTimer;
        CVUActionEvent* m_pPendingEvent;
        CVUSceneManager* m_pSceneManager;

    private:
        LongPressHandler(const LongPressHandler&) = delete;
        LongPressHandler& operator=(const LongPressHandler&) = delete;
    };

    // Sends a delayed down to the node that took a down 115 ms later, or just
    // before the up when the up comes sooner.
    class DelayedDownHandler : public CVUSignalHandler
    {
    public:
        DelayedDownHandler(CVUSceneManager* manager, VU_UINT8 pointerId);
        virtual ~DelayedDownHandler();
        void OnDelayedDown(int timerId);

        VU_UINT8 m_nPointerId;
        CVUTimer* m_pTimer;
        CVUActionEvent* m_pPendingEvent;
        CVUSceneManager* m_pSceneManager;
        CVUSharedPtr<CVUSceneNodeProxy> m_pNodeProxy;

    private:
        DelayedDownHandler(const DelayedDownHandler&) = delete;
        DelayedDownHandler& operator=(const DelayedDownHandler&) = delete;
    };

    static constexpr VU_UINT64 LONG_PRESS_DELAY_MS = 1000;
    static constexpr VU_UINT64 DELAYED_DOWN_DELAY_MS = 115;

private:
    // Drops the scene's properties, its place in the root list and its names;
    // whether it had a name.
    bool ForgetScene(CVUSceneNode* root);
    typedef std::map<CVUString, CVUSceneNode*> SceneMap;
    typedef std::list<std::pair<CVUSceneNode*, VU_INT32> > RootList;
    typedef std::map<CVUSceneNode*, SCENE_PROPERTIES> ScenePropertyMap;

    CVUSceneManager(const CVUSceneManager&) = delete;
    CVUSceneManager& operator=(const CVUSceneManager&) = delete;

    void InsertRootNodeAtIndex(CVUSceneNode* root, VU_INT32 layerIndex);
    bool AddChildAtRealIndex(CVUSceneNode* root);
    RootList::iterator rootListFind(const CVUSceneNode* root);
    ScenePropertyMap::const_iterator scenePropertyFind(const CVUSceneNode* root) const;
    CVUSceneNode** GetSpecialEventTargetSlot(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId);
    void LogNotARootSceneNode(const char* tag, const CVUString& name) const;
    bool PutRootNodeBefore(CVUSceneNode* root, CVUSceneNode* reference);
    bool PutRootNodeAfter(CVUSceneNode* root, CVUSceneNode* reference);
    bool PutRootNodeAtFront(CVUSceneNode* root);
    bool PutRootNodeAtBack(CVUSceneNode* root);
    // Last child and end of the layer list (front), or first and start.
    bool PutRootNodeAtEnd(CVUSceneNode* root, bool front);
    // Moves a name from the unstaged map to the staged one.
    void MarkStaged(const CVUString& name, CVUSceneNode* root);
    // The unstaged scene of that name, or null with the refusal logged.
    CVUSceneNode* FindUnstaged(const char* tag, const CVUString& name) const;
    CVUSceneNode* FindStaged(const char* tag, const CVUString& name) const;
    void UpdateScenes(const SceneMap& scenes);
    // The shared steps of the staging and moving operations, with the
    // placement of the root among the logical root's children.
    typedef bool (CVUSceneManager::*RelativePlacement)(CVUSceneNode*, CVUSceneNode*);
    typedef bool (CVUSceneManager::*EndPlacement)(CVUSceneNode*);
    bool StageRelative(const char* tag, const CVUString& name, const CVUString& other, RelativePlacement place);
    bool MoveRelative(const char* tag, const CVUString& name, const CVUString& other, RelativePlacement place);
    bool StageAtEnd(const char* tag, const CVUString& name, EndPlacement place);
    bool MoveToEnd(const char* tag, const CVUString& name, EndPlacement place);
    // Arms and disarms a pointer's long-press and delayed-down handlers.
    void ArmPointerHandlers(CVUActionEvent* event, CVUSceneNode* target);
    void DisarmPointerHandlers(VU_UINT8 pointerId);

    CVUSignal<const CVUSharedPtr<CVUSceneNodeProxy>&> m_deleteNodeSignal;
    CVUSignal<const CVUSharedPtr<CVUTimelineProxy>&> m_playTimelineSignal;
    SceneMap m_stagedScenes;
    SceneMap m_unstagedScenes;
    RootList m_rootList;
    ScenePropertyMap m_sceneProperties;
    CVUCameraController m_cameraController;
    CVUSceneNode* m_pLogicalRoot;
    CVUSceneNode* m_pHoverTargets[MAX_POINTERS];
    CVUSceneNode* m_pPressedTargets[MAX_POINTERS];
    CVUSceneNode* m_pPointerCaptureNodes[MAX_POINTERS];
    CVUSceneNode* m_pKeyboardCaptureNode;
    CVUSceneNode* m_pEventCaptureRootNode;
    CVUSceneNode* m_pTrackpadCaptureNode;
    LongPressHandler* m_pLongPressHandlers[MAX_POINTERS];
    DelayedDownHandler* m_pDelayedDownHandlers[MAX_POINTERS];
    VU_FLOAT m_fLastPointerY;
    CVUFocusState* m_pFocusState;
    std::vector<CVURenderAction> m_drawList;
    bool m_bDestroying;
};

// Debug output of a draw list, one line per action under "CVUSceneManager";
// pushes of targets and clipping indent what follows by four columns. The
// indentation is one counter for the whole process.
void DumpDrawList(const std::vector<CVURenderAction>& list);
void dump(const CVURenderAction& action);

#endif
