#ifndef VUSCENENODE_H
#define VUSCENENODE_H

#include <list>
#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "animation/VuAnimation.h"
#include "event/VuEventTarget.h"
#include "logging/VuLog.h"
#include "renderer/VuRenderAction.h"
#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuRtti.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuAABB.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUSceneManager;
class CVUSceneNodeProxy;
class CVURenderTarget;
class CVUMesh;
class CVUMaterial;
class IVUUniformBufferObject;
class CVUMask;
class CVUEffect;
class CVUVariant;
class CVUTimelineTrack;
class CVULayoutConfig;
class CVULayoutState;
class CVUActionEvent;
class CVUEventDispatcher;
class CVURay;

// The node property a property animation drives.
enum VU_NODE_PROPERTY_TYPE
{
    VU_NODE_PROPERTY_POSITION_X = 0,
    VU_NODE_PROPERTY_POSITION_Y = 1,
    VU_NODE_PROPERTY_POSITION_Z = 2,
    VU_NODE_PROPERTY_SCALE_X = 3,
    VU_NODE_PROPERTY_SCALE_Y = 4,
    VU_NODE_PROPERTY_SCALE_Z = 5,
    VU_NODE_PROPERTY_ROTATION_X = 6,
    VU_NODE_PROPERTY_ROTATION_Y = 7,
    VU_NODE_PROPERTY_ROTATION_Z = 8,
    VU_NODE_PROPERTY_OPACITY = 9,
    VU_NODE_PROPERTY_SIZE_X = 10,
    VU_NODE_PROPERTY_SIZE_Y = 11,
    VU_NODE_PROPERTY_SIZE_Z = 12
};

// Node-kind words. Bit 0x01 is set in every value and each kind adds one bit;
// readers compare the whole word.
enum VU_SCENE_NODE_TYPE : VU_UINT32
{
    VU_SCENE_NODE_TYPE_NODE = 0x01,
    VU_SCENE_NODE_TYPE_CAMERA = 0x03,
    VU_SCENE_NODE_TYPE_ADJUSTMENT_LAYER = 0x05,
    VU_SCENE_NODE_TYPE_NPATCH = 0x09,
    VU_SCENE_NODE_TYPE_SPRITE = 0x11,
    VU_SCENE_NODE_TYPE_TEXT = 0x41,
    VU_SCENE_NODE_TYPE_VIEW = 0x81
};

// The node of the retained scene graph and the base of every drawable and
// view. It stands in two trees: the logical tree (parent and owned children),
// which carries transforms, opacity and visibility and is what searches,
// updates and layout walk; and the draw-order tree (draw parent and draw list),
// which decides only the order of drawing.
//
// Setters never recompute: they mark bits in the live and frame dirty words,
// which spread at once to the ancestors and descendants that depend on the
// change. Getters recompute lazily from the live word; the per-frame Update
// consumes the frame word and fires the hooks of the values that moved.
//
// Everything runs on the UI thread; nothing locks.
class CVUSceneNode : public CVUEventTarget, public CVUSignalHandler
{
    VU_DECLARE_RTTI(CVUSceneNode, void, VU_RTTI_INSTANTIABLE)

public:
    enum DirtyFlag : VU_UINT32
    {
        DIRTY_CHANGED = 0x001,
        DIRTY_VISIBILITY = 0x002,
        DIRTY_OPACITY = 0x004,
        DIRTY_LOCAL_TRANSFORM = 0x008,
        DIRTY_WORLD_TRANSFORM = 0x010,
        DIRTY_SHADER_UNIFORMS = 0x020,
        DIRTY_BOUNDING_BOX = 0x040,
        DIRTY_MESH = 0x080,
        DIRTY_WORLD_SURFACE_SCALE = 0x100,
        DIRTY_WORLD_SCALE = 0x200,
        // Every bit but DIRTY_MESH: everything is stale.
        DIRTY_ALL = 0x37F
    };

