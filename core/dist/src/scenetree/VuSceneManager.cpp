/*
 * Keeps the registry of scene roots, fits their cameras to a rectangle, updates and draws the
 * tree, and routes input events to nodes. A root is known by name in the staged or the unstaged
 * map and has an entry with a layer index in m_rootList; staged roots are also children of the
 * logical root, in the same order. Each frame Update has to run before Draw, which replays the
 * list Update built. HandleEvent picks a target, delivers the event along its ancestors, and
 * derives hover, click, long-press and delayed-down events from per-pointer slots and timers.
 */
#include "scenetree/VuSceneManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <iterator>

#include <glm/trigonometric.hpp>

#include "animation/VuTimeline.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuFocusEvent.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "import/VuAESceneFilter.h"
#include "logging/VuLog.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuFocusState.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "thread/VuTime.h"
#include "thread/VuTimer.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVUSceneManager";
const char* const REMOVE_SCENE_TAG = "CVUSceneManager::RemoveScene";
}  // namespace

// Used by GetSceneUpdateProperties for a view that has no stored fit.
const CVUSceneManager::SCENE_PROPERTIES CVUSceneManager::s_eDefaultSceneProperties = {
    CVUSceneManager::VU_SCALE_STRETCH, CVUSceneManager::VU_H_ALIGN_CENTER, CVUSceneManager::VU_V_ALIGN_CENTER};

CVUSceneManager::CVUSceneManager()
    : m_pLogicalRoot(new CVUSceneNode()),
      m_pKeyboardCaptureNode(nullptr),
      m_pEventCaptureRootNode(nullptr),
      m_pTrackpadCaptureNode(nullptr),
      m_fLastPointerY(0.0f),
      m_pFocusState(nullptr),
      m_drawList(),
      m_bDestroying(false)
{
    // The logical root gets its manager pointer and focus-root mark before the focus state is
    // built on it. Staged scenes become its children, so a walk over this one tree reaches them.
    m_pLogicalRoot->SetSceneManager(this);
    m_pLogicalRoot->SetName("LogicalRoot");
    m_pLogicalRoot->SetIsFocusRoot(true);
    m_pFocusState = new CVUFocusState(m_pLogicalRoot);
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        m_pHoverTargets[id] = nullptr;
        m_pPressedTargets[id] = nullptr;
        m_pPointerCaptureNodes[id] = nullptr;
        // Each pointer has its own timers and pending events, so a second pointer going down does
        // not disturb the first one's long press.
        m_pLongPressHandlers[id] = new LongPressHandler(this, id);
        m_pDelayedDownHandlers[id] = new DelayedDownHandler(this, id);
    }
    // Queued, so a node or timeline handed in during event delivery or an update is acted on later
    // and not in the middle of the caller's walk over the tree.
    m_deleteNodeSignal.Connect(*this, &CVUSceneManager::OnDeleteNode, VU_CONNECTION_QUEUED);
    m_playTimelineSignal.Connect(*this, &CVUSceneManager::OnPlayTimeline, VU_CONNECTION_QUEUED);
    // Going to the background ends every pointer interaction.
    CVUAppLifeCycleBridge* lifeCycle = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    if (lifeCycle != nullptr)
    {
        lifeCycle->BackgroundEntered.Connect(*this, &CVUSceneManager::CancelAllActions);
    }
}

CVUSceneManager::~CVUSceneManager()
{
    // Set first: from here on QueueForDeletion deletes at once instead of posting to a signal
    // whose receiver is going away. The focus state is deleted and nulled before the scenes
    // because the focus methods test it for null, so they can still be called while scenes are
    // being destroyed.
    m_bDestroying = true;
    delete m_pFocusState;
    m_pFocusState = nullptr;
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        delete m_pLongPressHandlers[id];
        m_pLongPressHandlers[id] = nullptr;
        delete m_pDelayedDownHandlers[id];
        m_pDelayedDownHandlers[id] = nullptr;
    }
    // The scenes go before the logical root, so that staged roots can still detach from a living
    // parent.
    DestroyScenes();
    delete m_pLogicalRoot;
    m_pLogicalRoot = nullptr;
}


// ---- Registry ---------------------------------------------------------------

bool CVUSceneManager::AddScene(const CVUString& name, CVUSceneNode* root, VU_INT32 layerIndex, LAYER_TYPE layerType,
                               const CVUViewport* viewport)
{
    // The checks come before the first change, so a refused root leaves the registry untouched. A
    // render target is required because the layer type and the viewport are stored on it.
    if (root == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Invalid Scene Node");
        return false;
    }
    if (root->GetParent() != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Scene Node with name [%s] has a parent", name.GetData());
        return false;
    }
    CVUSharedPtr<CVURenderTarget> target = root->GetRenderTarget();
    if (!target)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Scene Node with name [%s] does not have a render target",
               name.GetData());
        return false;
    }
    if (GetScene(name) != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Scene Node with name [%s] already in SceneManager", name.GetData());
        return false;
    }
    m_stagedScenes[name] = root;
    // Tells the root which manager lists it; RemoveScene and DestroyScenes clear the pointer again
    // when the manager lets the root go.
    root->m_pSceneRegistry = this;
    // The list entry has to exist before AddChildAtRealIndex runs, because that walks the list up
    // to this root to find its child position.
    InsertRootNodeAtIndex(root, layerIndex);
    // The layer type is kept only as the target's clear flag: an opaque scene clears, a
    // transparent one does not. GetSceneProperties reads it back from there.
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, layerType == VU_LAYER_OPAQUE);
    if (viewport != nullptr)
    {
        target->SetViewport(*viewport);
    }
    AddChildAtRealIndex(root);
    // Reserves room for 50 actions per staged scene, which saves repeated growth while the list is
    // built; a longer list still grows.
    m_drawList.reserve(static_cast<size_t>(GetStagedSceneCount()) * 50);
    return true;
}

void CVUSceneManager::InsertRootNodeAtIndex(CVUSceneNode* root, VU_INT32 layerIndex)
{
    // Keeps the list in ascending layer order and puts a new entry behind its equals. With indexes
    // 0, 5, 5, 9, a new 5 lands fourth, just before the 9, so within a layer the scene added later
    // comes later.
    RootList::iterator it = m_rootList.begin();
    while (it != m_rootList.end() && it->second <= layerIndex)
    {
        ++it;
    }
    m_rootList.insert(it, std::make_pair(root, layerIndex));
}

bool CVUSceneManager::AddChildAtRealIndex(CVUSceneNode* root)
{
    // Walks the list and the logical root's children side by side, counting the staged roots that
    // precede this one. An unstaged entry matches no child and is passed over. For the list U, A,
    // B, N with U unstaged and children A, B, the new root N gets position 2. This needs the
    // children to stand in list order.
    CVUSceneNode* child = m_pLogicalRoot->GetChild(0u);
    unsigned int position = 0;
    for (RootList::const_iterator it = m_rootList.begin();
         it != m_rootList.end() && it->first != root && child != nullptr; ++it)
    {
        if (it->first == child)
        {
            ++position;
            child = m_pLogicalRoot->GetChild(position);
        }
    }
    return m_pLogicalRoot->AddChild(root, static_cast<int>(position));
}

// Gives end when the node has no entry. Callers that erase or read the result without a test rely
// on the root being registered.
CVUSceneManager::RootList::iterator CVUSceneManager::rootListFind(const CVUSceneNode* root)
{
    RootList::iterator it = m_rootList.begin();
    while (it != m_rootList.end() && it->first != root)
    {
        ++it;
    }
    return it;
}

CVUSceneManager::ScenePropertyMap::const_iterator CVUSceneManager::scenePropertyFind(const CVUSceneNode* root) const
{
    ScenePropertyMap::const_iterator it = m_sceneProperties.begin();
    while (it != m_sceneProperties.end() && it->first != root)
    {
        ++it;
    }
    return it;
}

// The tag is a parameter so that the log shows which operation was refused.
void CVUSceneManager::LogNotARootSceneNode(const char* tag, const CVUString& name) const
{
    VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "'%s' does not name a root scene node", name.GetData());
}

bool CVUSceneManager::RemoveScene(const CVUString& name)
{
    CVUSceneNode* root = GetScene(name);
    if (root == nullptr)
    {
        LogNotARootSceneNode(REMOVE_SCENE_TAG, name);
        return false;
    }
    return RemoveScene(root);
}

bool CVUSceneManager::RemoveScene(CVUSceneNode* root)
{
    // Done while the root is still attached, so that out and leave events can travel along the
    // complete ancestor path. The root is not deleted here; the manager just stops referring to
    // it.
    CancelLastActionUnder(root);
    m_pLogicalRoot->RemoveChild(root);
    if (ForgetScene(root))
    {
        root->m_pSceneRegistry = nullptr;
        return true;
    }
    VU_LOG(REMOVE_SCENE_TAG, VU_LOG_SEVERITY_ERROR, "pSceneNode is not a root scene node");
    return false;
}

bool CVUSceneManager::ForgetScene(CVUSceneNode* root)
{
    // Drops the root's stored fit, its layer entry and its names. The result tells whether a name
    // was found, which is how RemoveScene tells a root scene from another node.
    ScenePropertyMap::const_iterator property = scenePropertyFind(root);
    if (property != m_sceneProperties.end())
    {
        m_sceneProperties.erase(property);
    }
    RootList::iterator entry = rootListFind(root);
    if (entry != m_rootList.end())
    {
        m_rootList.erase(entry);
    }
    bool named = false;
    SceneMap* maps[] = {&m_stagedScenes, &m_unstagedScenes};
    for (SceneMap* map : maps)
    {
        // The maps are searched by value because the caller has only the node. The search goes on
        // after a hit, so a node listed under several names loses them all.
        for (SceneMap::iterator it = map->begin(); it != map->end();)
        {
            if (it->second == root)
            {
                it = map->erase(it);
                named = true;
            }
            else
            {
                ++it;
            }
        }
    }
    return named;
}

