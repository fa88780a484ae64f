/*
 * Registers named root scenes, keeps them in layer order under one logical root node and tracks
 * the nodes that hold special event roles. AddScene enters a root in the staged map, the
 * layer-sorted root list and the logical root's children; RemoveScene takes it out again. The root
 * list decides the order, and the children of the logical root have to follow it. Role slots are
 * plain pointers, so OnSpecialEventTargetDestroyed must be told when a node goes away.
 */
#include "scenetree/VuSceneManager.h"

#include "logging/VuLog.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"

namespace
{
const char* const LOG_TAG = "CVUSceneManager";
const char* const REMOVE_SCENE_TAG = "CVUSceneManager::RemoveScene";
}  // namespace

const CVUSceneManager::SCENE_PROPERTIES CVUSceneManager::s_eDefaultSceneProperties = {
    CVUSceneManager::VU_SCALE_STRETCH, CVUSceneManager::VU_H_ALIGN_CENTER, CVUSceneManager::VU_V_ALIGN_CENTER};

CVUSceneManager::CVUSceneManager()
    : m_pLogicalRoot(new CVUSceneNode()),
      m_pKeyboardCaptureNode(nullptr),
      m_pEventCaptureRootNode(nullptr),
      m_pTrackpadCaptureNode(nullptr),
      m_fLastPointerY(0.0f),
      m_drawList(),
      m_bDestroying(false)
{
    m_pLogicalRoot->SetSceneManager(this);
    m_pLogicalRoot->SetName("LogicalRoot");
    m_pLogicalRoot->SetIsFocusRoot(true);
    // SetSpecialEventTarget calls into whatever non-null node a slot holds, so the slots must
    // start as null.
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        m_pHoverTargets[id] = nullptr;
        m_pPressedTargets[id] = nullptr;
        m_pPointerCaptureNodes[id] = nullptr;
    }
    // Queued, so that sending the signal does not delete the node on the spot, while its own code
    // may still be running.
    m_deleteNodeSignal.Connect(*this, &CVUSceneManager::OnDeleteNode, VU_CONNECTION_QUEUED);
}

CVUSceneManager::~CVUSceneManager()
{
    // Set first, so that nodes queued by dying scenes are deleted directly and not through a
    // signal to a manager that is going away.
    m_bDestroying = true;
    DestroyScenes();
    // The logical root is the parent of the staged scenes and so outlives them.
    delete m_pLogicalRoot;
    m_pLogicalRoot = nullptr;
}

bool CVUSceneManager::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*)
{
    return false;
}

// ---- Registry ---------------------------------------------------------------

bool CVUSceneManager::AddScene(const CVUString& name, CVUSceneNode* root, VU_INT32 layerIndex, LAYER_TYPE layerType,
                               const CVUViewport* viewport)
{
    // The checks all come before the first change, so a refused scene leaves the maps, the list
    // and the tree untouched.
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
    // The clear attribute and the viewport are stored on the render target, so a root without one
    // cannot be set up.
    CVUSharedPtr<CVURenderTarget> target = root->GetRenderTarget();
    if (!target)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Scene Node with name [%s] does not have a render target",
               name.GetData());
        return false;
    }
    // Looks in both maps, so the name of an unstaged scene is taken as well.
    if (GetScene(name) != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Scene Node with name [%s] already in SceneManager", name.GetData());
        return false;
    }
    m_stagedScenes[name] = root;
    // Has to come before AddChildAtRealIndex, which finds the root's place by looking it up in
    // this list.
    InsertRootNodeAtIndex(root, layerIndex);
    // An opaque layer clears its target before drawing; other layers leave what is already there.
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, layerType == VU_LAYER_OPAQUE);
    if (viewport != nullptr)
    {
        target->SetViewport(*viewport);
    }
    AddChildAtRealIndex(root);
    // Makes room for 50 entries per staged scene, 150 for three, to save reallocations. It does
    // not shrink the list.
    m_drawList.reserve(static_cast<size_t>(GetStagedSceneCount()) * 50);
    return true;
}

void CVUSceneManager::InsertRootNodeAtIndex(CVUSceneNode* root, VU_INT32 layerIndex)
{
    RootList::iterator it = m_rootList.begin();
    // Passing equal indices puts a new root behind its peers: with layers 0, 1, 1, 5 a new 1 goes
    // to position 3, just before the 5.
    while (it != m_rootList.end() && it->second <= layerIndex)
    {
        ++it;
    }
    m_rootList.insert(it, std::make_pair(root, layerIndex));
}