    enum LayoutDirtyFlag
    {
        LAYOUT_CLEAN = 0,
        LAYOUT_CHILD_DIRTY = 1,
        LAYOUT_DIRTY = 2
    };

    enum MeasureMode
    {
        MEASURE_MODE_UNDEFINED = 0,
        MEASURE_MODE_UP_TO = 1,
        MEASURE_MODE_EXACTLY = 2
    };

    enum LayoutConfigFetchMode
    {
        LAYOUT_CONFIG_FETCH_EXISTING = 0,
        LAYOUT_CONFIG_FETCH_OR_CREATE = 1
    };

    // One axis constraint of a layout measure pass.
    class MeasureSpec
    {
    public:
        MeasureSpec() : m_eMode(MEASURE_MODE_UNDEFINED), m_fSize(0.0f) {}
        MeasureSpec(MeasureMode mode, float size) : m_eMode(mode), m_fSize(size) {}

        static MeasureSpec CreateExactlySpec(float size) { return MeasureSpec(MEASURE_MODE_EXACTLY, size); }
        static MeasureSpec CreateUpToSpec(float size) { return MeasureSpec(MEASURE_MODE_UP_TO, size); }
        // The one shared undefined MeasureSpec.
        static const MeasureSpec& GetUndefinedSpec() { return defaultSpec; }

        MeasureMode m_eMode;
        float m_fSize;

        static const MeasureSpec defaultSpec;
    };

    // A tween of one node property, owned by the node. It drives its own
    // CVUAnimation and writes each step into the node through the node's
    // proxy, so a step after the node's death does nothing.
    class PropertyAnimation : public CVUAnimation::Listener
    {
    public:
        // A null interpolator means the shared quadratic ease-in-ease-out.
        PropertyAnimation(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE property, float from, float to,
                          unsigned int durationMs, CVUTimeInterpolator* interpolator, bool requestLayout);
        // Stops the tween; no completion signal.
        virtual ~PropertyAnimation();

        // Stops the tween and takes the new values; Start runs it again.
        void Reconfigure(float from, float to, unsigned int durationMs, CVUTimeInterpolator* interpolator,
                         bool requestLayout);
        void Start() { m_pAnimation->Start(); }
        VU_NODE_PROPERTY_TYPE GetProperty() const { return m_eProperty; }
        CVUAnimation* GetAnimation() const { return m_pAnimation; }
        // Whether one of its own steps is running: it must not be deleted now.
        bool IsStepping() const { return m_bStepping; }

        virtual void OnAnimate(CVUAnimation* animation, float progress) override;
        virtual void OnAnimationEnd(CVUAnimation* animation) override;

    private:
        PropertyAnimation(const PropertyAnimation&) = delete;
        PropertyAnimation& operator=(const PropertyAnimation&) = delete;

        CVUSharedPtr<CVUSceneNodeProxy> m_pNodeProxy;
        VU_NODE_PROPERTY_TYPE m_eProperty;
        CVUAnimation* m_pAnimation;
        float m_fFrom;
        float m_fTo;
        // Scale: request layout on each changing step; size: passed to SetSize.
        bool m_bRequestLayout;
        bool m_bStepping;
    };

    // A node whose composite opacity is at or below this is neither drawn,
    // picked nor focused.
    static const float OPACITY_NOT_VISIBLE_EPSILON;

    CVUSceneNode();
    virtual ~CVUSceneNode();

    // Keeps every node-kind class registered so that templates can create
    // them by name; does nothing at run time.
    static void RegisterAllSceneNodes();