CVUSceneNode* CVUSceneManager::GetScene(const CVUString& name) const
{
    // Staged scenes take precedence. AddScene asks here too, so a name held by an unstaged scene
    // is also refused.
    CVUSceneNode* scene = GetStagedScene(name);
    return scene != nullptr ? scene : GetUnstagedScene(name);
}

CVUSceneNode* CVUSceneManager::GetStagedScene(const CVUString& name) const
{
    SceneMap::const_iterator it = m_stagedScenes.find(name);
    return it != m_stagedScenes.end() ? it->second : nullptr;
}

CVUSceneNode* CVUSceneManager::GetUnstagedScene(const CVUString& name) const
{
    SceneMap::const_iterator it = m_unstagedScenes.find(name);
    return it != m_unstagedScenes.end() ? it->second : nullptr;
}

std::vector<CVUSceneNode*> CVUSceneManager::GetStagedScenes() const
{
    // Read from the logical root's children and not from the map, so the result follows the layer
    // order instead of the map's order.
    std::vector<CVUSceneNode*> scenes;
    scenes.reserve(m_pLogicalRoot->GetChildCount());
    for (unsigned int i = 0; i < m_pLogicalRoot->GetChildCount(); ++i)
    {
        scenes.push_back(m_pLogicalRoot->GetChild(i));
    }
    return scenes;
}

bool CVUSceneManager::GetSceneLayerIndex(const CVUString& name, VU_INT32& layerIndex)
{
    CVUSceneNode* scene = GetScene(name);
    if (scene == nullptr)
    {
        return false;
    }
    // layerIndex is left untouched when the scene or its entry is not found.
    RootList::iterator entry = rootListFind(scene);
    if (entry == m_rootList.end())
    {
        return false;
    }
    layerIndex = entry->second;
    return true;
}

bool CVUSceneManager::UpdateSceneLayerIndex(const CVUString& name, VU_INT32 layerIndex)
{
    CVUSceneNode* scene = GetScene(name);
    if (scene == nullptr)
    {
        return false;
    }
    // The old entry is removed before the new one is inserted, so the scene is not listed twice
    // and goes behind the others of its new layer. An unstaged scene changes only in the list, and
    // StageScene uses that entry later. A staged one is also detached and added again, since the
    // child order has to follow the list.
    RootList::iterator entry = rootListFind(scene);
    if (entry != m_rootList.end())
    {
        m_rootList.erase(entry);
    }
    InsertRootNodeAtIndex(scene, layerIndex);
    if (GetStagedScene(name) == scene)
    {
        m_pLogicalRoot->RemoveChild(scene);
        return AddChildAtRealIndex(scene);
    }
    return true;
}

bool CVUSceneManager::UpdateSceneProperties(const CVUString& name, LAYER_TYPE layerType, const CVUViewport* viewport)
{
    CVUSceneNode* scene = GetScene(name);
    // An unknown name and a scene without a target both end as an empty pointer, so one test
    // covers the two.
    CVUSharedPtr<CVURenderTarget> target = scene != nullptr ? scene->GetRenderTarget() : CVUSharedPtr<CVURenderTarget>();
    if (!target)
    {
        LogNotARootSceneNode(LOG_TAG, name);
        return false;
    }
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, layerType == VU_LAYER_OPAQUE);
    if (viewport != nullptr)
    {
        target->SetViewport(*viewport);
    }
    return true;
}

bool CVUSceneManager::GetSceneProperties(const CVUString& name, LAYER_TYPE& layerType, CVUViewport& viewport) const
{
    CVUSceneNode* scene = GetScene(name);
    CVUSharedPtr<CVURenderTarget> target = scene != nullptr ? scene->GetRenderTarget() : CVUSharedPtr<CVURenderTarget>();
    if (!target)
    {
        LogNotARootSceneNode(LOG_TAG, name);
        return false;
    }
    layerType = target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR) ? VU_LAYER_OPAQUE
                                                                                    : VU_LAYER_TRANSPARENT;
    viewport = target->GetViewport();
    return true;
}

void CVUSceneManager::ShowScene(const CVUString& name)
{
    CVUSceneNode* scene = GetScene(name);
    if (scene != nullptr)
    {
        scene->Show();
    }
}

void CVUSceneManager::HideScene(const CVUString& name)
{
    CVUSceneNode* scene = GetScene(name);
    if (scene != nullptr)
    {
        scene->Hide();
    }
}

void CVUSceneManager::ShowStagedScenes()
{
    for (SceneMap::const_iterator it = m_stagedScenes.begin(); it != m_stagedScenes.end(); ++it)
    {
        it->second->Show();
    }
}

void CVUSceneManager::HideStagedScenes()
{
    for (SceneMap::const_iterator it = m_stagedScenes.begin(); it != m_stagedScenes.end(); ++it)
    {
        it->second->Hide();
    }
}

// ---- Deletion ---------------------------------------------------------------

void CVUSceneManager::QueueForDeletion(CVUSceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    // The proxy is queued instead of the node: if the node dies before the call arrives, or was
    // queued twice, OnDeleteNode finds a null node and does nothing.
    const CVUSharedPtr<CVUSceneNodeProxy>& proxy = node->GetSceneNodeProxy();
    if (m_bDestroying)
    {
        OnDeleteNode(proxy);
    }
    else
    {
        m_deleteNodeSignal(proxy);
    }
}

void CVUSceneManager::OnDeleteNode(const CVUSharedPtr<CVUSceneNodeProxy>& proxy)
{
    if (proxy && proxy->m_pNode != nullptr)
    {
        delete proxy->m_pNode;
    }
}

void CVUSceneManager::DestroyScenes()
{
    SceneMap* maps[] = {&m_stagedScenes, &m_unstagedScenes};
    for (SceneMap* map : maps)
    {
        // Taken out first: a scene's destructor may reach the manager.
        SceneMap scenes;
        scenes.swap(*map);
        for (SceneMap::iterator it = scenes.begin(); it != scenes.end(); ++it)
        {
            // Cleared before the delete, so that the dying root no longer points at this manager
            // as its registry.
            it->second->m_pSceneRegistry = nullptr;
            delete it->second;
        }
    }
    m_rootList.clear();
    m_sceneProperties.clear();
}

void CVUSceneManager::OnSceneDestroyed(CVUSceneNode* root)
{
    // A staged root left the logical root in its destructor, which marks the
    // tree changed: the next update rebuilds the draw list without it.
    if (root != nullptr)
    {
        ForgetScene(root);
    }
}

// ---- Special event targets --------------------------------------------------

CVUSceneNode** CVUSceneManager::GetSpecialEventTargetSlot(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId)
{
    // One mapping from role to slot address serves both the getter and the setter. Three roles
    // have a slot per pointer; the others ignore the id and are called with 0. An id of
    // MAX_POINTERS or more gives null, which makes the setter do nothing and the getter return
    // null.
    if (pointerId >= MAX_POINTERS)
    {
        return nullptr;
    }
    switch (role)
    {
        case VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1:
            return &m_pHoverTargets[pointerId];
        case VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2:
            return &m_pPressedTargets[pointerId];
        case VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE:
            return &m_pPointerCaptureNodes[pointerId];
        case VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE:
            return &m_pKeyboardCaptureNode;
        case VU_SPECIAL_EVENT_TARGET_CAPTURE_ROOT:
            return &m_pEventCaptureRootNode;
        case VU_SPECIAL_EVENT_TARGET_TRACKPAD_CAPTURE:
            return &m_pTrackpadCaptureNode;
        default:
            return nullptr;
    }
}

void CVUSceneManager::SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId,
                                            CVUSceneNode* node)
{
    CVUSceneNode** slot = GetSpecialEventTargetSlot(role, pointerId);
    if (slot == nullptr)
    {
        return;
    }
    // The old node loses the role's flag before the new one gains it. In the other order, setting
    // the same node again would leave it in the slot without its flag.
    if (*slot != nullptr)
    {
        (*slot)->ClearSpecialTypeFlag(role);
    }
    *slot = node;
    if (node != nullptr)
    {
        node->SetSpecialTypeFlag(role);
    }
}

CVUSceneNode* CVUSceneManager::GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId) const
{
    // The cast only lets the getter reuse the slot lookup; nothing is written through the pointer.
    CVUSceneNode* const* slot = const_cast<CVUSceneManager*>(this)->GetSpecialEventTargetSlot(role, pointerId);
    return slot != nullptr ? *slot : nullptr;
}

void CVUSceneManager::SetPointerCaptureNode(CVUSceneNode* node, VU_UINT8 pointerId)
{
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE, pointerId, node);
}

CVUSceneNode* CVUSceneManager::GetPointerCaptureNode(VU_UINT8 pointerId) const
{
    return GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE, pointerId);
}

void CVUSceneManager::SetKeyboardCaptureNode(CVUSceneNode* node)
{
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE, 0, node);
}

CVUSceneNode* CVUSceneManager::GetKeyboardCaptureNode() const
{
    return GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE, 0);
}

void CVUSceneManager::SetTrackpadCaptureNode(CVUSceneNode* node)
{
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TRACKPAD_CAPTURE, 0, node);
}

CVUSceneNode* CVUSceneManager::GetTrackpadCaptureNode() const
{
    return GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TRACKPAD_CAPTURE, 0);
}

void CVUSceneManager::SetEventCaptureRootNode(CVUSceneNode* node)
{
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_CAPTURE_ROOT, 0, node);
}

CVUSceneNode* CVUSceneManager::GetEventCaptureRootNode() const
{
    return GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_CAPTURE_ROOT, 0);
}

