#ifndef VUSCENEMANAGER_H
#define VUSCENEMANAGER_H

#include <list>
#include <map>
#include <utility>
#include <vector>

#include "event/VuEventHandler.h"
#include "event/VuEventTarget.h"
#include "renderer/VuRenderAction.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUSceneNode;
class CVUSceneNodeProxy;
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

    // Stretch, centred both ways: for a view never fitted before.
    static const SCENE_PROPERTIES s_eDefaultSceneProperties;

    // Pointer ids 0 to 9 are tracked; larger ids have no per-pointer slots.
    static const VU_UINT8 MAX_POINTERS = 10;

    CVUSceneManager();
    virtual ~CVUSceneManager();

    // Input routing comes with the input classes; nothing is handled yet.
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

    CVUSceneNode* GetLogicalRoot() const { return m_pLogicalRoot; }
    const std::vector<CVURenderAction>& GetDrawList() const { return m_drawList; }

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

private:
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

    CVUSignal<const CVUSharedPtr<CVUSceneNodeProxy>&> m_deleteNodeSignal;
    SceneMap m_stagedScenes;
    SceneMap m_unstagedScenes;
    RootList m_rootList;
    ScenePropertyMap m_sceneProperties;
    CVUSceneNode* m_pLogicalRoot;
    CVUSceneNode* m_pHoverTargets[MAX_POINTERS];
    CVUSceneNode* m_pPressedTargets[MAX_POINTERS];
    CVUSceneNode* m_pPointerCaptureNodes[MAX_POINTERS];
    CVUSceneNode* m_pKeyboardCaptureNode;
    CVUSceneNode* m_pEventCaptureRootNode;
    CVUSceneNode* m_pTrackpadCaptureNode;
    VU_FLOAT m_fLastPointerY;
    std::vector<CVURenderAction> m_drawList;
    bool m_bDestroying;
};

#endif