    // ---- Identity ----------------------------------------------------------
    void SetName(const CVUString& name) { m_Name = name; }
    const CVUString& GetName() const { return m_Name; }
    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }
    VU_UINT32 GetNodeType() const { return m_uNodeType; }
    // A null manager is a fatal assertion. Adding a node under a node that has a
    // manager gives the added subtree that manager; a removed subtree keeps it.
    void SetSceneManager(CVUSceneManager* sceneManager);
    CVUSceneManager* GetSceneManager() const { return m_pSceneManager; }
    const CVUSharedPtr<CVUSceneNodeProxy>& GetSceneNodeProxy() const { return m_pSceneNodeProxy; }

    // ---- Logical tree ------------------------------------------------------
    bool AddChild(CVUSceneNode* child) { return AddChild(child, -1); }
    // Appends when the index is negative or past the last child.
    bool AddChild(CVUSceneNode* child, int index);
    // Inserts right after `after`, found anywhere in this node's subtree.
    bool InsertChildAfter(CVUSceneNode* after, CVUSceneNode* child);
    // Detaches a direct child without deleting it.
    bool RemoveChild(CVUSceneNode* child);
    // Detaches and deletes every child.
    void DestroyChildren();
    CVUSceneNode* GetParent() const { return m_pParent; }
    unsigned int GetChildCount() const { return static_cast<unsigned int>(m_vChildren.size()); }
    CVUSceneNode* GetChild(unsigned int index) const;
    int GetIndexOfChild(CVUSceneNode* child) const;
    bool IsAncestorOf(const CVUSceneNode* node) const;
    unsigned int GetChildCountRecursive() const;

    virtual bool Init();

    // Asks the scene manager to delete the node later; without a manager the
    // thread's event dispatcher does.
    void RequestDeletion();

    // ---- Draw-order tree ---------------------------------------------------
    bool DrawInFront(CVUSceneNode* other);
    bool DrawBehind(CVUSceneNode* other);
    bool DrawInFrontOfChildren(CVUSceneNode* node);
    bool DrawBehindChildren(CVUSceneNode* node);
    void DrawRemove();
    CVUSceneNode* GetDrawParent() const { return m_pDrawParent; }
    unsigned int GetDrawChildCount() const { return static_cast<unsigned int>(m_vDrawChildren.size()); }
    CVUSceneNode* GetDrawChild(unsigned int index) const;
    CVUSceneNode* GetDrawChildByID(int id) const;

    // ---- Dirty words and update --------------------------------------------
    void SetDirtyFlag(DirtyFlag flag);
    void SetLiveDirtyFlag(DirtyFlag flag);
    void SetFrameDirtyFlag(DirtyFlag flag);
    void ClearLiveDirtyFlag(DirtyFlag flag) const { m_uLiveDirtyFlag &= ~static_cast<VU_UINT32>(flag); }
    void ClearDirtyFlag();
    void ForceDirty();
    VU_UINT32 GetDirtyFlag() const { return m_uFrameDirtyFlag; }
    VU_UINT32 GetPreviousDirtyFlag() const { return m_uPreviousDirtyFlag; }
    VU_UINT32 GetLiveDirtyFlag() const { return m_uLiveDirtyFlag; }
    void DirtyChildrenRecursive(DirtyFlag flag);
    void DirtyParentRecursive(DirtyFlag flag);
    void DirtyLiveChildrenRecursive(DirtyFlag flag);
    void DirtyLiveParentRecursive(DirtyFlag flag);
    void Update(bool force);

    // ---- Transforms, opacity, visibility -----------------------------------
    void SetPosition(const glm::vec3& position);
    void SetPosition(float x, float y, float z) { SetPosition(glm::vec3(x, y, z)); }
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPositionZ(float z);
    void SetAnchorPoint(const glm::vec3& anchor);
    void SetAnchorPoint(float x, float y, float z) { SetAnchorPoint(glm::vec3(x, y, z)); }
    void SetAnchorPointX(float x);
    void SetAnchorPointY(float y);
    void SetAnchorPointZ(float z);
    // Degrees about X, Y and Z.
    void SetRotation(const glm::vec3& rotation);
    void SetRotation(float x, float y, float z) { SetRotation(glm::vec3(x, y, z)); }
    void SetRotationX(float x);
    void SetRotationY(float y);
    void SetRotationZ(float z);
    void SetOrientation(const glm::quat& orientation);
    // Euler angles in degrees.
    void SetOrientation(float x, float y, float z);
    void SetScale(const glm::vec3& scale);
    void SetScale(float x, float y, float z) { SetScale(glm::vec3(x, y, z)); }
    void SetScaleX(float x);
    void SetScaleY(float y);
    void SetScaleZ(float z);
    void SetOpacity(float opacity);
    void Show();
    void Hide();
    void Show(bool show);
    void SetUseLocalTransformAndAlpha(bool use) { m_bUseLocalTransformAndAlpha = use; }
    bool GetUseLocalTransformAndAlpha() const { return m_bUseLocalTransformAndAlpha; }
    void SetMeshTransform(const glm::mat4& transform);

    const glm::vec3& GetPosition() const { return m_Position; }
    const glm::vec3& GetAnchorPoint() const { return m_AnchorPoint; }
    const glm::vec3& GetRotation() const { return m_Rotation; }
    const glm::quat& GetOrientation() const { return m_Orientation; }
    const glm::vec3& GetScale() const { return m_Scale; }
    float GetLocalOpacity() const { return m_fLocalOpacity; }
    bool IsVisible() const { return m_bVisible; }
    bool HasRotation() const { return m_bHasRotation; }
    bool HasOrientation() const { return m_bHasOrientation; }
    const glm::mat4& GetEffectTransform() const { return m_EffectTransform; }

    const glm::mat4& GetLocalTransform() const;
    const glm::mat4& GetWorldTransform() const;
    bool IsRotatedInWorldSpace() const;
    const glm::vec3& GetWorldScale() const;
    const glm::vec3& GetWorldSurfaceScale() const;
    float GetCompositeOpacity() const;
    bool IsTrulyVisible() const;

    // ---- Search ------------------------------------------------------------
    CVUSceneNode* GetChild(const CVUString& name) const;
    CVUSceneNode* GetNode(const CVUString& name);
    CVUSceneNode* GetNode(int id);
    CVUSceneNode* GetNode(const CVURuntimeTypeInfo& type);
    CVUSceneNode* GetNode(const CVUString& name, const CVURuntimeTypeInfo& type);
    CVUSceneNode* GetNode(int id, const CVURuntimeTypeInfo& type);
    CVUSceneNode* GetNodeAfterTarget(const CVURuntimeTypeInfo& type, CVUSceneNode* target);
    std::list<CVUSceneNode*> GetNodes(const CVUString& name);
    std::list<CVUSceneNode*> GetNodes(int id);
    std::list<CVUSceneNode*> GetNodes(const CVURuntimeTypeInfo& type);
    void GetNodesFromChildren(const CVUString& name, std::list<CVUSceneNode*>& out);
    void GetNodesFromChildren(int id, std::list<CVUSceneNode*>& out);
    void GetNodesFromChildren(const CVURuntimeTypeInfo& type, std::list<CVUSceneNode*>& out);

    // GetNode(name), then a registered down-cast; a node of the wrong class
    // logs the cast error and gives null.
    template <class T>
    T* GetNode(const CVUString& name);
    // The n-th node convertible to T: this node, else the direct children,
    // else the first such node of each child's subtree (see the source).
    template <class T>
    const T* GetNode(unsigned int n) const;
    template <class T>
    T* GetNode(unsigned int n)
    {
        return const_cast<T*>(static_cast<const CVUSceneNode*>(this)->GetNode<T>(n));
    }
    // The n-th direct child convertible to T, counting from 1.
    template <class T>
    T* GetChild(unsigned int n) const;
    // Every direct child convertible to T, in child order.
    template <class T>
    std::list<T*> GetChildren() const;

    // ---- Render state ------------------------------------------------------
    void SetMesh(const CVUSharedPtr<CVUMesh>& mesh);
    const CVUSharedPtr<CVUMesh>& GetMesh() const { return m_pMesh; }
    void SetMaterial(const CVUSharedPtr<CVUMaterial>& material, unsigned int slot);
    unsigned int GetMaterialCount() const { return static_cast<unsigned int>(m_vMaterials.size()); }
    CVUSharedPtr<CVUMaterial> GetMaterial(unsigned int slot) const;
    // Made on first use when a render system exists; never creates one.
    CVUSharedPtr<IVUUniformBufferObject>& GetShaderUniforms() const;
    void SetShaderUniforms();
    void SetRenderTarget(const CVUSharedPtr<CVURenderTarget>& target);
    CVUSharedPtr<CVURenderTarget> GetRenderTarget() const;
    void AddEffect(const CVUSharedPtr<CVUEffect>& effect);
    void RemoveEffect(const CVUSharedPtr<CVUEffect>& effect);
    unsigned int GetEffectCount() const { return static_cast<unsigned int>(m_vEffects.size()); }
    CVUSharedPtr<CVUEffect> GetEffect(unsigned int index) const;
    void ConnectEffectsToTimelines(CVUTimelineTrack* track);
    // The node owns an added mask until it is removed.
    void AddMask(CVUMask* mask);
    void RemoveMask(CVUMask* mask);
    unsigned int GetMaskCount() const { return static_cast<unsigned int>(m_vMasks.size()); }
    CVUMask* GetMask(unsigned int index);
    CVUMask* GetMask(unsigned int index) const;
    void SetClippingOn();
    void SetClippingOff();
    bool GetClipping() const { return m_bClipping; }
    // A world-space box; stored as given.
    void SetClippingBox(const CVUAABB& box) { m_ClippingBox = box; }
    const CVUAABB& GetClippingBox() const { return m_ClippingBox; }
    void SetInternalCustomTimelineValue(unsigned int id, const CVUVariant& value);

    // ---- Bounds and focus root ---------------------------------------------
    const CVUAABB& GetWorldAABB() const;
    bool Intersects(const CVUSceneNode* other) const;
    void SetIsFocusRoot(bool isFocusRoot) { m_bIsFocusRoot = isFocusRoot; }
    bool IsFocusRoot() const { return m_bIsFocusRoot; }
    // A box that can be hit and can enlarge others: max >= min on every axis
    // and max > min on at least two, so flat (w, h, 0) boxes count.
    static bool IsPickableBox(const CVUAABB& box);
    // Ray against a pickable box; a ray running in the plane of a flat box
    // hits only when its origin lies within that plane's slab. On a hit the
    // entry point is written to hitPoint when it is not null.
    static bool RayHitsPickableBox(const CVUAABB& box, const CVURay& ray, glm::vec3* hitPoint);

    // ---- Picking and event processing --------------------------------------
    // Ray against the world box. A root is always hit; a node that is not
    // truly visible or nearly transparent never is.
    bool IsBoundingBoxHit(const CVURay& ray) const;
    // Ray (world space) against the mesh box in the node's local space.
    bool IsMeshHit(const CVURay& ray) const;
    // The front-most visible camera among the draw children, or null.
    CVUSceneNode* FindActiveCamera() const;
    // Rewrites the event's pick ray for the space below this node (through its
    // render target and active camera) and returns two points of the new ray,
    // so a caller can restore it after a child has changed it.
    void UpdateEventForLocalSpace(CVUActionEvent* event, glm::vec3& nearPoint, glm::vec3& farPoint) const;
    // Where the event's ray meets the mesh box, in local space; (0, 0, 0) on a miss.
    void UpdateLocalSpaceCollision(CVUActionEvent* event);
    const glm::vec3& GetLocalHitPoint() const { return m_LocalHitPoint; }
    virtual bool ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
    // Picking: walks the draw subtree front-most first and makes the first
    // node whose mesh box the ray meets the event's target.
    virtual bool BroadcastEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);

    void StartCaptureKeyboardEvents();
    void StopCaptureKeyboardEvents();
    void StartCaptureTrackpadEvents();
    void StopCaptureTrackpadEvents();
    void StartCapturePointerEvents(unsigned char pointerId);
    // Clears the pointer's capture slot whichever node holds it.
    void StopCapturePointerEvents(unsigned char pointerId);
    // The focused view when it is this node or below it, else null.
    CVUSceneNode* GetViewWithFocus() const;
    // Marks where the event hit this node with the one shared marker node.
    void ShowPointerDebugNode(CVUActionEvent* event);

    // ---- Properties, size and layout ---------------------------------------
    void SetProperty(const CVUString& name, const CVUString& value);
    const std::map<CVUString, CVUString>& GetProperties() const { return m_Properties; }
    const glm::vec3& GetSize() const { return m_Size; }
    const glm::vec3& GetMeasuredSize() const { return m_MeasuredSize; }
    void SetMeasuredSize(const glm::vec3& size) { m_MeasuredSize = size; }
    void RequestLayout() { SetLayoutDirtyFlag(LAYOUT_DIRTY); }
    LayoutDirtyFlag GetLayoutDirtyFlag() const { return m_eLayoutDirtyFlag; }
    void SetLayoutConfig(CVULayoutConfig* config);
    void SetLayoutState(CVULayoutState* state);
    CVULayoutConfig* GetLayoutConfig(LayoutConfigFetchMode mode) const;
    void AssignDefaultLayoutConfig() const;
    CVULayoutState* GetLayoutState() const { return m_pLayoutState; }

    // ---- Draw list -----------------------------------------------------------
    // Appends the render actions of this node and its whole draw subtree in
    // painter's order; never clears the list.
    void BuildDrawList(std::vector<CVURenderAction>& list);

    // ---- Property animations ---------------------------------------------------
    // Tweens one property from `from` to `to`; a running or finished tween of
    // the same property is reconfigured and restarted. A null interpolator
    // means the quadratic ease-in-ease-out.
    void StartPropertyAnimation(VU_NODE_PROPERTY_TYPE property, float from, float to, unsigned int durationMs,
                                CVUTimeInterpolator* interpolator, bool requestLayout);
    // Deletes the tween of that property; the property keeps its last value.
    void StopPropertyAnimation(VU_NODE_PROPERTY_TYPE property);
    unsigned int GetPropertyAnimationCount() const
    {
        return static_cast<unsigned int>(m_vPropertyAnimations.size());
    }

    // ---- Tree dump ---------------------------------------------------------------
    // Logs the logical subtree as an indented outline at debug severity.
    void DumpTree() const { DumpTree(0); }
    void DumpTree(int depth) const;

    // ---- Virtual operations, in slot order ---------------------------------
    virtual void SetSize(const glm::vec3& size, bool requestLayout);
    virtual void SetCustomTimelineValue(unsigned int id, const CVUVariant& value);
    virtual void OnFocusGainedInDescendants() {}
    virtual void FocusGainedInDescendants() {}
    virtual void OnFocusLostInDescendants() {}
    virtual void FocusLostInDescendants() {}
    virtual void OnFocusChangedInDescendants() {}
    virtual void FocusChangedInDescendants() {}
    virtual bool GetProperty(const CVUString& name, CVUString* value) const;
    virtual void SetLayoutDirtyFlag(LayoutDirtyFlag state);
    virtual void Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth);
    virtual void ApplyMeasurements();
    virtual void OnUpdateBegin() {}
    virtual void UpdateBegin() {}
    virtual void OnUpdateEnd() {}
    virtual void UpdateEnd() {}
    virtual void OnDirtyFlagChanged() {}
    virtual void DirtyFlagChanged() {}
    virtual void OnTransformUpdated() {}
    virtual void TransformUpdated() {}
    virtual void OnWorldScaleUpdated() {}
    virtual void WorldScaleUpdated() {}
    virtual void OnWorldSurfaceScaleUpdated() {}
    virtual void WorldSurfaceScaleUpdated() {}
    virtual void OnVisibilityUpdated() {}
    virtual void VisibilityUpdated() {}
    virtual void OnCompositeOpacityUpdated() {}
    virtual void CompositeOpacityUpdated() {}
    virtual void OnBoundingBoxesUpdated() {}
    virtual void BoundingBoxesUpdated() {}
    virtual void OnChildAdded(CVUSceneNode*) {}
    // Engine classes that override it call this version first.
    virtual void ChildAdded(CVUSceneNode* child) { OnChildAdded(child); }
    virtual void OnChildRemoved(CVUSceneNode*) {}
    virtual void ChildRemoved(CVUSceneNode* child) { OnChildRemoved(child); }
    virtual void OnSizeChanged() {}
    virtual void SizeChanged() { OnSizeChanged(); }
    virtual void ChildNeedsLayout();
    virtual void LayoutDirtied() {}
    virtual void OnChildVisibilityChanged(CVUSceneNode*) {}
    virtual void ChildVisibilityChanged(CVUSceneNode* child) { OnChildVisibilityChanged(child); }
    virtual void SetCustomUniforms() {}
    virtual CVUSceneNode* GetNodeFromChildren(const CVUString& name);
    virtual CVUSceneNode* GetNodeFromChildren(int id);
    virtual CVUSceneNode* GetNodeFromChildren(const CVURuntimeTypeInfo& type);
    virtual void UpdateCompositeOpacity(float*) const {}
    // The node's attributes in the tree dump; kinds append their own.
    virtual CVUString GetDumpTreeString() const;

    // Signals.
    CVUSignal<CVUSceneNode*, VU_NODE_PROPERTY_TYPE, void, void> PropertyAnimationComplete;
    CVUSignal<> DescendantsGainedFocus;
    CVUSignal<> DescendantsLostFocus;