void CVUSceneManager::OnSpecialEventTargetDestroyed(CVUSceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    // A node can hold several roles, and for several pointers, so each slot is compared. The slots
    // are nulled directly and not through SetSpecialEventTarget, which would call back into the
    // node being destroyed.
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        CVUSceneNode** slots[] = {&m_pHoverTargets[id], &m_pPressedTargets[id], &m_pPointerCaptureNodes[id]};
        for (CVUSceneNode** slot : slots)
        {
            if (*slot == node)
            {
                *slot = nullptr;
            }
        }
    }
    CVUSceneNode** singles[] = {&m_pKeyboardCaptureNode, &m_pEventCaptureRootNode, &m_pTrackpadCaptureNode};
    for (CVUSceneNode** slot : singles)
    {
        if (*slot == node)
        {
            *slot = nullptr;
        }
    }
}

// ---- Timeline queue -----------------------------------------------------------

void CVUSceneManager::QueueTimelineForPlayback(CVUTimeline* timeline)
{
    if (timeline != nullptr)
    {
        // As with deletion, a proxy travels through the queue, so a timeline destroyed before the
        // call arrives is not started.
        m_playTimelineSignal(timeline->GetProxy());
    }
}

void CVUSceneManager::OnPlayTimeline(const CVUSharedPtr<CVUTimelineProxy>& proxy)
{
    if (proxy && proxy->m_pTimeline != nullptr)
    {
        proxy->m_pTimeline->StartForward();
    }
}

// ---- Staging and reordering ---------------------------------------------------

namespace
{
const char* const STAGE_SCENE_TAG = "CVUSceneManager::StageScene";
const char* const STAGE_SCENE_BEFORE_TAG = "CVUSceneManager::StageSceneBefore";
const char* const STAGE_SCENE_AFTER_TAG = "CVUSceneManager::StageSceneAfter";
const char* const STAGE_SCENE_AT_FRONT_TAG = "CVUSceneManager::StageSceneAtFront";
const char* const STAGE_SCENE_AT_BACK_TAG = "CVUSceneManager::StageSceneAtBack";
const char* const MOVE_BEFORE_TAG = "CVUSceneManager::MoveBefore";
const char* const MOVE_AFTER_TAG = "CVUSceneManager::MoveAfter";
const char* const BRING_TO_FRONT_TAG = "CVUSceneManager::BringToFront";
const char* const SEND_TO_BACK_TAG = "CVUSceneManager::SendToBack";
const char* const MOVE_FORWARD_TAG = "CVUSceneManager::MoveForward";
const char* const MOVE_BACKWARD_TAG = "CVUSceneManager::MoveBackward";

void LogNotStaged(const char* tag, const CVUString& name)
{
    VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "'%s' does not name a staged scene node", name.GetData());
}
}  // namespace

CVUSceneNode* CVUSceneManager::FindUnstaged(const char* tag, const CVUString& name) const
{
    CVUSceneNode* root = GetUnstagedScene(name);
    if (root == nullptr)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "'%s' does not name an unstaged scene node", name.GetData());
    }
    return root;
}

CVUSceneNode* CVUSceneManager::FindStaged(const char* tag, const CVUString& name) const
{
    CVUSceneNode* root = GetStagedScene(name);
    if (root == nullptr)
    {
        LogNotStaged(tag, name);
    }
    return root;
}

void CVUSceneManager::MarkStaged(const CVUString& name, CVUSceneNode* root)
{
    // Called after the placement is done. Moving the name from one map to the other keeps it in
    // only one of them.
    m_stagedScenes[name] = root;
    m_unstagedScenes.erase(name);
}

bool CVUSceneManager::PutRootNodeBefore(CVUSceneNode* root, CVUSceneNode* reference)
{
    // Before means in front: the root goes right after the reference in the list, and takes the
    // reference's layer index so that the list stays ascending. Both nodes need a list entry, and
    // they have to differ, because the root's entry is erased before the reference's is looked up.
    const bool ok = m_pLogicalRoot->InsertChildAfter(reference, root);
    m_rootList.erase(rootListFind(root));
    RootList::iterator entry = rootListFind(reference);
    const VU_INT32 index = entry->second;
    m_rootList.insert(std::next(entry), std::make_pair(root, index));
    return ok;
}

bool CVUSceneManager::PutRootNodeAfter(CVUSceneNode* root, CVUSceneNode* reference)
{
    // The mirror case: the root takes the reference's own position and pushes it up by one, so it
    // lies behind. The root must already be detached, or the index would count it. Moving R in R,
    // A, B behind B: without R the index of B is 1, which gives A, R, B.
    const bool ok = m_pLogicalRoot->AddChild(root, m_pLogicalRoot->GetIndexOfChild(reference));
    m_rootList.erase(rootListFind(root));
    RootList::iterator entry = rootListFind(reference);
    m_rootList.insert(entry, std::make_pair(root, entry->second));
    return ok;
}

bool CVUSceneManager::PutRootNodeAtEnd(CVUSceneNode* root, bool front)
{
    // Child index -1 stands for the front end and 0 for the back. The root then adopts the layer
    // index found at that end: with entries A 0 and B 7, bringing A to the front gives B 7, A 7,
    // still ascending. The old entry is erased before the end is read, so that the root does not
    // take the index from itself.
    const bool ok = m_pLogicalRoot->AddChild(root, front ? -1 : 0);
    RootList::iterator entry = rootListFind(root);
    // The only registered scene has no other entry to take an index from: it
    // keeps its own.
    VU_INT32 index = entry->second;
    m_rootList.erase(entry);
    if (!m_rootList.empty())
    {
        index = front ? m_rootList.back().second : m_rootList.front().second;
    }
    m_rootList.insert(front ? m_rootList.end() : m_rootList.begin(), std::make_pair(root, index));
    return ok;
}

bool CVUSceneManager::PutRootNodeAtFront(CVUSceneNode* root)
{
    return PutRootNodeAtEnd(root, true);
}

bool CVUSceneManager::PutRootNodeAtBack(CVUSceneNode* root)
{
    return PutRootNodeAtEnd(root, false);
}

bool CVUSceneManager::StageScene(const CVUString& name)
{
    CVUSceneNode* root = FindUnstaged(STAGE_SCENE_TAG, name);
    if (root == nullptr)
    {
        return false;
    }
    // The list entry is kept while a scene is unstaged, so the scene returns to the place its
    // layer index gives it.
    const bool ok = AddChildAtRealIndex(root);
    MarkStaged(name, root);
    return ok;
}

bool CVUSceneManager::StageRelative(const char* tag, const CVUString& name, const CVUString& other,
                                    RelativePlacement place)
{
    CVUSceneNode* root = FindUnstaged(tag, name);
    // The second name is looked up only when the first was found, so one refused call logs one
    // message. place is PutRootNodeBefore or PutRootNodeAfter; the tag names the public method in
    // the log.
    CVUSceneNode* reference = root != nullptr ? FindStaged(tag, other) : nullptr;
    if (reference == nullptr)
    {
        return false;
    }
    const bool ok = (this->*place)(root, reference);
    MarkStaged(name, root);
    return ok;
}

bool CVUSceneManager::StageAtEnd(const char* tag, const CVUString& name, EndPlacement place)
{
    CVUSceneNode* root = FindUnstaged(tag, name);
    if (root == nullptr)
    {
        return false;
    }
    const bool ok = (this->*place)(root);
    MarkStaged(name, root);
    return ok;
}

bool CVUSceneManager::StageSceneBefore(const CVUString& name, const CVUString& other)
{
    return StageRelative(STAGE_SCENE_BEFORE_TAG, name, other, &CVUSceneManager::PutRootNodeBefore);
}

bool CVUSceneManager::StageSceneAfter(const CVUString& name, const CVUString& other)
{
    return StageRelative(STAGE_SCENE_AFTER_TAG, name, other, &CVUSceneManager::PutRootNodeAfter);
}

bool CVUSceneManager::StageSceneAtFront(const CVUString& name)
{
    return StageAtEnd(STAGE_SCENE_AT_FRONT_TAG, name, &CVUSceneManager::PutRootNodeAtFront);
}

bool CVUSceneManager::StageSceneAtBack(const CVUString& name)
{
    return StageAtEnd(STAGE_SCENE_AT_BACK_TAG, name, &CVUSceneManager::PutRootNodeAtBack);
}

bool CVUSceneManager::UnstageScene(const CVUString& name)
{
    CVUSceneNode* root = GetStagedScene(name);
    if (root == nullptr)
    {
        return false;
    }
    // Ends hover and press inside the scene while it is still attached. The list entry and the
    // stored fit stay, so StageScene can bring the scene back to its layer and
    // UpdateUnstagedScenes can refit it meanwhile.
    CancelLastActionUnder(root);
    const bool ok = m_pLogicalRoot->RemoveChild(root);
    m_unstagedScenes[name] = root;
    m_stagedScenes.erase(name);
    return ok;
}

bool CVUSceneManager::MoveRelative(const char* tag, const CVUString& name, const CVUString& other,
                                   RelativePlacement place)
{
    CVUSceneNode* root = GetStagedScene(name);
    CVUSceneNode* reference = GetStagedScene(other);
    // Checked before the root is detached, so a refused move leaves the order as it was.
    if (root == nullptr || reference == nullptr || root == reference)
    {
        // A scene cannot be placed next to itself.
        LogNotStaged(tag, reference == nullptr ? other : name);
        return false;
    }
    // Detached first, because the placement adds the root as a new child and works out the
    // reference's index without it.
    m_pLogicalRoot->RemoveChild(root);
    return (this->*place)(root, reference);
}

bool CVUSceneManager::MoveToEnd(const char* tag, const CVUString& name, EndPlacement place)
{
    CVUSceneNode* root = FindStaged(tag, name);
    if (root == nullptr)
    {
        return false;
    }
    m_pLogicalRoot->RemoveChild(root);
    return (this->*place)(root);
}

bool CVUSceneManager::MoveBefore(const CVUString& name, const CVUString& other)
{
    return MoveRelative(MOVE_BEFORE_TAG, name, other, &CVUSceneManager::PutRootNodeBefore);
}