bool CVUSceneManager::AddChildAtRealIndex(CVUSceneNode* root)
{
    // Walks the root list and the logical root's children side by side. An entry that is not the
    // current child, such as an unstaged root, is passed without moving on, so position counts the
    // staged roots ahead of the new one. For the list A, B, N, C with children A and C, A raises
    // it to 1, B is passed, and N is inserted at 1, before C.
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

CVUSceneManager::RootList::iterator CVUSceneManager::rootListFind(const CVUSceneNode* root)
{
    // The list is sorted by layer and not by node, so the search is linear. It returns end() for
    // an unknown root, which callers must test before use.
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
    // Nothing in this method deletes the node; afterwards it is up to the caller, whereas scenes
    // still registered at shutdown are deleted by DestroyScenes.
    m_pLogicalRoot->RemoveChild(root);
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
    SceneMap* maps[] = {&m_stagedScenes, &m_unstagedScenes};
    for (SceneMap* map : maps)
    {
        // The maps are keyed by name, so the node has to be found by value. Returning straight
        // after the erase avoids using the invalidated iterator.
        for (SceneMap::iterator it = map->begin(); it != map->end(); ++it)
        {
            if (it->second == root)
            {
                map->erase(it);
                return true;
            }
        }
    }
    // Reached when the node is in neither map.
    VU_LOG(REMOVE_SCENE_TAG, VU_LOG_SEVERITY_ERROR, "pSceneNode is not a root scene node");
    return false;
}

CVUSceneNode* CVUSceneManager::GetScene(const CVUString& name) const
{
    // The staged map is asked first; null means that neither map has the name.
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
    std::vector<CVUSceneNode*> scenes;
    scenes.reserve(m_pLogicalRoot->GetChildCount());
    // Follows the logical root's child order, so the scenes come out sorted by layer, lowest index
    // first.
    for (unsigned int i = 0; i < m_pLogicalRoot->GetChildCount(); ++i)
    {
        scenes.push_back(m_pLogicalRoot->GetChild(i));
    }
    return scenes;
}

bool CVUSceneManager::GetSceneLayerIndex(const CVUString& name, VU_INT32& layerIndex)
{
    // On failure layerIndex is left as the caller set it.
    CVUSceneNode* scene = GetScene(name);
    if (scene == nullptr)
    {
        return false;
    }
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
    // The entry is taken out and inserted again to keep the list sorted. Even with an unchanged
    // index the scene moves behind the others on its layer.
    RootList::iterator entry = rootListFind(scene);
    if (entry != m_rootList.end())
    {
        m_rootList.erase(entry);
    }
    InsertRootNodeAtIndex(scene, layerIndex);
    // Only staged scenes hang under the logical root. The scene is removed there first, so that
    // the new position is counted among the remaining children.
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
    // An unknown name and a root without a target both end in the same failure below.
    CVUSharedPtr<CVURenderTarget> target = scene != nullptr ? scene->GetRenderTarget() : CVUSharedPtr<CVURenderTarget>();
    if (!target)
    {
        LogNotARootSceneNode(LOG_TAG, name);
        return false;
    }
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, layerType == VU_LAYER_OPAQUE);
    // A null viewport keeps the current one.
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
    // The layer type is not stored anywhere itself; it is read back from the clear attribute that
    // AddScene and UpdateSceneProperties set.
    layerType = target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR) ? VU_LAYER_OPAQUE
                                                                                    : VU_LAYER_TRANSPARENT;
    viewport = target->GetViewport();
    return true;
}

void CVUSceneManager::ShowScene(const CVUString& name)
{
    // Works for unstaged scenes too; an unknown name is ignored without a log line.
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
    // The proxy is sent in place of the node, so OnDeleteNode reads the node pointer at delivery
    // and skips it if it is null by then.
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
        // Iterating over the local map means that a RemoveScene call from a scene's destructor
        // cannot invalidate the iterator.
        for (SceneMap::iterator it = scenes.begin(); it != scenes.end(); ++it)
        {
            delete it->second;
        }
    }
    // Both hold raw pointers to roots that have just been deleted.
    m_rootList.clear();
    m_sceneProperties.clear();
}

// ---- Special event targets --------------------------------------------------

CVUSceneNode** CVUSceneManager::GetSpecialEventTargetSlot(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId)
{
    // Checked for every role, since the id indexes the arrays below. Valid ids run from 0 to
    // MAX_POINTERS - 1.
    if (pointerId >= MAX_POINTERS)
    {
        return nullptr;
    }
    // The first three roles have one slot per pointer; the other three have a single slot whatever
    // the id.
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
    // The old holder's flag is cleared before the new one is set. If the same node is assigned
    // again it ends up flagged; the reverse order would leave it in the slot without its flag.
    if (*slot != nullptr)
    {
        (*slot)->ClearSpecialTypeFlag(role);
    }
    *slot = node;
    // Passing null just releases the role.
    if (node != nullptr)
    {
        node->SetSpecialTypeFlag(role);
    }
}

CVUSceneNode* CVUSceneManager::GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_TYPE role, VU_UINT8 pointerId) const
{
    // The cast lets this const method share the slot lookup; the slot is only read.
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
    // The keyboard slot does not depend on a pointer; 0 is passed because it is within the range
    // check.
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
    // A node can hold several roles for several pointers, so the search goes on after a match.
    for (VU_UINT8 id = 0; id < MAX_POINTERS; ++id)
    {
        // The slots are cleared directly, because SetSpecialEventTarget would call
        // ClearSpecialTypeFlag on the node that is being destroyed.
        CVUSceneNode** slots[] = {&m_pHoverTargets[id], &m_pPressedTargets[id], &m_pPointerCaptureNodes[id]};
        for (CVUSceneNode** slot : slots)
        {
            if (*slot == node)
            {
                *slot = nullptr;
            }
        }
    }
    // These roles have one slot each and so stay outside the loop over pointer ids.
    CVUSceneNode** singles[] = {&m_pKeyboardCaptureNode, &m_pEventCaptureRootNode, &m_pTrackpadCaptureNode};
    for (CVUSceneNode** slot : singles)
    {
        if (*slot == node)
        {
            *slot = nullptr;
        }
    }
}