protected:
    // Internal: the tree operations keep the two trees and the dirty words in
    // step through it.
    void SetParent(CVUSceneNode* parent);

    CVUString m_Name;
    CVUSceneNode* m_pParent;
    std::vector<CVUSceneNode*> m_vChildren;
    CVUSceneNode* m_pDrawParent;
    std::vector<CVUSceneNode*> m_vDrawChildren;
    glm::mat4 m_EffectTransform;
    std::map<CVUString, CVUString> m_Properties;
    CVUSceneManager* m_pSceneManager;
    float m_fLocalOpacity;
    bool m_bClipping;
    // Clipping box in world space.
    CVUAABB m_ClippingBox;
    glm::vec3 m_Rotation;
    glm::vec3 m_AnchorPoint;
    glm::vec3 m_Position;
    glm::quat m_Orientation;
    glm::vec3 m_Scale;
    bool m_bHasRotation;
    bool m_bHasOrientation;
    VU_INT32 m_nID;
    VU_UINT32 m_uNodeType;
    std::vector<PropertyAnimation*> m_vPropertyAnimations;
    bool m_bVisible;
    glm::vec3 m_Size;
    glm::vec3 m_MeasuredSize;
    CVUSharedPtr<CVURenderTarget> m_pRenderTarget;
    CVUSharedPtr<CVUMesh> m_pMesh;
    std::vector<CVUSharedPtr<CVUMaterial> > m_vMaterials;
    mutable CVUSharedPtr<IVUUniformBufferObject> m_pShaderUniforms;
    glm::vec3 m_LocalHitPoint;
    std::vector<CVUMask*> m_vMasks;
    std::vector<CVUSharedPtr<CVUEffect> > m_vEffects;
    mutable glm::mat4 m_LocalTransform;
    mutable glm::mat4 m_WorldTransform;
    mutable bool m_bRotatedInWorldSpace;
    mutable bool m_bTrulyVisible;
    mutable float m_fCompositeOpacity;
    mutable glm::vec3 m_WorldSurfaceScale;
    mutable CVUAABB m_WorldAABB;
    mutable glm::vec3 m_WorldScale;
    mutable VU_UINT32 m_uFrameDirtyFlag;
    mutable VU_UINT32 m_uPreviousDirtyFlag;
    mutable VU_UINT32 m_uLiveDirtyFlag;
    mutable VU_UINT32 m_uChangedValues;
    bool m_bIsFocusRoot;
    CVUSharedPtr<CVUSceneNodeProxy> m_pSceneNodeProxy;
    bool m_bUseLocalTransformAndAlpha;
    mutable CVULayoutConfig* m_pLayoutConfig;
    CVULayoutState* m_pLayoutState;
    LayoutDirtyFlag m_eLayoutDirtyFlag;
    // Ends with the node: watched around calls that may run an application's
    // code, such as the update's hooks, which may delete it (also from const
    // code).
    mutable CVUCourse m_life;