bool CVUSceneManager::MoveAfter(const CVUString& name, const CVUString& other)
{
    return MoveRelative(MOVE_AFTER_TAG, name, other, &CVUSceneManager::PutRootNodeAfter);
}

bool CVUSceneManager::BringToFront(const CVUString& name)
{
    return MoveToEnd(BRING_TO_FRONT_TAG, name, &CVUSceneManager::PutRootNodeAtFront);
}

bool CVUSceneManager::SendToBack(const CVUString& name)
{
    return MoveToEnd(SEND_TO_BACK_TAG, name, &CVUSceneManager::PutRootNodeAtBack);
}

bool CVUSceneManager::MoveForward(const CVUString& name)
{
    CVUSceneNode* root = FindStaged(MOVE_FORWARD_TAG, name);
    if (root == nullptr)
    {
        return false;
    }
    // A scene that is already the last child cannot go further forward and gives false without a
    // log. Otherwise, detaching it and adding it at index + 1 steps over one child: in A, B, C,
    // moving A leaves B, C, and position 1 gives B, A, C.
    const int index = m_pLogicalRoot->GetIndexOfChild(root);
    if (index < 0 || static_cast<unsigned int>(index + 1) >= m_pLogicalRoot->GetChildCount())
    {
        return false;
    }
    m_pLogicalRoot->RemoveChild(root);
    const bool ok = m_pLogicalRoot->AddChild(root, index + 1);
    RootList::iterator entry = rootListFind(root);
    RootList::iterator successor = std::next(entry);
    // Without a successor entry (another child stands after the scene) the
    // entry keeps its place and index.
    if (successor != m_rootList.end())
    {
        // The entry takes its successor's layer index so that the list stays ascending. successor
        // is used after the erase, so the container has to keep its other iterators valid when one
        // entry is erased, as a linked list does.
        const VU_INT32 layerIndex = successor->second;
        m_rootList.erase(entry);
        m_rootList.insert(std::next(successor), std::make_pair(root, layerIndex));
    }
    return ok;
}

bool CVUSceneManager::MoveBackward(const CVUString& name)
{
    CVUSceneNode* root = FindStaged(MOVE_BACKWARD_TAG, name);
    if (root == nullptr)
    {
        return false;
    }
    const int index = m_pLogicalRoot->GetIndexOfChild(root);
    // Position 0 is already the back. In A, B, C, moving C leaves A, B, and adding it at 1 gives
    // A, C, B.
    if (index <= 0)
    {
        return false;
    }
    m_pLogicalRoot->RemoveChild(root);
    const bool ok = m_pLogicalRoot->AddChild(root, index - 1);
    RootList::iterator entry = rootListFind(root);
    if (entry != m_rootList.begin())
    {
        // The mirror of MoveForward: the entry goes in front of its predecessor in the list and
        // takes over that layer index. An entry at the start of the list keeps its place and
        // index.
        RootList::iterator predecessor = std::prev(entry);
        const VU_INT32 layerIndex = predecessor->second;
        m_rootList.erase(entry);
        m_rootList.insert(predecessor, std::make_pair(root, layerIndex));
    }
    return ok;
}

// ---- Loading and fitting ------------------------------------------------------

namespace
{
const float FLOAT_EPSILON = 1.1920929e-07f;

// The camera that shows the view on its rectangle: the first one the typed
// search finds, unless that one draws into an offscreen target of its own
// (it then frames an adjustment layer's picture at the composition's size);
// then the view's first direct camera child without one, which draws the
// picture and the layers above it on the screen.
CVUPerspectiveCameraSceneNode* FindScreenCamera(CVUSceneView* view)
{
    CVUPerspectiveCameraSceneNode* camera = view->GetNode<CVUPerspectiveCameraSceneNode>(1u);
    if (camera == nullptr || !camera->GetRenderTarget())
    {
        return camera;
    }
    for (unsigned int i = 0; i < view->GetChildCount(); ++i)
    {
        CVUSceneNode* child = view->GetChild(i);
        if (child->GetNodeType() == VU_SCENE_NODE_TYPE_CAMERA && !child->GetRenderTarget())
        {
            CVUPerspectiveCameraSceneNode* screen = VuDynamicCast<CVUPerspectiveCameraSceneNode>(child);
            if (screen != nullptr)
            {
                return screen;
            }
        }
    }
    // No other camera qualified, so the offscreen one is used after all. Null comes back only when
    // the typed search found no camera.
    return camera;
}

// The whole surface with its origin at 0, 0, for the overloads that are given no rectangle.
VU_RECT_REL GetSurfaceRect()
{
    const CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    return surface != nullptr ? VU_RECT_REL(0, 0, surface->GetWidth(), surface->GetHeight()) : VU_RECT_REL();
}
}  // namespace

CVUSceneView* CVUSceneManager::LoadScene(const CVUString& name, SCALE_TYPE scaleType, V_ALIGN_TYPE vAlign,
                                         H_ALIGN_TYPE hAlign, MISSING_CLASS_HANDLING_MODE mode)
{
    return LoadScene(name, GetSurfaceRect(), scaleType, vAlign, hAlign, mode);
}

CVUSceneView* CVUSceneManager::LoadScene(const CVUString& name, const VU_RECT_REL& rect, SCALE_TYPE scaleType,
                                         V_ALIGN_TYPE vAlign, H_ALIGN_TYPE hAlign, MISSING_CLASS_HANDLING_MODE mode)
{
    CVUSceneView* view = CVUAESceneFilter::ImportCompositionAsSceneRoot(this, name, mode);
    if (view == nullptr)
    {
        // A missing or broken layout is data: reported, and the caller decides.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to import the composition. Template Name: %s", name.GetData());
        return nullptr;
    }
    // Fitted before Init, so the view's initialisation already runs with the fitted camera and
    // viewport. The caller receives the view only if Init succeeds.
    UpdateScene(view, rect, scaleType, vAlign, hAlign);
    if (view->Init())
    {
        return view;
    }
    // The names are read from the view, so they have to be logged before it is deleted.
    const CVUSharedPtr<CVUAssetViewTemplate>& viewTemplate = view->GetViewTemplate();
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to initialize scene. Class Name: %s, Template Name: %s",
           view->GetRuntimeTypeInfo().GetName().GetData(),
           viewTemplate ? viewTemplate->GetName().GetData() : "");
    delete view;
    return nullptr;
}

void CVUSceneManager::UpdateScene(CVUSceneView* view, const VU_RECT_REL& rect, SCALE_TYPE scaleType,
                                  V_ALIGN_TYPE vAlign, H_ALIGN_TYPE hAlign)
{
    if (view == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempted to update a scene using a null pointer.");
        return;
    }
    CVUPerspectiveCameraSceneNode* camera = FindScreenCamera(view);
    if (camera == nullptr)
    {
        return;
    }
    CVUSharedPtr<CVURenderTarget> target = view->GetRenderTarget();
    // Stored before the sizes are checked and before a branch below changes the alignments, so
    // that UpdateScene(view) can repeat the fit as it was requested, even if this rectangle turns
    // out unusable. The rectangle itself is not stored.
    SCENE_PROPERTIES properties;
    properties.eScaleType = scaleType;
    properties.eHAlignType = hAlign;
    properties.eVAlignType = vAlign;
    m_sceneProperties[view] = properties;

    const float sw = view->GetSize().x;
    const float sh = view->GetSize().y;
    const float rw = static_cast<float>(rect.width);
    const float rh = static_cast<float>(rect.height);
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!(sw > 0.0f && sh > 0.0f && rw > 0.0f && rh > 0.0f))
    {
        // Every ratio below divides by these sizes.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot fit scene '%s' of size %gx%g to a rectangle of %dx%d",
               view->GetName().GetData(), static_cast<double>(sw), static_cast<double>(sh), rect.width,
               rect.height);
        return;
    }
    // w and h are the part of the scene, in its own units, that the camera will show. The examples
    // below use a 200x100 scene, aspect 2, on a 100x100 rectangle, aspect 1.
    float w = sw;
    float h = sh;
    const float ra = rw / rh;
    const float sa = sw / sh;
    float hr = rw / sw;
    float vr = rh / sh;
    float dr = std::sqrt(rw * rw + rh * rh) / std::sqrt(sw * sw + sh * sh);
    bool uniform = true;
    switch (scaleType)
    {
        case VU_SCALE_FILL:
            // Shows the largest part of the scene that has the rectangle's aspect and cuts off the
            // rest. In the example w becomes 100 * 1 = 100 and h stays 100, so half of the width
            // is visible.
            if (sa > ra)
            {
                w = sh * ra;
            }
            else if (ra > sa)
            {
                h = sw / ra;
            }
            break;
        case VU_SCALE_FIT:
        case VU_SCALE_STRETCH_VIEW:
            if (scaleType == VU_SCALE_FIT && std::fabs(ra - sa) >= FLOAT_EPSILON)
            {
                // The camera will show more than the scene covers, so the view is clipped to its
                // own rectangle; content beyond its edges would otherwise appear in the bands.
                // Equal aspects leave no bands and need no clip.
                CVUAABB box;
                box.SetCorners(glm::vec3(0.0f), glm::vec3(sw, sh, 0.0f));
                view->SetClippingBox(box);
                view->SetClippingOn();
            }
            // The visible part grows along one axis until it has the rectangle's aspect. The
            // example gives h = 200 / 1 = 200 with w still 200, so the whole scene fits.
            if (sa > ra)
            {
                h = sw / ra;
            }
            else if (ra > sa)
            {
                w = sh * ra;
            }
            if (scaleType == VU_SCALE_STRETCH_VIEW)
            {
                // The view is stretched over that larger area: in the example by 200 / 200 = 1
                // across and 200 / 100 = 2 down. The camera belongs to the view and would be
                // stretched with it, so it gets the inverse, 1 and 0.5. Top left is forced because
                // the stretched view fills the area from its origin.
                vAlign = VU_V_ALIGN_TOP;
                hAlign = VU_H_ALIGN_LEFT;
                view->SetScale(glm::vec3(w / sw, h / sh, 1.0f));
                camera->SetScale(glm::vec3(sw / w, sh / h, 1.0f));
            }
            break;
        case VU_SCALE_NONE:
            // The visible part is as large as the rectangle, which gives one scene unit per pixel.
            w = rw;
            h = rh;
            break;
        default:
            // Plain stretching keeps w and h at the scene's size, and each axis keeps its own
            // ratio from above: 100 / 200 = 0.5 across, 100 / 100 = 1 down, and about 0.63 along
            // the diagonal.
            uniform = false;
            break;
    }
    if (uniform)
    {
        // In the other modes w and h have the rectangle's aspect, so the ratio of the diagonals is
        // also that of the widths and of the heights. The example gives 0.5 for a fit and 1 for a
        // fill.
        dr = std::sqrt(rw * rw + rh * rh) / std::sqrt(w * w + h * h);
        hr = dr;
        vr = dr;
    }

    glm::vec3 position = camera->GetPosition();
    // The camera is put at the centre of the part it shows. Top alignment shows 0 to h, bottom
    // alignment shows sh - h to sh, and a value not listed leaves the coordinate as it was.
    switch (vAlign)
    {
        case VU_V_ALIGN_TOP:
            position.y = h / 2.0f;
            break;
        case VU_V_ALIGN_CENTER:
            position.y = sh / 2.0f;
            break;
        case VU_V_ALIGN_BOTTOM:
            position.y = sh - h / 2.0f;
            break;
        default:
            break;
    }
    // For the fill example, w is 100 of 200: left puts the camera at 50 and shows 0 to 100, centre
    // at 100 shows 50 to 150, and right at 150 shows 100 to 200.
    switch (hAlign)
    {
        case VU_H_ALIGN_LEFT:
            position.x = w / 2.0f;
            break;
        case VU_H_ALIGN_CENTER:
            position.x = sw / 2.0f;
            break;
        case VU_H_ALIGN_RIGHT:
            position.x = sw - w / 2.0f;
            break;
        default:
            break;
    }
    // The camera's position is relative to the view, so the view's scale is divided out. In the
    // stretched example 100, 100 becomes 100, 50, which the view's scale of 1, 2 brings back to
    // 100, 100.
    camera->SetPosition(position / view->GetScale());

    // The angle at which a height of h exactly fills the picture at the camera's distance from the
    // plane z = 0. With h = 200 and a distance of 100 it is 2 * atan(1) = 90 degrees.
    const float fov = 2.0f * glm::degrees(std::atan2(h / 2.0f, std::fabs(position.z)));
    // The planes are read first and written back after the aspect ratio and the field of view, so
    // they end as they were whatever those two setters do to them.
    const float nearPlane = camera->GetNearPlane();
    const float farPlane = camera->GetFarPlane();
    camera->SetAspectRatio(w / h);
    camera->SetFOV(fov);
    camera->SetNearPlane(nearPlane);
    camera->SetFarPlane(farPlane);

    if (target)
    {
        target->SetDeviceHorizontalPixelRatio(hr);
        target->SetDeviceVerticalPixelRatio(vr);
        target->SetDeviceDiagonalPixelRatio(dr);
    }
    // The new ratios change how many pixels a scene unit covers, so the world surface scale has to
    // be worked out again; text meshes, for one, are built from it.
    view->SetDirtyFlag(CVUSceneNode::DIRTY_WORLD_SURFACE_SCALE);
    if (target)
    {
        target->SetViewport(CVUViewport(rect.x, rect.y, rect.width, rect.height));
    }

    // With a target, the target is moved to the camera's x and y at z = 0; without one,
    // orientation and rotation are reset. Either way the camera faces the scene plane squarely, as
    // the angle computed above assumes.
    CVUSceneNode* cameraTarget = camera->GetTarget();
    if (cameraTarget != nullptr)
    {
        const glm::vec3& placed = camera->GetPosition();
        cameraTarget->SetPosition(glm::vec3(placed.x, placed.y, 0.0f));
    }
    else
    {
        camera->SetOrientation(0.0f, 0.0f, 0.0f);
        camera->SetRotation(glm::vec3(0.0f));
    }
}

void CVUSceneManager::UpdateScene(CVUSceneView* view, SCALE_TYPE scaleType, V_ALIGN_TYPE vAlign,
                                  H_ALIGN_TYPE hAlign)
{
    if (view == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempted to update a scene using a null pointer.");
        return;
    }
    UpdateScene(view, GetSurfaceRect(), scaleType, vAlign, hAlign);
}

void CVUSceneManager::UpdateScene(CVUSceneView* view)
{
    if (view == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempted to update a scene using a null pointer.");
        return;
    }
    SCALE_TYPE scaleType;
    V_ALIGN_TYPE vAlign;
    H_ALIGN_TYPE hAlign;
    // Reuses the stored scale and alignments, or the defaults when none are stored. The result is
    // not needed, since the outputs are set in both cases. The fit goes to the whole surface,
    // whatever rectangle an earlier fit used.
    GetSceneUpdateProperties(view, scaleType, vAlign, hAlign);
    UpdateScene(view, GetSurfaceRect(), scaleType, vAlign, hAlign);
}

bool CVUSceneManager::GetSceneUpdateProperties(CVUSceneView* view, SCALE_TYPE& scaleType, V_ALIGN_TYPE& vAlign,
                                               H_ALIGN_TYPE& hAlign) const
{
    ScenePropertyMap::const_iterator it = scenePropertyFind(view);
    // The outputs are filled whether or not an entry exists; the return value tells stored values
    // from defaults.
    const SCENE_PROPERTIES& properties = it != m_sceneProperties.end() ? it->second : s_eDefaultSceneProperties;
    scaleType = properties.eScaleType;
    vAlign = properties.eVAlignType;
    hAlign = properties.eHAlignType;
    return it != m_sceneProperties.end();
}

void CVUSceneManager::UpdateScenes(const SceneMap& scenes)
{
    for (SceneMap::const_iterator it = scenes.begin(); it != scenes.end(); ++it)
    {
        // A root that is not a scene view has no camera fit to repeat and is passed over.
        CVUSceneView* view = VuDynamicCast<CVUSceneView>(it->second);
        if (view != nullptr)
        {
            UpdateScene(view);
        }
    }
}

void CVUSceneManager::UpdateStagedScenes()
{
    UpdateScenes(m_stagedScenes);
}

void CVUSceneManager::UpdateUnstagedScenes()
{
    UpdateScenes(m_unstagedScenes);
}

void CVUSceneManager::UpdateAllScenes()
{
    UpdateStagedScenes();
    UpdateUnstagedScenes();
}

void CVUSceneManager::OnSurfaceSizeChanged()
{
    // Pointer interactions end first, because their targets were picked under the old fit.
    CancelAllActions();
    UpdateAllScenes();
}

CVUTimeline* CVUSceneManager::ImportTimeline(CVUSceneNode* node, const CVUString& name)
{
    return CVUAESceneFilter::ImportTimeline(node, name);
}

// ---- Per frame ----------------------------------------------------------------

bool CVUSceneManager::Update(bool force)
{
    // Read before Update works on the tree, so that changes made since the last frame are still
    // seen here.
    bool changed = force || m_pLogicalRoot->GetDirtyFlag() != 0;
    m_pLogicalRoot->Update(force);
    // Applying the measurements can make nodes dirty again. The second, unforced pass takes those
    // changes in at once, so the draw list below is built from the measured layout in the same
    // frame.
    if (m_pLogicalRoot->GetLayoutDirtyFlag() != CVUSceneNode::LAYOUT_CLEAN)
    {
        const CVUSceneNode::MeasureSpec& undefined = CVUSceneNode::MeasureSpec::GetUndefinedSpec();
        m_pLogicalRoot->Measure(undefined, undefined, undefined);
        m_pLogicalRoot->ApplyMeasurements();
        if (m_pLogicalRoot->GetDirtyFlag() != 0)
        {
            m_pLogicalRoot->Update(false);
            changed = true;
        }
    }
    if (m_cameraController.GetDynamicCamera() != nullptr && m_cameraController.Update())
    {
        changed = true;
    }
    // Checked after layout and camera have been updated, so the focus is judged by this frame's
    // state.
    m_pFocusState->VerifyAndUpdate();
    // An unchanged tree keeps the previous list, which Draw then replays.
    if (changed)
    {
        m_drawList.clear();
        m_pLogicalRoot->BuildDrawList(m_drawList);
    }
    return changed;
}

void CVUSceneManager::Draw() const
{
    if (m_drawList.empty())
    {
        return;
    }
    IVURenderer* renderer = CVURenderSystem::GetInstance()->GetSceneRenderer();
    if (renderer != nullptr)
    {
        renderer->RenderNodes(m_drawList);
    }
}

CVUSceneNode* CVUSceneManager::GetNode(const CVUString& name) const
{
    // Searches staged scenes only, in the map's order and not by layer: if two of them contain a
    // match, the first scene in the map wins.
    for (SceneMap::const_iterator it = m_stagedScenes.begin(); it != m_stagedScenes.end(); ++it)
    {
        CVUSceneNode* node = it->second->GetNode(name);
        if (node != nullptr)
        {
            return node;
        }
    }
    return nullptr;
}

CVUSceneNode* CVUSceneManager::GetNode(const CVUString& name, const CVURuntimeTypeInfo& type) const
{
    for (SceneMap::const_iterator it = m_stagedScenes.begin(); it != m_stagedScenes.end(); ++it)
    {
        CVUSceneNode* node = it->second->GetNode(name, type);
        if (node != nullptr)
        {
            return node;
        }
    }
    return nullptr;
}