private:
    friend class CVUSceneManager;

    CVUSceneNode(const CVUSceneNode&) = delete;
    CVUSceneNode& operator=(const CVUSceneNode&) = delete;

    // Gives this node and every node below it the manager (never null: a
    // subtree removed from its parent keeps its manager).
    void PropagateSceneManager(CVUSceneManager* sceneManager);

    void GenerateLocalTransform() const;
    // Stores value and marks flag when it differs from stored beyond epsilon.
    bool StoreAndMark(glm::vec3& stored, const glm::vec3& value, DirtyFlag flag);
    // Whether candidate is this node or stands below it in the draw-order
    // tree; such a draw parent would close a loop, so it is refused.
    bool IsInOwnDrawSubtree(const CVUSceneNode* candidate) const;
    CVUSceneNode* GetNodeFromChildrenAfterTarget(const CVURuntimeTypeInfo& type, bool* found,
                                                 CVUSceneNode* target);
    void FireDirtyFlagChanged();
    // Where the pass over the children goes on after the child at index has
    // updated, when that update may have changed the list.
    size_t NextChildIndex(size_t index, const CVUSceneNode* child) const;
    static void LogCastFailure(const CVUString& name, const CVURuntimeTypeInfo& type);

    // The manager that holds this node as a registered scene root (set and
    // cleared by the manager); the destructor tells it, so that it drops the
    // scene from its maps.
    CVUSceneManager* m_pSceneRegistry;
};