// ---- Draw-list dump -----------------------------------------------------------

namespace
{
// Indentation of the draw-list dump, shared by every dump of the process.
int g_nDumpIndent = 0;
}  // namespace

void dump(const CVURenderAction& action)
{
    // text stays null for actions that print the name of their node; the camera push and pop set a
    // fixed text instead. Types without a label return without printing and leave the indentation
    // alone.
    const char* label = nullptr;
    const char* text = nullptr;
    const VU_NODE_DRAW_TYPE type = action.GetActionType();
    switch (type)
    {
        case VU_DRAW_NODE:
            label = "DRAW NODE ";
            break;
        case VU_PUSH_CLIPPING:
            label = "PUSH STYL ";
            break;
        case VU_POP_CLIPPING:
            label = "POP  STYL ";
            break;
        case VU_PUSH_TARGET:
            label = "PUSH TRGT ";
            break;
        case VU_POP_TARGET:
            label = "POP  TRGT ";
            break;
        case VU_PUSH_EFFECT_TARGET:
            label = "PUSH EFFECT TRGT ";
            break;
        case VU_POP_EFFECT_TARGET:
            label = "POP EFFECT TRGT ";
            break;
        case VU_DRAW_EFFECT_PASSES:
            label = "EFFECT LOOP";
            break;
        case VU_PUSH_TARGET_NO_CLEAR:
            label = "PUSH TRGT (NO CLEAR)";
            break;
        case VU_PUSH_CAMERA:
            label = "PUSH CURRENT CAMERA";
            text = "NULL";
            break;
        case VU_APPLY_CAMERA:
            label = "APPLY CAMERA";
            break;
        case VU_POP_CAMERA:
            label = "POP CAMERA";
            text = "NULL";
            break;
        default:
            return;
    }
    // A pop lowers the indentation before its line is printed and a push raises it afterwards, so
    // a matching pair lines up and what lies between stands four columns further in.
    if (type == VU_POP_CLIPPING || type == VU_POP_TARGET)
    {
        g_nDumpIndent -= 4;
    }
    if (text == nullptr)
    {
        text = action.GetNode() != nullptr ? action.GetNode()->GetName().GetData() : "NULL";
    }
    // The label is right-aligned in indentation + 9 columns. A label of ten characters gets no
    // padding at indentation 0, three spaces at 4 and seven at 8.
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "%*s %s", g_nDumpIndent + 9, label, text);
    if (type == VU_PUSH_CLIPPING || type == VU_PUSH_TARGET || type == VU_PUSH_TARGET_NO_CLEAR)
    {
        g_nDumpIndent += 4;
    }
}

void DumpDrawList(const std::vector<CVURenderAction>& list)
{
    for (const CVURenderAction& action : list)
    {
        dump(action);
    }
}

// ---- Input routing --------------------------------------------------------------

namespace
{
// Past this vertical travel from the last down, an up of a dynamic-camera
// drag counts as handled.
const float FAR_DRAG_PIXELS = 15.0f;
// A pointer that moves further than this on either axis is no long press.
const VU_INT32 LONG_PRESS_SLOP_PIXELS = 10;
}  // namespace

namespace
{
// The caller owns the timer, which comes back configured but not started.
CVUTimer* NewSingleShotTimer(VU_UINT64 intervalMs)
{
    CVUTimer* timer = new CVUTimer();
    timer->SetInterval(intervalMs);
    timer->SetSingleShot(true);
    return timer;
}

// Stops a handler's timer and drops its pending copy.
void Disarm(CVUTimer* timer, CVUActionEvent*& pending)
{
    // The pointer is taken by reference so that it is null afterwards. Code elsewhere reads a
    // non-null pending event as a handler that is still waiting.
    timer->Stop();
    delete pending;
    pending = nullptr;
}
}  // namespace

CVUSceneManager::LongPressHandler::LongPressHandler(CVUSceneManager* manager, VU_UINT8 pointerId)
    : m_nPointerId(pointerId),
      m_pTimer(NewSingleShotTimer(LONG_PRESS_DELAY_MS)),
      m_pPendingEvent(nullptr),
      m_pSceneManager(manager)
{
    // Direct, so the callback runs at expiry; a queued one could still arrive after the handler
    // was disarmed.
    m_pTimer->TimerExpired.Connect(*this, &LongPressHandler::OnLongPress, VU_CONNECTION_DIRECT);
}

CVUSceneManager::LongPressHandler::~LongPressHandler()
{
    // Stopped before it is deleted, so the callback cannot come while the handler is being taken
    // apart.
    Disarm(m_pTimer, m_pPendingEvent);
    delete m_pTimer;
}

void CVUSceneManager::LongPressHandler::OnLongPress(int)
{
    // Taken out of the member first: a listener reached below may arm or disarm this pointer
    // again, which would delete the event while it is in use. From here on this method owns it and
    // deletes it at the end.
    CVUActionEvent* pending = m_pPendingEvent;
    m_pPendingEvent = nullptr;
    CVUSceneNode* node = m_pSceneManager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, m_nPointerId);
    if (node != nullptr && pending != nullptr &&
        m_pSceneManager->DispatchEventAs(CVUEventDispatcher::GetDefaultDispatcher(), pending, node,
                                         VU_ACTION_LONG_PRESS))
    {
        // Once the long press is handled, the press is over: with the slot empty, OnUpEvent finds
        // no match and sends no click.
        m_pSceneManager->SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, m_nPointerId, nullptr);
    }
    delete pending;
}

CVUSceneManager::DelayedDownHandler::DelayedDownHandler(CVUSceneManager* manager, VU_UINT8 pointerId)
    : m_nPointerId(pointerId),
      m_pTimer(NewSingleShotTimer(DELAYED_DOWN_DELAY_MS)),
      m_pPendingEvent(nullptr),
      m_pSceneManager(manager)
{
    m_pTimer->TimerExpired.Connect(*this, &DelayedDownHandler::OnDelayedDown, VU_CONNECTION_DIRECT);
}

CVUSceneManager::DelayedDownHandler::~DelayedDownHandler()
{
    Disarm(m_pTimer, m_pPendingEvent);
    delete m_pTimer;
    m_pNodeProxy.Reset();
}

void CVUSceneManager::DelayedDownHandler::OnDelayedDown(int)
{
    CVUActionEvent* pending = m_pPendingEvent;
    m_pPendingEvent = nullptr;
    // The pressed node is reached through its proxy and may be gone by now. If a different node
    // has captured the pointer in the meantime, the delayed down is dropped, because the
    // interaction belongs to that node.
    if (m_pNodeProxy && pending != nullptr)
    {
        CVUSceneNode* capture = m_pSceneManager->GetPointerCaptureNode(pending->GetPointerId());
        CVUSceneNode* node = m_pNodeProxy->GetNode();
        if (node != nullptr && (capture == nullptr || capture == node))
        {
            m_pSceneManager->DispatchEvent(CVUEventDispatcher::GetDefaultDispatcher(), pending, node);
        }
    }
    delete pending;
}

bool CVUSceneManager::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    const VU_EVENT_TYPE kind = event->GetType();
    if (kind == VU_ACTION_DOWN)
    {
        // While the time object reports input as disabled, only downs are refused. Moves and ups
        // still pass, so an interaction that has begun can end.
        CVUFramework* framework = CVUFramework::PeekInstance();
        if (framework != nullptr && framework->GetTime() != nullptr &&
            (framework->GetTime()->GetLastUpdateStatus() & CVUTime::VU_TIME_STATUS_INPUT_DISABLED) != 0)
        {
            return false;
        }
    }
    bool handled = false;
    switch (kind)
    {
        case VU_ACTION_MOVE:
        case VU_ACTION_DOWN:
        case VU_ACTION_UP:
        case VU_ACTION_WHEEL:
        {
            CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
            const VU_UINT8 id = action->GetPointerId();
            const bool tracked = id < MAX_POINTERS;
            // A capturing node receives the pointer wherever it is, without a hit test. Otherwise
            // a copy of the event, turned into a pick, is broadcast through the tree and comes
            // back with the hit node as its target; the copy keeps the real event's type and phase
            // intact. If nothing was hit, the capture root takes the event, and that may be null.
            // Ids from MAX_POINTERS up are delivered too, but have no slots or handlers.
            CVUSceneNode* target = GetPointerCaptureNode(id);
            if (target == nullptr)
            {
                CreatePickRay(action);
                CVUEvent* pick = action->Clone();
                pick->SetType(VU_ACTION_PICK);
                pick->SetPhase(4);
                if (m_pLogicalRoot->BroadcastEvent(dispatcher, pick))
                {
                    target = static_cast<CVUSceneNode*>(pick->GetTarget());
                }
                delete pick;
                if (target == nullptr)
                {
                    target = GetEventCaptureRootNode();
                }
            }
            // Each delivery below may delete the target: it is read again
            // through its proxy after each, and null once it is gone.
            const CVUSharedPtr<CVUSceneNodeProxy> targetProxy =
                target != nullptr ? target->GetSceneNodeProxy() : CVUSharedPtr<CVUSceneNodeProxy>();
            // A quick tap ends before the delayed-down timer does. The pending event is then sent
            // now, so that the node sees its delayed down ahead of the up, but only if the up
            // lands on the node that was pressed. target cannot be null inside the inner branch,
            // so targetProxy is used without a test.
            if (kind == VU_ACTION_UP && tracked)
            {
                DelayedDownHandler* delayed = m_pDelayedDownHandlers[id];
                if (delayed->m_pPendingEvent != nullptr && delayed->m_pNodeProxy &&
                    delayed->m_pNodeProxy->GetNode() != nullptr && delayed->m_pNodeProxy->GetNode() == target)
                {
                    DispatchEvent(dispatcher, delayed->m_pPendingEvent, target);
                    target = targetProxy->GetNode();
                }
            }
            // OnDownEvent records the press and sends the hover events, so a node gets in and
            // enter before the down itself. For up and move it is the other way round: the event
            // goes first, then the click or the hover change that follows from it.
            if (kind == VU_ACTION_DOWN && OnDownEvent(dispatcher, action, target))
            {
                handled = true;
            }
            target = targetProxy ? targetProxy->GetNode() : nullptr;
            if (target != nullptr && DispatchEvent(dispatcher, action, target))
            {
                handled = true;
            }
            target = targetProxy ? targetProxy->GetNode() : nullptr;
            const bool dynamicCamera = m_cameraController.GetDynamicCamera() != nullptr;
            if (kind == VU_ACTION_UP)
            {
                // A far drag counts as handled, so the end of a scroll does not take the focus
                // away. OnUpEvent stands first in the test below because it has to run in either
                // case.
                const bool farDrag =
                    dynamicCamera && std::fabs(m_fLastPointerY - static_cast<float>(action->GetY())) > FAR_DRAG_PIXELS;
                if (OnUpEvent(dispatcher, action, target) || farDrag)
                {
                    handled = true;
                }
                else
                {
                    // An unhandled up outside the focused view takes the
                    // focus away, tested with the ray the event carries.
                    CVUSceneView* focused = GetViewWithFocus();
                    if (focused != nullptr && !focused->IsBoundingBoxHit(action->GetRay()))
                    {
                        ClearFocus();
                    }
                }
            }
            if (kind == VU_ACTION_MOVE)
            {
                if (tracked)
                {
                    LongPressHandler* longPress = m_pLongPressHandlers[id];
                    // Measured from the copy of the down event: 10 pixels away keeps the long
                    // press waiting, 11 on either axis ends it. The delayed down is not affected.
                    const CVUActionEvent* down = longPress->m_pPendingEvent;
                    if (down != nullptr && (std::abs(action->GetX() - down->GetX()) > LONG_PRESS_SLOP_PIXELS ||
                                            std::abs(action->GetY() - down->GetY()) > LONG_PRESS_SLOP_PIXELS))
                    {
                        Disarm(longPress->m_pTimer, longPress->m_pPendingEvent);
                    }
                }
                if (OnMoveEvent(dispatcher, action, target))
                {
                    handled = true;
                }
            }
            // With a dynamic camera, a move that nobody handled scrolls it by the step since the
            // stored y, which then moves along. A down at 100 followed by moves to 90 and 75
            // scrolls by 10 and then by 15.
            if (dynamicCamera && kind == VU_ACTION_DOWN)
            {
                m_fLastPointerY = static_cast<float>(action->GetY());
            }
            else if (dynamicCamera && kind == VU_ACTION_MOVE && !handled)
            {
                m_cameraController.AnimateScrollBy(
                    glm::vec3(0.0f, m_fLastPointerY - static_cast<float>(action->GetY()), 0.0f));
                m_fLastPointerY = static_cast<float>(action->GetY());
                handled = true;
            }
            break;
        }
        case VU_KEY_DOWN:
        case VU_KEY_UP:
        case VU_KEY_INPUT:
        {
            // There is no hit test for keys: they go to the capturing node, if there is one.
            CVUSceneNode* node = GetKeyboardCaptureNode();
            if (node != nullptr && DispatchEvent(dispatcher, event, node))
            {
                handled = true;
            }
            // Key downs that no node took move the focus; that does not
            // count as handled.
            if (!handled && kind == VU_KEY_DOWN && m_pFocusState != nullptr)
            {
                m_pFocusState->HandleInputs(static_cast<CVUKeyEvent*>(event));
            }
            break;
        }
        case VU_FOCUS_IN:
        case VU_FOCUS_OUT:
        {
            // A focus event names its node by proxy, and one whose node is already gone is not
            // delivered.
            const CVUSharedPtr<CVUSceneNodeProxy>& proxy = static_cast<CVUFocusEvent*>(event)->GetNode();
            CVUSceneNode* node = proxy ? proxy->GetNode() : nullptr;
            if (node != nullptr && DispatchEvent(dispatcher, event, node))
            {
                handled = true;
            }
            break;
        }
        case VU_TRACKPAD_DOWN:
        case VU_TRACKPAD_MOVE:
        case VU_TRACKPAD_UP:
        {
            CVUSceneNode* node = GetTrackpadCaptureNode();
            if (node != nullptr && DispatchEvent(dispatcher, event, node))
            {
                handled = true;
            }
            // Unlike keys, where only downs are passed on, unhandled trackpad events of all three
            // kinds reach the focus state.
            if (!handled && m_pFocusState != nullptr)
            {
                m_pFocusState->HandleInputs(static_cast<CVUTrackpadEvent*>(event));
            }
            break;
        }
        default:
            break;
    }
    return handled;
}

bool CVUSceneManager::DispatchEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                    CVUSceneNode* target)
{
    if (event == nullptr || target == nullptr)
    {
        return false;
    }
    // A listener may delete any node of the path ("this click closes its
    // popup"): the target and its ancestors are held by their proxies, and
    // the delivery stops at the first node found dead, and as soon as the
    // target, which the event names, is dead.
    const CVUSharedPtr<CVUSceneNodeProxy> targetProxy(target->GetSceneNodeProxy());
    // Filled from the parent upwards, so index 0 is the parent and the last element the outermost
    // node. The path is fixed here; moving nodes during the delivery does not change who is
    // visited.
    std::vector<CVUSharedPtr<CVUSceneNodeProxy> > ancestors;
    for (CVUSceneNode* node = target->GetParent(); node != nullptr; node = node->GetParent())
    {
        ancestors.push_back(node->GetSceneNodeProxy());
    }
    const bool action = event->IsActionEvent();
    CVUActionEvent* actionEvent = action ? static_cast<CVUActionEvent*>(event) : nullptr;
    // Handed from one UpdateEventForLocalSpace call to the next on the way down the path.
    glm::vec3 nearPoint(0.0f);
    glm::vec3 farPoint(0.0f);
    bool handled = false;
    event->SetTarget(target);
    // Capture runs from the outermost ancestor down to the parent. A node that handles the event
    // does not end the delivery; only a stop of propagation or a dead node does, and handled then
    // keeps what was reached so far.
    event->SetPhase(VU_EVENT_PHASE_CAPTURE);
    for (size_t i = ancestors.size(); i > 0 && !event->GetStopPropagation(); --i)
    {
        // Each node's parent converts the event just before the node receives it. The outermost
        // ancestor has no parent in the list and gets the event unconverted. For the path root, A,
        // target, the root converts before A is called, and A converts before the target is.
        if (action && i < ancestors.size())
        {
            CVUSceneNode* previous = ancestors[i]->GetNode();
            if (previous == nullptr)
            {
                return handled;
            }
            previous->UpdateEventForLocalSpace(actionEvent, nearPoint, farPoint);
        }
        CVUSceneNode* node = ancestors[i - 1]->GetNode();
        if (node == nullptr || targetProxy->GetNode() == nullptr)
        {
            return handled;
        }
        event->SetCurrentTarget(node);
        if (node->ProcessEvent(dispatcher, event))
        {
            handled = true;
        }
    }
    if (!event->GetStopPropagation())
    {
        if (targetProxy->GetNode() == nullptr)
        {
            return handled;
        }
        if (action && !ancestors.empty())
        {
            CVUSceneNode* parent = ancestors[0]->GetNode();
            if (parent == nullptr)
            {
                return handled;
            }
            parent->UpdateEventForLocalSpace(actionEvent, nearPoint, farPoint);
        }
        event->SetPhase(VU_EVENT_PHASE_AT_TARGET);
        event->SetCurrentTarget(target);
        if (target->ProcessEvent(dispatcher, event))
        {
            handled = true;
        }
    }
    // Bubble goes back up from the parent to the outermost node and does no further conversion of
    // the position.
    event->SetPhase(VU_EVENT_PHASE_BUBBLE);
    for (size_t i = 0; i < ancestors.size() && !event->GetStopPropagation(); ++i)
    {
        CVUSceneNode* node = ancestors[i]->GetNode();
        if (node == nullptr || targetProxy->GetNode() == nullptr)
        {
            return handled;
        }
        event->SetCurrentTarget(node);
        if (node->ProcessEvent(dispatcher, event))
        {
            handled = true;
        }
    }
    return handled;
}

bool CVUSceneManager::DispatchEventAs(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event,
                                      CVUSceneNode* target, VU_EVENT_TYPE kind)
{
    if (event == nullptr)
    {
        return false;
    }
    // Works on a copy, so the original keeps its type, target and phase and can be sent as several
    // kinds in turn: one move may become out, leave, in and enter.
    CVUActionEvent copy(*event);
    copy.SetTarget(nullptr);
    copy.SetCurrentTarget(nullptr);
    copy.SetPhase(VU_EVENT_PHASE_NONE);
    copy.SetType(kind);
    return DispatchEvent(dispatcher, &copy, target);
}

void CVUSceneManager::CreatePickRay(CVUActionEvent* event)
{
    const float x = static_cast<float>(event->GetX());
    const float y = static_cast<float>(event->GetYFromBottom());
    // Built from the pointer's position at depth 0 and depth 1, with y counted from the bottom
    // edge.
    event->SetRay(CVURay(glm::vec3(x, y, 0.0f), glm::vec3(x, y, 1.0f)));
}