template <class T>
T* CVUSceneNode::GetNode(const CVUString& name)
{
    CVUSceneNode* node = GetNode(name);
    if (node == nullptr)
    {
        return nullptr;
    }
    T* result = VuDynamicCast<T>(node);
    if (result == nullptr)
    {
        LogCastFailure(name, T::GetClassTypeInfo());
    }
    return result;
}

template <class T>
const T* CVUSceneNode::GetNode(unsigned int n) const
{
    const T* self = VuDynamicCast<T>(this);
    if (self != nullptr)
    {
        return self;
    }
    unsigned int count = 0;
    for (CVUSceneNode* child : m_vChildren)
    {
        const T* match = VuDynamicCast<T>(static_cast<const CVUSceneNode*>(child));
        if (match != nullptr && ++count == n)
        {
            return match;
        }
    }
    count = 0;
    for (CVUSceneNode* child : m_vChildren)
    {
        const T* match = static_cast<const CVUSceneNode*>(child)->GetNode<T>(1u);
        if (match != nullptr && ++count == n)
        {
            return match;
        }
    }
    return nullptr;
}

template <class T>
T* CVUSceneNode::GetChild(unsigned int n) const
{
    unsigned int count = 0;
    for (CVUSceneNode* child : m_vChildren)
    {
        T* match = VuDynamicCast<T>(child);
        if (match != nullptr && ++count == n)
        {
            return match;
        }
    }
    return nullptr;
}

template <class T>
std::list<T*> CVUSceneNode::GetChildren() const
{
    std::list<T*> result;
    for (CVUSceneNode* child : m_vChildren)
    {
        T* match = VuDynamicCast<T>(child);
        if (match != nullptr)
        {
            result.push_back(match);
        }
    }
    return result;
}

#endif