void CVUSceneManager::ArmPointerHandlers(CVUActionEvent* event, CVUSceneNode* target)
{
    // The id is used as an index without a test, since OnDownEvent has checked it. A pending event
    // left from an earlier down is deleted before it is replaced. Both clones belong to their
    // handlers, which delete them on expiry or when disarmed.
    const VU_UINT8 id = event->GetPointerId();
    LongPressHandler* longPress = m_pLongPressHandlers[id];
    delete longPress->m_pPendingEvent;
    longPress->m_pPendingEvent = static_cast<CVUActionEvent*>(event->Clone());
    longPress->m_pTimer->Start();

    DelayedDownHandler* delayed = m_pDelayedDownHandlers[id];
    delete delayed->m_pPendingEvent;
    delayed->m_pPendingEvent = static_cast<CVUActionEvent*>(event->Clone());
    // The type is set now, because the event may be sent either by the timer or by HandleEvent on
    // an early up.
    delayed->m_pPendingEvent->SetType(VU_ACTION_DELAYED_DOWN);
    if (target != nullptr)
    {
        delayed->m_pNodeProxy = target->GetSceneNodeProxy();
    }
    else
    {
        // Without this, the timer would deliver the new down to the node of the previous one.
        delayed->m_pNodeProxy.Reset();
    }
    delayed->m_pTimer->Start();
}

void CVUSceneManager::DisarmPointerHandlers(VU_UINT8 pointerId)
{
    // Needs an id below MAX_POINTERS, which OnUpEvent has checked.
    Disarm(m_pLongPressHandlers[pointerId]->m_pTimer, m_pLongPressHandlers[pointerId]->m_pPendingEvent);
    Disarm(m_pDelayedDownHandlers[pointerId]->m_pTimer, m_pDelayedDownHandlers[pointerId]->m_pPendingEvent);
}

bool CVUSceneManager::OnDownEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event,
                                  CVUSceneNode* target)
{
    if (event == nullptr || event->GetPointerId() >= MAX_POINTERS)
    {
        return false;
    }
    // Has to come before OnMoveEvent, which empties the pressed slot when it differs from the new
    // target. A hover event leaves the hover slot as it is.
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, event->GetPointerId(), target);
    ArmPointerHandlers(event, target);
    return event->IsHover() ? false : OnMoveEvent(dispatcher, event, target);
}

bool CVUSceneManager::OnMoveEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event,
                                  CVUSceneNode* target)
{
    if (event == nullptr || event->GetPointerId() >= MAX_POINTERS)
    {
        return false;
    }
    const VU_UINT8 id = event->GetPointerId();
    CVUSceneNode* previous = m_pHoverTargets[id];
    // Only a change of target sends anything, so a pointer moving about within one node causes no
    // events here.
    if (target == previous)
    {
        return false;
    }
    // Leaving the pressed node ends the press for good: a pointer that slides from A to B and back
    // to A finds the slot empty, and its up gives no click.
    if (target != m_pPressedTargets[id])
    {
        SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, id, nullptr);
    }
    // The two chains are taken before anything is sent, as proxies: a
    // listener may delete nodes of either, which are then skipped.
    std::vector<CVUSharedPtr<CVUSceneNodeProxy> > leaving;
    // Climbs from the old node and stops at the first one that also contains the new target. With
    // C in B, and both B and D in A, going from C to D leaves C and B and enters D; A contains
    // both ends and is the target of neither event.
    for (CVUSceneNode* node = previous; node != nullptr && node != target && !node->IsAncestorOf(target);
         node = node->GetParent())
    {
        leaving.push_back(node->GetSceneNodeProxy());
    }
    std::vector<CVUSharedPtr<CVUSceneNodeProxy> > entering;
    for (CVUSceneNode* node = target; node != nullptr && node != previous && !node->IsAncestorOf(previous);
         node = node->GetParent())
    {
        entering.push_back(node->GetSceneNodeProxy());
    }
    const CVUSharedPtr<CVUSceneNodeProxy> previousProxy =
        previous != nullptr ? previous->GetSceneNodeProxy() : CVUSharedPtr<CVUSceneNodeProxy>();
    const CVUSharedPtr<CVUSceneNodeProxy> targetProxy =
        target != nullptr ? target->GetSceneNodeProxy() : CVUSharedPtr<CVUSceneNodeProxy>();
    // Out and in go to the two end nodes, while leave and enter go to each node of their chain,
    // innermost first. The old side is finished before the new one starts.
    bool handled = false;
    if (previousProxy && previousProxy->GetNode() != nullptr &&
        DispatchEventAs(dispatcher, event, previousProxy->GetNode(), VU_ACTION_OUT))
    {
        handled = true;
    }
    for (const CVUSharedPtr<CVUSceneNodeProxy>& proxy : leaving)
    {
        if (proxy->GetNode() != nullptr && DispatchEventAs(dispatcher, event, proxy->GetNode(), VU_ACTION_LEAVE))
        {
            handled = true;
        }
    }
    if (targetProxy && targetProxy->GetNode() != nullptr &&
        DispatchEventAs(dispatcher, event, targetProxy->GetNode(), VU_ACTION_IN))
    {
        handled = true;
    }
    for (const CVUSharedPtr<CVUSceneNodeProxy>& proxy : entering)
    {
        if (proxy->GetNode() != nullptr && DispatchEventAs(dispatcher, event, proxy->GetNode(), VU_ACTION_ENTER))
        {
            handled = true;
        }
    }
    // Set last and read through the proxy, so a target deleted by one of the listeners above
    // leaves the slot null.
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, id,
                          targetProxy ? targetProxy->GetNode() : nullptr);
    return handled;
}

bool CVUSceneManager::OnUpEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUActionEvent* event,
                                CVUSceneNode* target)
{
    if (event == nullptr || event->GetPointerId() >= MAX_POINTERS)
    {
        return false;
    }
    const VU_UINT8 id = event->GetPointerId();
    // Both timers are stopped before the click is sent, so neither fires later for a press that
    // has ended.
    DisarmPointerHandlers(id);
    bool handled = false;
    // A click needs the up on the node still marked as pressed. A handled long press or a slide
    // off the node has emptied that slot.
    if (target != nullptr && target == m_pPressedTargets[id])
    {
        handled = DispatchEventAs(dispatcher, event, target, VU_ACTION_CLICK);
    }
    // Lifting a touching pointer also ends its hover: a move to no target sends out and leave. A
    // hovering pointer keeps its hover target.
    if (!event->IsHover() && OnMoveEvent(dispatcher, event, nullptr))
    {
        handled = true;
    }
    // Cleared explicitly, since OnMoveEvent may have been skipped, or may have returned early
    // because the hover target was already null.
    SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, id, nullptr);
    return handled;
}

void CVUSceneManager::CancelLastActionForPointer(VU_UINT8 pointerId)
{
    if (pointerId >= MAX_POINTERS)
    {
        return;
    }
    // The node serves only to choose a dispatcher, that of its own thread or else the default one.
    // With neither a hover nor a pressed target there is nothing to cancel.
    CVUSceneNode* node = m_pHoverTargets[pointerId] != nullptr ? m_pHoverTargets[pointerId]
                                                               : m_pPressedTargets[pointerId];
    if (node == nullptr)
    {
        return;
    }
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDispatcher(node->GetThreadAffinity());
    if (!dispatcher)
    {
        dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    }
    // A made-up move to no target, which makes OnMoveEvent send out and leave to the current hover
    // target. Only the pointer id is filled in, so listeners cannot rely on a position here.
    CVUActionEvent move(VU_ACTION_MOVE);
    move.SetPointerId(pointerId);
    OnMoveEvent(dispatcher, &move, nullptr);
}

void CVUSceneManager::CancelAllActions()
{
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        CancelLastActionForPointer(id);
    }
}

void CVUSceneManager::CancelLastActionUnder(CVUSceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        // A pointer counts if its target is the node itself or lies below it, so taking out one
        // scene leaves pointers in the other scenes alone.
        CVUSceneNode* last = m_pHoverTargets[id] != nullptr ? m_pHoverTargets[id] : m_pPressedTargets[id];
        if (last != nullptr && (last == node || node->IsAncestorOf(last)))
        {
            CancelLastActionForPointer(id);
        }
    }
}

CVUSceneView* CVUSceneManager::GetViewWithFocus() const
{
    // The focus methods test for null because the destructor deletes the focus state while the
    // scenes still exist.
    return m_pFocusState != nullptr ? m_pFocusState->GetViewWithFocus() : nullptr;
}

bool CVUSceneManager::RequestFocus(const CVUSceneView* view)
{
    return m_pFocusState != nullptr && m_pFocusState->RequestFocus(view);
}

void CVUSceneManager::ClearFocus()
{
    if (m_pFocusState != nullptr)
    {
        m_pFocusState->ClearFocus();
    }
}

bool CVUSceneManager::IsReachable(const CVUSceneNode* node) const
{
    // An unstaged scene is not below the logical root, so its nodes are not reachable although the
    // manager still lists the scene.
    return node != nullptr && node->GetSceneManager() == this &&
           (node == m_pLogicalRoot || m_pLogicalRoot->IsAncestorOf(node));
}

bool CVUSceneManager::AddGlobalEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler,
                                             CVUEventTarget::EVENT_PHASE phase)
{
    // The logical root is an ancestor of the staged nodes, so the capture and bubble phases of
    // DispatchEvent pass through it; that is what makes its listeners global.
    return m_pLogicalRoot->AddEventListener(type, handler, phase);
}

bool CVUSceneManager::RemoveGlobalEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler,
                                                CVUEventTarget::EVENT_PHASE phase)
{
    // Has to be given the same type, handler and phase as the call that added the listener.
    return m_pLogicalRoot->RemoveEventListener(type, handler, phase);
}

void DebugLogNodeName(CVUSceneNode* node, VU_UINT32 depth, CVUString label)
{
    // Climbs to the outermost node with one dash more per level: from depth 0 a node prints as
    // ->name and its parent as -->name.
    for (; node != nullptr; node = node->GetParent(), ++depth)
    {
        std::string prefix(depth, '-');
        prefix += "->";
        prefix += node->GetName().GetData();
        VU_LOG("DebugLogNodeName", VU_LOG_SEVERITY_DEBUG, "(%s) Picked: %s, class: %s", label.GetData(),
               prefix.c_str(), node->GetRuntimeTypeInfo().GetName().GetData());
    }
}
