/*
 * Implements the node of a scene graph that keeps two trees over the same objects. The logical
 * tree owns the children and carries transform, opacity, visibility and layout; the draw tree sets
 * drawing and event order. Setters mark bits in two dirty words; getters recompute a cached value
 * while its live bit is set, and Update takes the frame word, visits the children and fires hooks
 * for recorded changes. BuildDrawList flattens the draw tree into render actions, and
 * BroadcastEvent walks it from the top down, converting the pick ray at cameras. A scene manager
 * must be set before Init.
 */
#include "scenetree/VuSceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "animation/VuAnimation.h"
#include "animation/VuVariant.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuFocusEvent.h"
#include "layout/VuLayout.h"
#include "layout/VuLayoutConfig.h"
#include "layout/VuLayoutState.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMaterialFactory.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuUniformBufferObject.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuNPatchSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSpriteSceneNode.h"
#include "scenetree/VuSDFAtlasTextSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "utility/VuMatrixUtilities.h"
#include "view/VuSceneView.h"
#include "scenetree/VuPointerDebugNodePriv.h"
#include "scenetree/VuSceneNodePriv.h"

namespace
{
const CVUString LOG_TAG("CVUSceneNode");
const glm::mat4 IDENTITY(1.0f);
const glm::vec3 STARTING_SCALE(1.0f, 1.0f, 1.0f);

// Material slots are few; a slot number beyond this is a caller's error, not
// a reason to allocate billions of empty slots.
const unsigned int MAX_MATERIAL_SLOTS = 1024;

// Absolute single-precision epsilon of every change test.
const float EPSILON = 1.1920929e-07f;

// The ID of the next node; advanced in unsigned arithmetic so that it wraps
// instead of overflowing.
VU_INT32 g_nNextID = 100000;

// The test is a negated less-than so that NaN counts as different: a NaN input is stored and marks
// the node dirty. The tolerance is absolute, not relative: 0 and 1e-7 count as equal, while near
// 1000 even neighbouring floats, about 6e-5 apart, differ.
inline bool Differs(float a, float b)
{
    return !(std::fabs(a - b) < EPSILON);
}

inline bool Differs(const glm::vec3& a, const glm::vec3& b)
{
    return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z);
}

// Deletes a property animation, or, when the call comes from inside one of
// its own steps (a completion handler that stops the tween or deletes the
// node), stops it and deletes it at the dispatcher's next pass, once the
// tween and the frame clock are done with it.
void DisposePropertyAnimation(CVUSceneNode::PropertyAnimation* animation)
{
    // The caller drops the pointer from m_vPropertyAnimations itself; after this call it may not
    // use the animation again, whichever branch ran.
    if (animation->IsStepping())
    {
        animation->GetAnimation()->Reset();
        VuDeleteLater(animation);
        return;
    }
    delete animation;
}

// Adds flag to word with the bits that follow from it, and works out the bits
// for the ancestors (up) and the descendants (down). False when the word
// already holds every bit, so nothing is to be done.
bool SpreadDirtyBits(VU_UINT32& word, VU_UINT32 flag, VU_UINT32& up, VU_UINT32& down)
{
    // The test for a non-zero word changes the result only for a zero flag: on a clean word that
    // goes on and still sends DIRTY_CHANGED up, on any other word it returns here.
    if (word != 0 && (word & flag) == flag)
    {
        return false;
    }
    word |= flag;
    // Ancestors learn at least that something below them changed. The branches below add the box
    // bit where the change can alter an ancestor's bounds.
    up = CVUSceneNode::DIRTY_CHANGED;
    down = 0;
    if ((flag & CVUSceneNode::DIRTY_VISIBILITY) != 0)
    {
        // Visibility is inherited, so the descendants get the same two bits as the node, while the
        // ancestors get the box bit alone.
        const VU_UINT32 bits = CVUSceneNode::DIRTY_VISIBILITY | CVUSceneNode::DIRTY_BOUNDING_BOX;
        up |= CVUSceneNode::DIRTY_BOUNDING_BOX;
        down |= bits;
        word |= bits;
    }
    if ((flag & CVUSceneNode::DIRTY_OPACITY) != 0)
    {
        // Opacity multiplies down the tree and ends in the alpha uniform, so the descendants must
        // both recompute their product and upload it again.
        const VU_UINT32 bits =
            CVUSceneNode::DIRTY_OPACITY | CVUSceneNode::DIRTY_SHADER_UNIFORMS | CVUSceneNode::DIRTY_BOUNDING_BOX;
        up |= CVUSceneNode::DIRTY_BOUNDING_BOX;
        down |= bits;
        word |= bits;
    }
    const VU_UINT32 transformBits =
        CVUSceneNode::DIRTY_WORLD_TRANSFORM | CVUSceneNode::DIRTY_SHADER_UNIFORMS | CVUSceneNode::DIRTY_BOUNDING_BOX;
    // A changed local matrix reaches the descendants as a changed world transform.
    // DIRTY_LOCAL_TRANSFORM itself is not passed down, because a descendant's local matrix does
    // not depend on its ancestors.
    if ((flag & (CVUSceneNode::DIRTY_LOCAL_TRANSFORM | CVUSceneNode::DIRTY_WORLD_TRANSFORM)) != 0)
    {
        up |= CVUSceneNode::DIRTY_BOUNDING_BOX;
        down |= transformBits;
        word |= transformBits;
    }
    else if ((flag & CVUSceneNode::DIRTY_MESH) != 0)
    {
        // A mesh change is translated into transform bits, and the mesh bit is then taken out of
        // the word, so this call leaves no mesh bit behind that would make the next mesh change
        // return early at the top.
        up |= CVUSceneNode::DIRTY_BOUNDING_BOX;
        down |= CVUSceneNode::DIRTY_WORLD_TRANSFORM | CVUSceneNode::DIRTY_BOUNDING_BOX;
        word |= transformBits;
        word &= ~static_cast<VU_UINT32>(CVUSceneNode::DIRTY_MESH);
    }
    else if ((flag & CVUSceneNode::DIRTY_BOUNDING_BOX) != 0)
    {
        up |= CVUSceneNode::DIRTY_BOUNDING_BOX;
    }
    // The scale products run from parent to child, so these bits go to the descendants and not to
    // the ancestors. The node's own word already got them with the flag.
    down |= flag & (CVUSceneNode::DIRTY_WORLD_SURFACE_SCALE | CVUSceneNode::DIRTY_WORLD_SCALE);
    return true;
}

// Search keys: names compare exactly, IDs as integers, classes by descriptor
// identity (subclasses do not match).
inline bool Matches(const CVUSceneNode* node, const CVUString& name)
{
    return node->GetName() == name;
}

inline bool Matches(const CVUSceneNode* node, int id)
{
    return node->GetID() == id;
}

inline bool Matches(const CVUSceneNode* node, const CVURuntimeTypeInfo& type)
{
    return &node->GetRuntimeTypeInfo() == &type;
}

// Every direct child first, then each child's own (virtual) search.
template <class Key>
CVUSceneNode* FindFromChildren(const std::vector<CVUSceneNode*>& children, const Key& key)
{
    // A direct child wins over a deeper node, but this is not a full breadth-first search: the
    // second loop finishes one child's subtree before it starts the next. If A and B are the
    // children, A has a grandchild called x and B has a child called x, then A's grandchild is
    // found.
    for (CVUSceneNode* child : children)
    {
        if (Matches(child, key))
        {
            return child;
        }
    }
    for (CVUSceneNode* child : children)
    {
        CVUSceneNode* found = child->GetNodeFromChildren(key);
        if (found != nullptr)
        {
            return found;
        }
    }
    return nullptr;
}

// Pre-order: each child, then its whole subtree.
template <class Key>
void CollectFromChildren(const std::vector<CVUSceneNode*>& children, const Key& key, std::list<CVUSceneNode*>& out)
{
    // The first entry need not be the node FindFromChildren returns: that one prefers a later
    // direct child to a deeper node under an earlier child.
    for (CVUSceneNode* child : children)
    {
        if (Matches(child, key))
        {
            out.push_back(child);
        }
        child->GetNodesFromChildren(key, out);
    }
}

// Unlike the GetNodesFromChildren methods, this tests the starting node too and puts it first in
// the list.
template <class Key>
std::list<CVUSceneNode*> CollectNodes(CVUSceneNode* node, const Key& key)
{
    std::list<CVUSceneNode*> out;
    if (Matches(node, key))
    {
        out.push_back(node);
    }
    node->GetNodesFromChildren(key, out);
    return out;
}

// The cached values in the order Update brings them up to date, each with
// its getter and the hook pair fired when it was recomputed.
struct CachedValueStep
{
    // Update uses the same bit against two words: in m_uLiveDirtyFlag it says that the value is
    // stale, in m_uChangedValues that the hooks are still owed.
    VU_UINT32 bit;
    // Called for its side effects: the getter clears the live bit and records a change. The value
    // it returns is dropped.
    void (*recompute)(const CVUSceneNode& node);
    // Runs before onHook, with a check in between that the node still lives.
    void (CVUSceneNode::*hook)();
    void (CVUSceneNode::*onHook)();
};

// Each getter pulls in the values it depends on, so the order here does not decide whether a value
// is right. It decides the order of the hooks: TransformUpdated, for one, has run before
// BoundingBoxesUpdated. A new cached value needs a row here for Update to refresh it and to fire
// its hooks.
const CachedValueStep CACHED_VALUE_STEPS[] = {
    {CVUSceneNode::DIRTY_VISIBILITY, [](const CVUSceneNode& node) { node.IsTrulyVisible(); },
     &CVUSceneNode::VisibilityUpdated, &CVUSceneNode::OnVisibilityUpdated},
    {CVUSceneNode::DIRTY_OPACITY, [](const CVUSceneNode& node) { node.GetCompositeOpacity(); },
     &CVUSceneNode::CompositeOpacityUpdated, &CVUSceneNode::OnCompositeOpacityUpdated},
    {CVUSceneNode::DIRTY_WORLD_TRANSFORM, [](const CVUSceneNode& node) { node.GetWorldTransform(); },
     &CVUSceneNode::TransformUpdated, &CVUSceneNode::OnTransformUpdated},
    {CVUSceneNode::DIRTY_WORLD_SCALE, [](const CVUSceneNode& node) { node.GetWorldScale(); },
     &CVUSceneNode::WorldScaleUpdated, &CVUSceneNode::OnWorldScaleUpdated},
    {CVUSceneNode::DIRTY_WORLD_SURFACE_SCALE, [](const CVUSceneNode& node) { node.GetWorldSurfaceScale(); },
     &CVUSceneNode::WorldSurfaceScaleUpdated, &CVUSceneNode::OnWorldSurfaceScaleUpdated},
    {CVUSceneNode::DIRTY_BOUNDING_BOX, [](const CVUSceneNode& node) { node.GetWorldAABB(); },
     &CVUSceneNode::BoundingBoxesUpdated, &CVUSceneNode::OnBoundingBoxesUpdated},
};

// Fills one full circle in 2048 steps of about 0.176 degrees, scaled by 16384, so that 1.0 still
// fits a signed 16-bit entry. The casts truncate toward zero: index 256, which is 45 degrees,
// gives 16384 x 0.70711 = 11585.2 and stores 11585.
bool BuildSineTables()
{
    // This is pi rounded to single precision, a little above the true value. It shows after
    // truncation: the sine at index 512 comes out just below 1 and is stored as 16383, while the
    // cosine at index 0 is exactly 16384.
    const double pi = 3.1415927410125732;
    for (int i = 0; i < 2048; ++i)
    {
        const double angle = static_cast<double>(i) * 2.0 * pi / 2048.0;
        g_sVUSine[i] = static_cast<VU_INT16>(16384.0 * std::sin(angle));
        g_sVUCosine[i] = static_cast<VU_INT16>(16384.0 * std::cos(angle));
    }
    return true;
}
}  // namespace

VU_INT16 g_sVUSine[2048];
VU_INT16 g_sVUCosine[2048];
// The flag exists to run the function during the static initialization of this source file. Until
// then both tables hold zeros, so a rotated local matrix must not be built earlier from another
// file's static initializer.
static const bool s_bSineTablesBuilt = BuildSineTables();

VU_DEFINE_RTTI(CVUSceneNode);

const CVUSceneNode::MeasureSpec CVUSceneNode::MeasureSpec::defaultSpec;
// At or below this composite opacity a node and its draw children are left out of the draw list,
// and the node fails the hit tests; IsBoundingBoxHit exempts a node without a parent.
const float CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON = 0.03f;

// Maps degrees to an index from 0 to 2047 for the two tables. 90 degrees gives 512; -90 gives -512
// and, after the correction at the end, 1536.
int VuSceneNodeAngleToIndex(float degrees)
{
    float steps = (2048.0f * degrees) / 360.0f;
    // 2147483648 is 2 to the power 31, and casting a float of that size to a 32-bit int is
    // undefined. The negated test catches NaN as well. Infinity, NaN and an angle so large that
    // the multiplication overflows all end at index 0.
    if (!(std::fabs(steps) < 2147483648.0f))
    {
        // Too large for an int (or not a number): wrap first, exactly.
        steps = std::isfinite(steps) ? std::fmod(steps, 2048.0f) : 0.0f;
    }
    // The cast truncates, so an angle smaller than one table step counts as none: 0.1 degrees is
    // 0.57 steps and becomes 0.
    int index = static_cast<int>(steps) % 2048;
    // In C++ the remainder keeps the sign of the dividend, hence this shift for negative angles.
    if (index < 0)
    {
        index += 2048;
    }
    return index;
}

// ---- Construction, identity, registration ----------------------------------

CVUSceneNode::CVUSceneNode()
    : m_Name(),
      m_pParent(nullptr),
      m_pDrawParent(nullptr),
      m_EffectTransform(1.0f),
      m_pSceneManager(nullptr),
      m_fLocalOpacity(1.0f),
      m_bClipping(false),
      m_ClippingBox(),
      m_Rotation(0.0f),
      m_AnchorPoint(0.0f),
      m_Position(0.0f),
      m_Orientation(1.0f, 0.0f, 0.0f, 0.0f),
      m_Scale(STARTING_SCALE),
      m_bHasRotation(false),
      m_bHasOrientation(false),
      m_nID(g_nNextID),
      m_uNodeType(VU_SCENE_NODE_TYPE_NODE),
      m_bVisible(true),
      m_Size(0.0f),
      m_MeasuredSize(0.0f),
      m_LocalHitPoint(0.0f),
      m_LocalTransform(1.0f),
      m_WorldTransform(1.0f),
      m_bRotatedInWorldSpace(false),
      m_bTrulyVisible(true),
      m_fCompositeOpacity(1.0f),
      m_WorldSurfaceScale(STARTING_SCALE),
      m_WorldAABB(),
      m_WorldScale(STARTING_SCALE),
      m_uFrameDirtyFlag(DIRTY_ALL),
      m_uPreviousDirtyFlag(DIRTY_ALL),
      m_uLiveDirtyFlag(DIRTY_ALL),
      m_uChangedValues(0),
      m_bIsFocusRoot(false),
      m_pSceneNodeProxy(),
      m_bUseLocalTransformAndAlpha(false),
      m_pLayoutConfig(nullptr),
      m_pLayoutState(nullptr),
      m_eLayoutDirtyFlag(LAYOUT_CLEAN),
      m_pSceneRegistry(nullptr)
{
    // The initializer list has already taken the old value, so the first node gets 100000 and this
    // prepares 100001 for the next one.
    g_nNextID = static_cast<VU_INT32>(static_cast<VU_UINT32>(g_nNextID) + 1u);
    // The proxy is shared and can outlive the node. Holders test its m_pNode, which the destructor
    // sets to null, instead of keeping a raw node pointer.
    m_pSceneNodeProxy = CVUSharedPtr<CVUSceneNodeProxy>(new CVUSceneNodeProxy());
    m_pSceneNodeProxy->m_pNode = this;
}

// The parts of derived classes are already destroyed when this runs, so by the rules of C++ a
// virtual call made from here reaches this class's version and not an override further down.
CVUSceneNode::~CVUSceneNode()
{
    if (m_pSceneRegistry != nullptr)
    {
        // A registered scene deleted by someone else than its manager.
        m_pSceneRegistry->OnSceneDestroyed(this);
        m_pSceneRegistry = nullptr;
    }
    // Removing the node through its parent keeps the parent's lists, bounds and layout in step. A
    // node deleted by DestroyChildren has lost its parent by then and skips this.
    if (m_pParent != nullptr)
    {
        m_pParent->RemoveChild(this);
    }
    DestroyChildren();
    // Draw links the logical tree does not know of: a parentless node may
    // still stand in some draw list, and nodes from elsewhere may stand in
    // this node's list. Neither may keep pointing at freed memory.
    DrawRemove();
    for (CVUSceneNode* entry : m_vDrawChildren)
    {
        entry->m_pDrawParent = nullptr;
    }
    m_vDrawChildren.clear();
    // An animation that is inside a step right now survives this loop and is deleted later. It
    // reaches the node through the proxy, which is set to null below, so a further OnAnimate finds
    // no node and does nothing.
    for (PropertyAnimation* animation : m_vPropertyAnimations)
    {
        DisposePropertyAnimation(animation);
    }
    m_vPropertyAnimations.clear();
    // The node owns the masks still in its list. One taken out with RemoveMask before this point
    // is not deleted here.
    for (CVUMask* mask : m_vMasks)
    {
        delete mask;
    }
    m_vMasks.clear();
    // Releases the references from last to first, an order that clear() does not promise.
    while (!m_vEffects.empty())
    {
        m_vEffects.pop_back();
    }
    if (GetSpecialTypes() != 0 && m_pSceneManager != nullptr)
    {
        m_pSceneManager->OnSpecialEventTargetDestroyed(this);
    }
    // Done late on purpose: the hooks and removals above can still resolve the node through its
    // proxy.
    m_pSceneNodeProxy->m_pNode = nullptr;
    delete m_pLayoutConfig;
    m_pLayoutConfig = nullptr;
    delete m_pLayoutState;
    m_pLayoutState = nullptr;
}

// Names each concrete class, so that a linker which skips unreferenced object files of a static
// library has to bring them in.
void CVUSceneNode::RegisterAllSceneNodes()
{
    CVUAtlasTextSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUBitmapTextSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUSDFAtlasTextSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUImageSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUNPatchSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUSpriteSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUPerspectiveCameraSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUOrthographicCameraSceneNode::GetClassTypeInfo().RegisterWithLinker();
    CVUAdjustmentLayerSceneNode::GetClassTypeInfo().RegisterWithLinker();
}

// Sets this node alone. Children attached earlier keep the manager they have; AddChild and
// InsertChildAfter hand the manager down when a subtree is attached.
void CVUSceneNode::SetSceneManager(CVUSceneManager* sceneManager)
{
    if (sceneManager == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: A scene node must have a valid scene manager");
        abort();
    }
    m_pSceneManager = sceneManager;
}

// Overwrites the manager in the whole logical subtree without the null check of SetSceneManager;
// the callers here test the pointer first.
void CVUSceneNode::PropagateSceneManager(CVUSceneManager* sceneManager)
{
    m_pSceneManager = sceneManager;
    for (CVUSceneNode* child : m_vChildren)
    {
        child->PropagateSceneManager(sceneManager);
    }
}

// Puts the deletion off, so a node can ask for it from inside its own handlers. The manager's
// queue comes first and the dispatcher serves a node that has no manager.
void CVUSceneNode::RequestDeletion()
{
    if (m_pSceneManager != nullptr)
    {
        m_pSceneManager->QueueForDeletion(this);
    }
    else
    {
        VuDeleteLater(this);
    }
}

// ---- Logical tree -----------------------------------------------------------

bool CVUSceneNode::AddChild(CVUSceneNode* child, int index)
{
    // A child that still has a parent is refused, not moved: the caller has to remove it there
    // first.
    if (child == nullptr || child == this || child->m_pParent != nullptr || GetIndexOfChild(child) >= 0)
    {
        return false;
    }
    // With three children, the indices 0 to 2 insert before the child now at that place; 3 or
    // more, or a negative index, appends.
    if (index < 0 || index > static_cast<int>(m_vChildren.size()) - 1)
    {
        m_vChildren.push_back(child);
        child->DrawInFrontOfChildren(this);
    }
    else
    {
        // The draw link is made before the insertion, while this index still names the sibling and
        // not the child itself. The child joins that sibling's draw parent, which is another node
        // than this one if the sibling was moved in the draw tree.
        child->DrawBehind(m_vChildren[static_cast<size_t>(index)]);
        m_vChildren.insert(m_vChildren.begin() + index, child);
    }
    // Comes after the list changes, so the dirty hooks it fires find the child already in its
    // place.
    child->SetParent(this);
    // Without a manager of its own the node leaves the child's manager as it is.
    if (m_pSceneManager != nullptr)
    {
        child->PropagateSceneManager(m_pSceneManager);
    }
    RequestLayout();
    // Runs last, so that the hook sees parent, draw link and manager in place.
    ChildAdded(child);
    return true;
}

bool CVUSceneNode::InsertChildAfter(CVUSceneNode* after, CVUSceneNode* child)
{
    // The child must be free, as for AddChild. A node without children cannot contain the wanted
    // sibling, so it is turned down before the search.
    if (child == nullptr || after == nullptr || child == this || child->m_pParent != nullptr ||
        GetIndexOfChild(child) >= 0 || m_vChildren.empty())
    {
        return false;
    }
    const int i = GetIndexOfChild(after);
    if (i < 0)
    {
        // The sibling is not a direct child, so the subtrees are tried in order. The node that
        // really holds it does the insertion, and the child gets that node as its parent, not the
        // one the call started from.
        for (CVUSceneNode* node : m_vChildren)
        {
            if (node->InsertChildAfter(after, child))
            {
                return true;
            }
        }
        return false;
    }
    child->SetParent(this);
    // With the children a and b, inserting after a gives next = 1, so the child goes before b in
    // both lists. After b, next is 2, the size of the list, and the child is appended and drawn on
    // top.
    const size_t next = static_cast<size_t>(i) + 1;
    if (next == m_vChildren.size())
    {
        m_vChildren.push_back(child);
        child->DrawInFrontOfChildren(this);
    }
    else
    {
        child->DrawBehind(m_vChildren[next]);
        m_vChildren.insert(m_vChildren.begin() + static_cast<std::ptrdiff_t>(next), child);
    }
    if (m_pSceneManager != nullptr)
    {
        child->PropagateSceneManager(m_pSceneManager);
    }
    RequestLayout();
    ChildAdded(child);
    return true;
}

// Detaches the child and gives it back: nothing is deleted, and from here on the caller has to see
// to it. The call may come from the child's own destructor, so ChildRemoved can get a node whose
// derived part is already gone.
bool CVUSceneNode::RemoveChild(CVUSceneNode* child)
{
    const int index = GetIndexOfChild(child);
    // A null child has index -1, so the first half of the test protects the access in the second
    // half.
    if (index < 0 || child->m_pParent != this)
    {
        return false;
    }
    // SetParent comes first because it marks the old parent's bounding box, for which the link
    // must still be in place.
    child->SetParent(nullptr);
    m_vChildren.erase(m_vChildren.begin() + index);
    child->DrawRemove();
    // The removed subtree keeps its manager: a node detached for a while still
    // asks it for deferred deletion, which holds the node by its proxy (the
    // dispatcher's deferred deletion would hold a raw pointer to a node that
    // its new owner may delete first).
    ChildRemoved(child);
    RequestLayout();
    return true;
}

void CVUSceneNode::DestroyChildren()
{
    // Each child is taken out of the list before it is deleted, so nothing
    // its destructor does can reach it through this node again.
    std::vector<CVUSceneNode*> children;
    children.swap(m_vChildren);
    for (CVUSceneNode* child : children)
    {
        // Both links are cut before the deletion, so the child's destructor does not come back to
        // RemoveChild. ChildRemoved still gets a complete object here.
        child->DrawRemove();
        child->SetParent(nullptr);
        ChildRemoved(child);
        delete child;
    }
    RequestLayout();
}

CVUSceneNode* CVUSceneNode::GetChild(unsigned int index) const
{
    return index < m_vChildren.size() ? m_vChildren[index] : nullptr;
}

int CVUSceneNode::GetIndexOfChild(CVUSceneNode* child) const
{
    if (child == nullptr)
    {
        return -1;
    }
    for (size_t i = 0; i < m_vChildren.size(); ++i)
    {
        if (m_vChildren[i] == child)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Strict: a node is not its own ancestor, and null has none. Callers that want the node itself
// included test for it separately.
bool CVUSceneNode::IsAncestorOf(const CVUSceneNode* node) const
{
    if (node == nullptr)
    {
        return false;
    }
    for (const CVUSceneNode* p = node->m_pParent; p != nullptr; p = p->m_pParent)
    {
        if (p == this)
        {
            return true;
        }
    }
    return false;
}

unsigned int CVUSceneNode::GetChildCountRecursive() const
{
    // The count starts with the node itself, so a leaf gives 1.
    unsigned int count = 1;
    for (const CVUSceneNode* child : m_vChildren)
    {
        count += child->GetChildCountRecursive();
    }
    return count;
}

// Changes the link and marks what depends on it; the child lists of both parents are the caller's
// work.
void CVUSceneNode::SetParent(CVUSceneNode* parent)
{
    if (parent == m_pParent)
    {
        VU_LOG("CVUSceneNode::SetParent", VU_LOG_SEVERITY_WARNING, "m_pParent %p == pParent %p",
               static_cast<void*>(m_pParent), static_cast<void*>(parent));
        return;
    }
    if (m_pParent != nullptr)
    {
        m_pParent->SetDirtyFlag(DIRTY_BOUNDING_BOX);
    }
    m_pParent = parent;
    if (m_pParent != nullptr)
    {
        // Marked directly because the child's own SetDirtyFlag below may pass nothing up: a child
        // whose words already hold these bits, such as one just constructed, returns early.
        m_pParent->SetDirtyFlag(DIRTY_BOUNDING_BOX);
    }
    // These are the values that a node derives from its ancestors. The local transform is left
    // out, as it depends on the node's own fields alone.
    SetDirtyFlag(static_cast<DirtyFlag>(DIRTY_VISIBILITY | DIRTY_OPACITY | DIRTY_WORLD_TRANSFORM |
                                        DIRTY_WORLD_SURFACE_SCALE | DIRTY_WORLD_SCALE));
    RequestLayout();
}

bool CVUSceneNode::Init()
{
    if (m_pSceneManager == nullptr)
    {
        VU_LOG("CVUSceneNode::Init", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Invalid SceneManager, a SceneManager must be set using SetSceneManager.");
        abort();
    }
    // Brings the cached values of the subtree up to date before the children are initialized; it
    // fires the update hooks as in a normal pass.
    Update(false);
    CVUString interactive;
    // The value is compared without regard to case. "on" is the default and needs no action; an
    // unknown word is logged and leaves the node interactive.
    if (GetProperty("interactive", &interactive))
    {
        const CVUString value = interactive.ToLower();
        if (value == "off")
        {
            SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
        }
        else if (!(value == "on"))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Node 'interactive' property value [%s] was not recognized",
                   interactive.GetData());
        }
    }
    // A size that is still zero is taken from the diagonal of the mesh transform, the same place
    // where SetSize writes it. A diagonal of 200, 100, 1 becomes the size (200, 100, 1); a size
    // set before stays.
    if (m_pMesh && !Differs(m_Size, glm::vec3(0.0f)))
    {
        const glm::mat4& transform = m_pMesh->GetTransform();
        m_Size = glm::vec3(transform[0][0], transform[1][1], transform[2][2]);
    }
    // The first child that fails ends the call. Siblings before it stay initialized, those after
    // it are not reached.
    for (CVUSceneNode* child : m_vChildren)
    {
        if (!child->Init())
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not initialize %s", child->GetName().GetData());
            return false;
        }
    }
    return true;
}

// ---- Draw-order tree --------------------------------------------------------

bool CVUSceneNode::IsInOwnDrawSubtree(const CVUSceneNode* candidate) const
{
    // Walks up from the candidate through the draw parents and counts the node itself as inside.
    // The Draw methods use it to refuse a link that would close a loop, on which BuildDrawList
    // would recurse without end.
    for (const CVUSceneNode* p = candidate; p != nullptr; p = p->m_pDrawParent)
    {
        if (p == this)
        {
            return true;
        }
    }
    return false;
}

bool CVUSceneNode::DrawInFront(CVUSceneNode* other)
{
    // Without a draw parent the other node stands in no list, so there is no place beside it. A
    // refused call leaves the present draw link untouched.
    if (other == nullptr || other == this || other->m_pDrawParent == nullptr ||
        IsInOwnDrawSubtree(other->m_pDrawParent))
    {
        return false;
    }
    // The parent and its list are fetched before DrawRemove; the position is looked up after it,
    // because taking this node out of the same list shifts the entries.
    CVUSceneNode* drawParent = other->m_pDrawParent;
    std::vector<CVUSceneNode*>& list = drawParent->m_vDrawChildren;
    DrawRemove();
    std::vector<CVUSceneNode*>::iterator it = std::find(list.begin(), list.end(), other);
    if (it == list.end())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Could not find pSceneNode in the draw list while its draw parent says it is");
        abort();
    }
    // Later entries are drawn later and so on top. With the list a, b, c, putting a in front of b
    // first leaves b, c and then gives b, a, c.
    list.insert(it + 1, this);
    m_pDrawParent = drawParent;
    return true;
}

bool CVUSceneNode::DrawBehind(CVUSceneNode* other)
{
    // The conditions and the order of steps are those of DrawInFront.
    if (other == nullptr || other == this || other->m_pDrawParent == nullptr ||
        IsInOwnDrawSubtree(other->m_pDrawParent))
    {
        return false;
    }
    CVUSceneNode* drawParent = other->m_pDrawParent;
    std::vector<CVUSceneNode*>& list = drawParent->m_vDrawChildren;
    DrawRemove();
    std::vector<CVUSceneNode*>::iterator it = std::find(list.begin(), list.end(), other);
    if (it == list.end())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Could not find the scene node in the draw list, even though the draw parent says "
               "it is in the list");
        abort();
    }
    // Inserting at the other node's place puts this one just before it, so it is drawn earlier.
    // With a, b, c, putting c behind a gives c, a, b.
    list.insert(it, this);
    m_pDrawParent = drawParent;
    return true;
}

bool CVUSceneNode::DrawInFrontOfChildren(CVUSceneNode* node)
{
    // Makes the given node the draw parent, whatever the logical parent is. The subtree test also
    // covers the case that node is this node.
    if (node == nullptr || IsInOwnDrawSubtree(node))
    {
        return false;
    }
    DrawRemove();
    // The last entry is drawn on top of its siblings and is also the first that BroadcastEvent
    // asks.
    node->m_vDrawChildren.push_back(this);
    m_pDrawParent = node;
    return true;
}

bool CVUSceneNode::DrawBehindChildren(CVUSceneNode* node)
{
    if (node == nullptr || IsInOwnDrawSubtree(node))
    {
        return false;
    }
    DrawRemove();
    // The first entry lies below its siblings but, in a node without effects, still above that
    // node's own mesh, which is drawn before the draw children.
    node->m_vDrawChildren.insert(node->m_vDrawChildren.begin(), this);
    m_pDrawParent = node;
    return true;
}

// May be called when there is no draw link. The logical parent is not touched: a node without a
// draw parent is still updated with its parent, but BuildDrawList and BroadcastEvent no longer
// reach it from above.
void CVUSceneNode::DrawRemove()
{
    if (m_pDrawParent != nullptr)
    {
        std::vector<CVUSceneNode*>& list = m_pDrawParent->m_vDrawChildren;
        std::vector<CVUSceneNode*>::iterator it = std::find(list.begin(), list.end(), this);
        if (it != list.end())
        {
            list.erase(it);
        }
    }
    m_pDrawParent = nullptr;
}

CVUSceneNode* CVUSceneNode::GetDrawChild(unsigned int index) const
{
    return index < m_vDrawChildren.size() ? m_vDrawChildren[index] : nullptr;
}

// Looks at the direct draw children alone, not at their subtrees.
CVUSceneNode* CVUSceneNode::GetDrawChildByID(int id) const
{
    for (CVUSceneNode* node : m_vDrawChildren)
    {
        if (node->GetID() == id)
        {
            return node;
        }
    }
    return nullptr;
}

// ---- Dirty words and update -------------------------------------------------

void CVUSceneNode::FireDirtyFlagChanged()
{
    DirtyFlagChanged();
    OnDirtyFlagChanged();
}

// Two words are kept because they are used up at different times. A getter clears the live bit as
// soon as it recomputes, possibly long before the next Update; the frame word keeps the bit until
// Update takes it, so the shader uniforms are still refreshed.
void CVUSceneNode::SetDirtyFlag(DirtyFlag flag)
{
    SetLiveDirtyFlag(flag);
    SetFrameDirtyFlag(flag);
}

void CVUSceneNode::SetLiveDirtyFlag(DirtyFlag flag)
{
    VU_UINT32 up = 0;
    VU_UINT32 down = 0;
    if (!SpreadDirtyBits(m_uLiveDirtyFlag, flag, up, down))
    {
        return;
    }
    // Fires only when the call adds something, and before the ancestors and descendants are
    // marked.
    FireDirtyFlagChanged();
    DirtyLiveParentRecursive(static_cast<DirtyFlag>(up));
    if (down != 0)
    {
        DirtyLiveChildrenRecursive(static_cast<DirtyFlag>(down));
    }
}

void CVUSceneNode::SetFrameDirtyFlag(DirtyFlag flag)
{
    // A zero flag is a command here: it wipes the frame word of the whole subtree. The live word
    // has no such case.
    if (flag == 0)
    {
        ClearDirtyFlag();
        return;
    }
    VU_UINT32 up = 0;
    VU_UINT32 down = 0;
    if (!SpreadDirtyBits(m_uFrameDirtyFlag, flag, up, down))
    {
        return;
    }
    DirtyParentRecursive(static_cast<DirtyFlag>(up));
    if (down != 0)
    {
        DirtyChildrenRecursive(static_cast<DirtyFlag>(down));
    }
}

void CVUSceneNode::ClearDirtyFlag()
{
    // A clean node is taken to have a clean subtree, since marking a node also marks its
    // ancestors.
    if (m_uFrameDirtyFlag == 0)
    {
        return;
    }
    m_uFrameDirtyFlag = 0;
    for (CVUSceneNode* child : m_vChildren)
    {
        child->ClearDirtyFlag();
    }
}

// Writes the words directly, past the early return of SpreadDirtyBits, so a node that is already
// partly dirty still reaches its whole subtree. Ancestors get no more than the notice of a change
// and the box bit.
void CVUSceneNode::ForceDirty()
{
    const DirtyFlag up = static_cast<DirtyFlag>(DIRTY_CHANGED | DIRTY_BOUNDING_BOX);
    m_uFrameDirtyFlag = DIRTY_ALL;
    DirtyChildrenRecursive(DIRTY_ALL);
    DirtyParentRecursive(up);
    m_uLiveDirtyFlag = DIRTY_ALL;
    DirtyLiveChildrenRecursive(DIRTY_ALL);
    DirtyLiveParentRecursive(up);
}

void CVUSceneNode::DirtyLiveParentRecursive(DirtyFlag flag)
{
    // The walk ends at the first ancestor that has all the bits, on the rule that the ancestors
    // above it then have them too. GetWorldAABB keeps that rule for the box bit: it brings the
    // children's boxes up to date when it clears its own. A new bit sent upward needs a getter
    // that does the same.
    for (CVUSceneNode* p = m_pParent; p != nullptr; p = p->m_pParent)
    {
        if ((p->m_uLiveDirtyFlag & flag) == flag)
        {
            return;
        }
        p->m_uLiveDirtyFlag |= flag;
        p->FireDirtyFlagChanged();
    }
}

void CVUSceneNode::DirtyLiveChildrenRecursive(DirtyFlag flag)
{
    for (CVUSceneNode* child : m_vChildren)
    {
        // A child that already holds all the bits ends the descent there: its own descendants were
        // marked when it was. This keeps repeated setter calls between two updates cheap.
        if ((child->m_uLiveDirtyFlag & flag) != flag)
        {
            child->m_uLiveDirtyFlag |= flag;
            child->FireDirtyFlagChanged();
            child->DirtyLiveChildrenRecursive(flag);
        }
    }
}

// The frame word's counterpart of DirtyLiveParentRecursive. It fires no hook, so DirtyFlagChanged
// follows the live word alone and does not run twice for one change.
void CVUSceneNode::DirtyParentRecursive(DirtyFlag flag)
{
    for (CVUSceneNode* p = m_pParent; p != nullptr; p = p->m_pParent)
    {
        if ((p->m_uFrameDirtyFlag & flag) == flag)
        {
            return;
        }
        p->m_uFrameDirtyFlag |= flag;
    }
}

void CVUSceneNode::DirtyChildrenRecursive(DirtyFlag flag)
{
    for (CVUSceneNode* child : m_vChildren)
    {
        if ((child->m_uFrameDirtyFlag & flag) != flag)
        {
            child->m_uFrameDirtyFlag |= flag;
            child->DirtyChildrenRecursive(flag);
        }
    }
}

void CVUSceneNode::Update(bool force)
{
    // Force marks the whole subtree, so the children below can be updated without passing it on.
    if (force)
    {
        ForceDirty();
    }
    // The word is taken and cleared before any hook runs. What the hooks mark from here on
    // collects in the fresh word and belongs to the next pass.
    m_uPreviousDirtyFlag = m_uFrameDirtyFlag;
    m_uFrameDirtyFlag = 0;
    // Each hook may run an application's code, which may delete this node, a
    // child, a sibling or an ancestor: after each one the node goes on only
    // while it lives.
    CVUCourse::Watch watch(m_life);
    UpdateBegin();
    if (!watch.Lives())
    {
        return;
    }
    OnUpdateBegin();
    if (!watch.Lives())
    {
        return;
    }
    // Only the first effect is marked; BuildDrawList reads the mark through GetNeedsUpdate to
    // decide whether the passes run again.
    if (!m_vEffects.empty())
    {
        m_vEffects.front()->SetNeedsUpdate(true);
    }
    // Tested on the word saved above and not on the live word, which other code may have changed
    // in the meantime.
    if ((m_uPreviousDirtyFlag & DIRTY_SHADER_UNIFORMS) != 0)
    {
        SetShaderUniforms();
        if (!watch.Lives())
        {
            return;
        }
    }
    // The index is not advanced in the loop header, because a child's update may change the list;
    // NextChildIndex works out the next place. The node's own values come after the children.
    for (size_t i = 0; i < m_vChildren.size();)
    {
        CVUSceneNode* child = m_vChildren[i];
        child->Update(false);
        if (!watch.Lives())
        {
            return;
        }
        i = NextChildIndex(i, child);
    }
    // A hook that makes a later value in the table dirty still gets it recomputed in this pass.
    // One that makes an earlier value dirty leaves its live bit set for the next getter call or
    // pass.
    for (const CachedValueStep& step : CACHED_VALUE_STEPS)
    {
        if ((m_uLiveDirtyFlag & step.bit) != 0)
        {
            step.recompute(*this);
        }
        // Tested apart from the live bit: a child's update or other code may have called the
        // getter before, which cleared the live bit but left the change recorded here, so the
        // hooks are still owed.
        if ((m_uChangedValues & step.bit) != 0)
        {
            (this->*step.hook)();
            if (!watch.Lives())
            {
                return;
            }
            (this->*step.onHook)();
            if (!watch.Lives())
            {
                return;
            }
        }
    }
    m_uChangedValues = 0;
    // No getter clears these two bits, so they are cleared here; otherwise they would stay set and
    // stop later changes from reaching the ancestors. The remaining bits belong to their getters.
    m_uLiveDirtyFlag &= ~static_cast<VU_UINT32>(DIRTY_CHANGED | DIRTY_SHADER_UNIFORMS);
    UpdateEnd();
    if (!watch.Lives())
    {
        return;
    }
    OnUpdateEnd();
}

// The child pointer is compared and not followed, so it may belong to a node that has just been
// deleted.
size_t CVUSceneNode::NextChildIndex(size_t index, const CVUSceneNode* child) const
{
    // The usual case: the child stands where it stood, and the next index follows.
    if (index < m_vChildren.size() && m_vChildren[index] == child)
    {
        return index + 1;
    }
    // The child's update added or removed children. The pass goes on after
    // the child where it now stands; when it left, the child that took its
    // place is next. A child moved before it is not updated twice, one added
    // after it is updated in this pass.
    for (size_t i = 0; i < m_vChildren.size(); ++i)
    {
        if (m_vChildren[i] == child)
        {
            return i + 1;
        }
    }
    // With the children a, b, c, when b at index 1 deletes itself, the list is a, c and index 1
    // now names c.
    return index;
}

// ---- Transforms, opacity, visibility ----------------------------------------

bool CVUSceneNode::StoreAndMark(glm::vec3& stored, const glm::vec3& value, DirtyFlag flag)
{
    // A change within EPSILON is dropped completely, so setting the same value again in each frame
    // costs no recomputation. The result tells the caller whether more has to follow.
    if (!Differs(value, stored))
    {
        return false;
    }
    stored = value;
    SetDirtyFlag(flag);
    return true;
}

void CVUSceneNode::SetPosition(const glm::vec3& position)
{
    StoreAndMark(m_Position, position, DIRTY_LOCAL_TRANSFORM);
}

void CVUSceneNode::SetPositionX(float x)
{
    SetPosition(glm::vec3(x, m_Position.y, m_Position.z));
}

void CVUSceneNode::SetPositionY(float y)
{
    SetPosition(glm::vec3(m_Position.x, y, m_Position.z));
}

void CVUSceneNode::SetPositionZ(float z)
{
    SetPosition(glm::vec3(m_Position.x, m_Position.y, z));
}

void CVUSceneNode::SetAnchorPoint(const glm::vec3& anchor)
{
    // The anchor is given in the node's own units, before scaling. GenerateLocalTransform shifts
    // the node so that this point lands on m_Position.
    StoreAndMark(m_AnchorPoint, anchor, DIRTY_LOCAL_TRANSFORM);
}

void CVUSceneNode::SetAnchorPointX(float x)
{
    SetAnchorPoint(glm::vec3(x, m_AnchorPoint.y, m_AnchorPoint.z));
}

void CVUSceneNode::SetAnchorPointY(float y)
{
    SetAnchorPoint(glm::vec3(m_AnchorPoint.x, y, m_AnchorPoint.z));
}

void CVUSceneNode::SetAnchorPointZ(float z)
{
    SetAnchorPoint(glm::vec3(m_AnchorPoint.x, m_AnchorPoint.y, z));
}

void CVUSceneNode::SetRotation(const glm::vec3& rotation)
{
    if (Differs(rotation, m_Rotation))
    {
        m_Rotation = rotation;
        // The angles are in degrees. This flag selects the general matrix path in
        // GenerateLocalTransform and GetWorldTransform; it drops back to false when all angles
        // return to zero.
        m_bHasRotation = Differs(m_Rotation, glm::vec3(0.0f));
        SetDirtyFlag(DIRTY_LOCAL_TRANSFORM);
    }
}

void CVUSceneNode::SetRotationX(float x)
{
    SetRotation(glm::vec3(x, m_Rotation.y, m_Rotation.z));
}

void CVUSceneNode::SetRotationY(float y)
{
    SetRotation(glm::vec3(m_Rotation.x, y, m_Rotation.z));
}

void CVUSceneNode::SetRotationZ(float z)
{
    SetRotation(glm::vec3(m_Rotation.x, m_Rotation.y, z));
}

// Expects a unit quaternion: nothing is normalized here, and the matrix formula in
// GenerateLocalTransform holds for unit length. The comparison goes by component, so q and -q
// count as different although they describe the same rotation.
void CVUSceneNode::SetOrientation(const glm::quat& orientation)
{
    if (Differs(orientation.x, m_Orientation.x) || Differs(orientation.y, m_Orientation.y) ||
        Differs(orientation.z, m_Orientation.z) || Differs(orientation.w, m_Orientation.w))
    {
        m_Orientation = orientation;
        // No rotation is w = 1 with x, y and z at 0.
        m_bHasOrientation = Differs(orientation.x, 0.0f) || Differs(orientation.y, 0.0f) ||
                            Differs(orientation.z, 0.0f) || Differs(orientation.w, 1.0f);
        SetDirtyFlag(DIRTY_LOCAL_TRANSFORM);
    }
}

void CVUSceneNode::SetOrientation(float x, float y, float z)
{
    // Half angles in radians, as quaternions need them. For x = 90 and the others 0, the result
    // has w and x at about 0.7071 and y and z at 0.
    const float toRadians = 3.14159265358979323846f / 180.0f;
    const float hx = x * toRadians * 0.5f;
    const float hy = y * toRadians * 0.5f;
    const float hz = z * toRadians * 0.5f;
    const float cx = std::cos(hx);
    const float cy = std::cos(hy);
    const float cz = std::cos(hz);
    const float sx = std::sin(hx);
    const float sy = std::sin(hy);
    const float sz = std::sin(hz);
    // glm::quat takes w first.
    SetOrientation(glm::quat(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                             cx * cy * sz - sx * sy * cz));
}

void CVUSceneNode::SetScale(const glm::vec3& scale)
{
    // The two scale products over the ancestors depend on this value too, so they are marked along
    // with the local matrix.
    if (StoreAndMark(m_Scale, scale,
                     static_cast<DirtyFlag>(DIRTY_LOCAL_TRANSFORM | DIRTY_WORLD_SURFACE_SCALE | DIRTY_WORLD_SCALE)))
    {
        RequestLayout();
    }
}

void CVUSceneNode::SetScaleX(float x)
{
    SetScale(glm::vec3(x, m_Scale.y, m_Scale.z));
}

void CVUSceneNode::SetScaleY(float y)
{
    SetScale(glm::vec3(m_Scale.x, y, m_Scale.z));
}

void CVUSceneNode::SetScaleZ(float z)
{
    SetScale(glm::vec3(m_Scale.x, m_Scale.y, z));
}

void CVUSceneNode::SetOpacity(float opacity)
{
    // The value is stored as given, without clamping to the range from 0 to 1.
    if (Differs(opacity, m_fLocalOpacity))
    {
        m_fLocalOpacity = opacity;
        SetDirtyFlag(DIRTY_OPACITY);
    }
}

void CVUSceneNode::Show()
{
    // Sets the node's own flag; whether the node can be seen also depends on its ancestors, see
    // IsTrulyVisible. Parent and layout hear of it only on a real change.
    if (!m_bVisible)
    {
        m_bVisible = true;
        SetDirtyFlag(DIRTY_VISIBILITY);
        RequestLayout();
        if (m_pParent != nullptr)
        {
            m_pParent->ChildVisibilityChanged(this);
        }
    }
}

void CVUSceneNode::Hide()
{
    if (m_bVisible)
    {
        m_bVisible = false;
        SetDirtyFlag(DIRTY_VISIBILITY);
        RequestLayout();
        if (m_pParent != nullptr)
        {
            m_pParent->ChildVisibilityChanged(this);
        }
    }
}

void CVUSceneNode::Show(bool show)
{
    if (show)
    {
        Show();
    }
    else
    {
        Hide();
    }
}

// Changes the mesh alone: nothing on the node is marked dirty and m_Size keeps its value, unlike
// in SetSize.
void CVUSceneNode::SetMeshTransform(const glm::mat4& transform)
{
    if (m_pMesh)
    {
        m_pMesh->SetTransform(transform);
    }
}

// Builds translation x rotation x scale: a point is scaled first, then turned, then moved. The
// quaternion and the three angles can both be set; their rotations are then multiplied.
void CVUSceneNode::GenerateLocalTransform() const
{
    glm::mat3 linear(1.0f);
    // Without rotation the matrix is diagonal. GetWorldTransform relies on that when it multiplies
    // just the diagonal and the translation.
    if (!m_bHasRotation && !m_bHasOrientation)
    {
        linear[0][0] = m_Scale.x;
        linear[1][1] = m_Scale.y;
        linear[2][2] = m_Scale.z;
    }
    else
    {
        glm::mat3 r(1.0f);
        const glm::quat& q = m_Orientation;
        // Tested again because this branch is also taken when only the angles are set.
        if (Differs(q.x, 0.0f) || Differs(q.y, 0.0f) || Differs(q.z, 0.0f) || Differs(q.w, 1.0f))
        {
            // Matrices are indexed [column][row].
            r[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
            r[1][0] = 2.0f * (q.x * q.y - q.w * q.z);
            r[2][0] = 2.0f * (q.x * q.z + q.w * q.y);
            r[0][1] = 2.0f * (q.x * q.y + q.w * q.z);
            r[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
            r[2][1] = 2.0f * (q.y * q.z - q.w * q.x);
            r[0][2] = 2.0f * (q.x * q.z - q.w * q.y);
            r[1][2] = 2.0f * (q.y * q.z + q.w * q.x);
            r[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        }
        // The steps are multiplied in from the right, which gives Q x Rx x Ry x Rz. A vector
        // therefore meets the Z angle first and the quaternion last.
        for (int axis = 0; axis < 3; ++axis)
        {
            const float angle = m_Rotation[axis];
            if (!Differs(angle, 0.0f))
            {
                continue;
            }
            // The angle snaps to the table's steps of about 0.176 degrees; one below a single step
            // has index 0 and turns nothing.
            const int index = VuSceneNodeAngleToIndex(angle);
            const float s = static_cast<float>(g_sVUSine[index]) / 16384.0f;
            const float c = static_cast<float>(g_sVUCosine[index]) / 16384.0f;
            glm::mat3 step(1.0f);
            // By rows: X (1,0,0)(0,c,-s)(0,s,c); Y (c,0,s)(0,1,0)(-s,0,c);
            // Z (c,-s,0)(s,c,0)(0,0,1).
            const int a = (axis + 1) % 3;
            // The other two axes follow cyclically: X gives a = 1, b = 2; Y gives a = 2, b = 0; Z
            // gives a = 0, b = 1. For X the -s thus lands in column 2, row 1, as in the rows
            // above.
            const int b = (axis + 2) % 3;
            step[a][a] = c;
            step[b][b] = c;
            step[b][a] = -s;
            step[a][b] = s;
            r = r * step;
        }
        // Scaling the columns is the same as multiplying by the scale from the right, so the scale
        // acts along the node's own axes before the rotation.
        linear[0] = r[0] * m_Scale.x;
        linear[1] = r[1] * m_Scale.y;
        linear[2] = r[2] * m_Scale.z;
    }
    glm::vec3 translation = m_Position;
    if (Differs(m_AnchorPoint, glm::vec3(0.0f)))
    {
        // Takes away the scaled and turned anchor. With position 100, anchor 10 and scale 2 on one
        // axis the translation is 100 - 20 = 80, and the anchor itself lands at 80 + 2 x 10 = 100.
        translation = m_Position - linear * m_AnchorPoint;
    }
    m_LocalTransform[0] = glm::vec4(linear[0], 0.0f);
    m_LocalTransform[1] = glm::vec4(linear[1], 0.0f);
    m_LocalTransform[2] = glm::vec4(linear[2], 0.0f);
    m_LocalTransform[3] = glm::vec4(translation, 1.0f);
}

// A lazy cache like the getters after it, but it records nothing in m_uChangedValues: the local
// matrix has no hook of its own.
const glm::mat4& CVUSceneNode::GetLocalTransform() const
{
    if ((m_uLiveDirtyFlag & DIRTY_LOCAL_TRANSFORM) != 0)
    {
        ClearLiveDirtyFlag(DIRTY_LOCAL_TRANSFORM);
        GenerateLocalTransform();
    }
    return m_LocalTransform;
}

const glm::mat4& CVUSceneNode::GetWorldTransform() const
{
    if ((m_uLiveDirtyFlag & DIRTY_WORLD_TRANSFORM) == 0)
    {
        return m_WorldTransform;
    }
    ClearLiveDirtyFlag(DIRTY_WORLD_TRANSFORM);
    const glm::mat4& local = GetLocalTransform();
    // The question to the parent brings the parent's world transform up to date as well, since the
    // flag is a by-product of that computation.
    m_bRotatedInWorldSpace =
        m_bHasRotation || m_bHasOrientation || (m_pParent != nullptr && m_pParent->IsRotatedInWorldSpace());
    // A node with effects leaves its ancestors out of its world transform; SetShaderUniforms
    // treats its alpha the same way.
    if (m_bUseLocalTransformAndAlpha)
    {
        m_WorldTransform = local;
    }
    else
    {
        const glm::mat4& parent = m_pParent != nullptr ? m_pParent->GetWorldTransform() : IDENTITY;
        if (m_bRotatedInWorldSpace)
        {
            m_WorldTransform = parent * local;
        }
        else
        {
            // Without rotation anywhere in the chain both matrices hold a diagonal and a
            // translation, so these two products replace the full one. Parent scale 2 and offset
            // 10 with local scale 3 and offset 5 give scale 6 and offset 10 + 2 x 5 = 20.
            glm::mat4 world(0.0f);
            for (int i = 0; i < 3; ++i)
            {
                world[i][i] = parent[i][i] * local[i][i];
                world[3][i] = parent[3][i] + parent[i][i] * local[3][i];
            }
            world[3][3] = 1.0f;
            m_WorldTransform = world;
        }
    }
    // Recorded on each recomputation without comparing the matrices, unlike scale and opacity,
    // which report real changes alone.
    m_uChangedValues |= DIRTY_WORLD_TRANSFORM;
    // The masks hold a copy of the model matrix, so they have to follow here.
    for (CVUMask* mask : m_vMasks)
    {
        mask->CalculateModelMatrix(m_WorldTransform);
    }
    return m_WorldTransform;
}

bool CVUSceneNode::IsRotatedInWorldSpace() const
{
    // The flag is valid only after the transform has been brought up to date, hence the call whose
    // result is dropped.
    GetWorldTransform();
    return m_bRotatedInWorldSpace;
}

const glm::vec3& CVUSceneNode::GetWorldScale() const
{
    if ((m_uLiveDirtyFlag & DIRTY_WORLD_SCALE) != 0)
    {
        ClearLiveDirtyFlag(DIRTY_WORLD_SCALE);
        // A product by component that leaves rotation out: parent (2, 2, 1) and own scale (0.5, 3,
        // 1) give (1, 6, 1).
        const glm::vec3 value = (m_pParent != nullptr ? m_pParent->GetWorldScale() : STARTING_SCALE) * m_Scale;
        if (Differs(value, m_WorldScale))
        {
            m_WorldScale = value;
            m_uChangedValues |= DIRTY_WORLD_SCALE;
        }
    }
    return m_WorldScale;
}

const glm::vec3& CVUSceneNode::GetWorldSurfaceScale() const
{
    if ((m_uLiveDirtyFlag & DIRTY_WORLD_SURFACE_SCALE) != 0)
    {
        ClearLiveDirtyFlag(DIRTY_WORLD_SURFACE_SCALE);
        glm::vec3 value;
        // A node with a render target that is the root or a direct child of the root starts the
        // chain from the target's pixel ratio and ignores its parent's scale. Ratio 2 and own
        // scale 1.5 give 3; deeper nodes multiply on from there.
        if (m_pRenderTarget && (m_pParent == nullptr || m_pParent->m_pParent == nullptr))
        {
            value = glm::vec3(m_pRenderTarget->GetDeviceHorizontalPixelRatio() * m_Scale.x,
                              m_pRenderTarget->GetDeviceVerticalPixelRatio() * m_Scale.y, m_Scale.z);
        }
        else
        {
            value = (m_pParent != nullptr ? m_pParent->GetWorldSurfaceScale() : STARTING_SCALE) * m_Scale;
        }
        if (Differs(value, m_WorldSurfaceScale))
        {
            m_WorldSurfaceScale = value;
            m_uChangedValues |= DIRTY_WORLD_SURFACE_SCALE;
        }
    }
    return m_WorldSurfaceScale;
}

float CVUSceneNode::GetCompositeOpacity() const
{
    if ((m_uLiveDirtyFlag & DIRTY_OPACITY) != 0)
    {
        // The product of the local opacities up to the root: 0.5 inside 0.5 gives 0.25.
        const float value = (m_pParent != nullptr ? m_pParent->GetCompositeOpacity() : 1.0f) * m_fLocalOpacity;
        ClearLiveDirtyFlag(DIRTY_OPACITY);
        if (Differs(value, m_fCompositeOpacity))
        {
            m_fCompositeOpacity = value;
            // Gets a pointer to the cached value, so it can still alter it before the value is
            // returned and used by the children.
            UpdateCompositeOpacity(&m_fCompositeOpacity);
            m_uChangedValues |= DIRTY_OPACITY;
        }
    }
    return m_fCompositeOpacity;
}

bool CVUSceneNode::IsTrulyVisible() const
{
    if ((m_uLiveDirtyFlag & DIRTY_VISIBILITY) != 0)
    {
        // A hidden node answers without asking its parent. That answer stays right whatever the
        // parent does, until Show marks the bit again.
        m_bTrulyVisible = m_bVisible && (m_pParent == nullptr || m_pParent->IsTrulyVisible());
        ClearLiveDirtyFlag(DIRTY_VISIBILITY);
        m_uChangedValues |= DIRTY_VISIBILITY;
    }
    return m_bTrulyVisible;
}

// ---- Search -----------------------------------------------------------------

void CVUSceneNode::LogCastFailure(const CVUString& name, const CVURuntimeTypeInfo& type)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Node found by the name \"%s\" but failed to be dynamically cast to \"%s\".",
           name.GetData(), type.GetName().GetData());
}

// Looks at the direct children alone; GetNode searches the whole subtree and starts with the node
// itself.
CVUSceneNode* CVUSceneNode::GetChild(const CVUString& name) const
{
    for (CVUSceneNode* child : m_vChildren)
    {
        if (child->m_Name == name)
        {
            return child;
        }
    }
    return nullptr;
}

CVUSceneNode* CVUSceneNode::GetNode(const CVUString& name)
{
    return Matches(this, name) ? this : GetNodeFromChildren(name);
}

CVUSceneNode* CVUSceneNode::GetNode(int id)
{
    return Matches(this, id) ? this : GetNodeFromChildren(id);
}

CVUSceneNode* CVUSceneNode::GetNode(const CVURuntimeTypeInfo& type)
{
    return Matches(this, type) ? this : GetNodeFromChildren(type);
}

CVUSceneNode* CVUSceneNode::GetNode(const CVUString& name, const CVURuntimeTypeInfo& type)
{
    // The cast is tried on the first node found by that name. If it fails the result is null, even
    // when another node of the same name further on would fit.
    CVUSceneNode* node = GetNode(name);
    if (node == nullptr)
    {
        return nullptr;
    }
    // Unlike the search by type, which needs the exact class, this also accepts a class derived
    // from the wanted one.
    if (!node->GetRuntimeTypeInfo().CanCastTo(type))
    {
        LogCastFailure(name, type);
        return nullptr;
    }
    return node;
}

CVUSceneNode* CVUSceneNode::GetNode(int id, const CVURuntimeTypeInfo& type)
{
    CVUSceneNode* node = GetNode(id);
    if (node == nullptr)
    {
        return nullptr;
    }
    if (!node->GetRuntimeTypeInfo().CanCastTo(type))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Node found by the id \"%d\" but failed to be dynamically cast to \"%s\".",
               id, type.GetName().GetData());
        return nullptr;
    }
    return node;
}

CVUSceneNode* CVUSceneNode::GetNodeFromChildren(const CVUString& name)
{
    return FindFromChildren(m_vChildren, name);
}

CVUSceneNode* CVUSceneNode::GetNodeFromChildren(int id)
{
    return FindFromChildren(m_vChildren, id);
}

CVUSceneNode* CVUSceneNode::GetNodeFromChildren(const CVURuntimeTypeInfo& type)
{
    return FindFromChildren(m_vChildren, type);
}

CVUSceneNode* CVUSceneNode::GetNodeAfterTarget(const CVURuntimeTypeInfo& type, CVUSceneNode* target)
{
    if (&GetRuntimeTypeInfo() == &type)
    {
        return this;
    }
    bool found = false;
    return GetNodeFromChildrenAfterTarget(type, &found, target);
}

CVUSceneNode* CVUSceneNode::GetNodeFromChildrenAfterTarget(const CVURuntimeTypeInfo& type, bool* found,
                                                           CVUSceneNode* target)
{
    // The flag is shared by the whole recursion, so once the target has been met, nodes in other
    // branches count as well. Siblings come before subtrees: with the children a, t, b and target
    // t, first b is tested, then the subtrees of a, t and b.
    for (CVUSceneNode* child : m_vChildren)
    {
        // Tested before the comparison with the target, so the target itself is not returned even
        // when its type fits.
        if (*found && &child->GetRuntimeTypeInfo() == &type)
        {
            return child;
        }
        if (child == target)
        {
            *found = true;
        }
    }
    for (CVUSceneNode* child : m_vChildren)
    {
        CVUSceneNode* result = child->GetNodeFromChildrenAfterTarget(type, found, target);
        if (result != nullptr)
        {
            return result;
        }
    }
    return nullptr;
}

std::list<CVUSceneNode*> CVUSceneNode::GetNodes(const CVUString& name)
{
    return CollectNodes(this, name);
}

std::list<CVUSceneNode*> CVUSceneNode::GetNodes(int id)
{
    return CollectNodes(this, id);
}

std::list<CVUSceneNode*> CVUSceneNode::GetNodes(const CVURuntimeTypeInfo& type)
{
    return CollectNodes(this, type);
}

void CVUSceneNode::GetNodesFromChildren(const CVUString& name, std::list<CVUSceneNode*>& out)
{
    CollectFromChildren(m_vChildren, name, out);
}

void CVUSceneNode::GetNodesFromChildren(int id, std::list<CVUSceneNode*>& out)
{
    CollectFromChildren(m_vChildren, id, out);
}

void CVUSceneNode::GetNodesFromChildren(const CVURuntimeTypeInfo& type, std::list<CVUSceneNode*>& out)
{
    CollectFromChildren(m_vChildren, type, out);
}

// ---- Render state -----------------------------------------------------------

void CVUSceneNode::SetMesh(const CVUSharedPtr<CVUMesh>& mesh)
{
    // Marks the world transform, the uniforms and the boxes of the subtree and its ancestors. The
    // size is not taken from the new mesh; Init does that, and only for a size of zero.
    SetDirtyFlag(DIRTY_MESH);
    m_pMesh = mesh;
}

void CVUSceneNode::SetMaterial(const CVUSharedPtr<CVUMaterial>& material, unsigned int slot)
{
    if (slot >= MAX_MATERIAL_SLOTS)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Material slot %u is out of range (at most %u slots)", slot,
               MAX_MATERIAL_SLOTS);
        return;
    }
    SetDirtyFlag(DIRTY_CHANGED);
    if (m_vMaterials.size() <= slot)
    {
        // Skipped slots are filled with empty pointers: setting slot 3 on a node without materials
        // makes four entries. BuildDrawList draws the node only when slot 0 is filled.
        m_vMaterials.resize(static_cast<size_t>(slot) + 1);
    }
    m_vMaterials[slot] = material;
}

CVUSharedPtr<CVUMaterial> CVUSceneNode::GetMaterial(unsigned int slot) const
{
    return slot < m_vMaterials.size() ? m_vMaterials[slot] : CVUSharedPtr<CVUMaterial>();
}

CVUSharedPtr<IVUUniformBufferObject>& CVUSceneNode::GetShaderUniforms() const
{
    // The buffer is made on first use. Without a render system or material factory the returned
    // pointer stays empty and the next call tries again, so callers have to test it.
    if (!m_pShaderUniforms)
    {
        CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
        if (renderSystem != nullptr && renderSystem->GetMaterialFactory() != nullptr)
        {
            m_pShaderUniforms = renderSystem->GetMaterialFactory()->CreateUniformBuffer();
        }
    }
    return m_pShaderUniforms;
}

void CVUSceneNode::SetShaderUniforms()
{
    CVUSharedPtr<IVUUniformBufferObject>& uniforms = GetShaderUniforms();
    if (uniforms)
    {
        // With effects the node's own opacity is used, for the same reason as the local matrix in
        // GetWorldTransform: the ancestors are left out.
        float alpha = m_bUseLocalTransformAndAlpha ? m_fLocalOpacity : GetCompositeOpacity();
        uniforms->Set(CVUUniformBufferId::s_VuAlphaID, IVUUniformBufferObject::VU_UNIFORM_FLOAT, 1,
                      reinterpret_cast<char*>(&alpha));
        for (CVUMask* mask : m_vMasks)
        {
            mask->CalculateModelMatrix(GetWorldTransform());
        }
    }
    for (size_t i = 0; i < m_vEffects.size(); ++i)
    {
        // The effects and the node's own hook run even when there is no uniform buffer.
        m_vEffects[i]->SetCustomUniforms();
    }
    SetCustomUniforms();
}

void CVUSceneNode::SetRenderTarget(const CVUSharedPtr<CVURenderTarget>& target)
{
    m_pRenderTarget = target;
}

CVUSharedPtr<CVURenderTarget> CVUSceneNode::GetRenderTarget() const
{
    return m_pRenderTarget;
}

void CVUSceneNode::AddEffect(const CVUSharedPtr<CVUEffect>& effect)
{
    if (!effect)
    {
        return;
    }
    // Adding the same effect twice has no effect, so its passes are not listed twice. The order of
    // adding is kept; Update treats the first one specially.
    for (const CVUSharedPtr<CVUEffect>& entry : m_vEffects)
    {
        if (entry == effect)
        {
            return;
        }
    }
    m_vEffects.push_back(effect);
    // From now on the world matrix and the alpha uniform of this node are computed without its
    // ancestors.
    m_bUseLocalTransformAndAlpha = true;
}

void CVUSceneNode::RemoveEffect(const CVUSharedPtr<CVUEffect>& effect)
{
    for (std::vector<CVUSharedPtr<CVUEffect> >::iterator it = m_vEffects.begin(); it != m_vEffects.end(); ++it)
    {
        if (*it == effect)
        {
            m_vEffects.erase(it);
            return;
        }
    }
}

CVUSharedPtr<CVUEffect> CVUSceneNode::GetEffect(unsigned int index) const
{
    return index < m_vEffects.size() ? m_vEffects[index] : CVUSharedPtr<CVUEffect>();
}

void CVUSceneNode::ConnectEffectsToTimelines(CVUTimelineTrack* track)
{
    for (size_t i = 0; i < m_vEffects.size(); ++i)
    {
        m_vEffects[i]->ConnectTimelineTrack(track);
    }
}

// The node takes over the mask and deletes it in its destructor. A second entry of the same
// pointer would be deleted twice, which is why duplicates are refused.
void CVUSceneNode::AddMask(CVUMask* mask)
{
    if (mask == nullptr || std::find(m_vMasks.begin(), m_vMasks.end(), mask) != m_vMasks.end())
    {
        return;
    }
    m_vMasks.push_back(mask);
}

// Unlinks the mask without deleting it; it belongs to the caller again.
void CVUSceneNode::RemoveMask(CVUMask* mask)
{
    std::vector<CVUMask*>::iterator it = std::find(m_vMasks.begin(), m_vMasks.end(), mask);
    if (it != m_vMasks.end())
    {
        m_vMasks.erase(it);
    }
}

CVUMask* CVUSceneNode::GetMask(unsigned int index)
{
    return static_cast<const CVUSceneNode*>(this)->GetMask(index);
}

CVUMask* CVUSceneNode::GetMask(unsigned int index) const
{
    // Recomputing the world transform also writes the masks' model matrices, so the mask handed
    // out is up to date.
    GetWorldTransform();
    return index < m_vMasks.size() ? m_vMasks[index] : nullptr;
}

void CVUSceneNode::SetClippingOn()
{
    if (!m_bClipping)
    {
        // The transform mark also carries the uniform and box bits to the subtree, so a change of
        // clipping refreshes those too.
        SetDirtyFlag(DIRTY_WORLD_TRANSFORM);
        m_bClipping = true;
    }
}

void CVUSceneNode::SetClippingOff()
{
    if (m_bClipping)
    {
        SetDirtyFlag(DIRTY_WORLD_TRANSFORM);
        m_bClipping = false;
    }
}

// The effects get the value first, then the node's own handler, whose version in this class does
// nothing.
void CVUSceneNode::SetInternalCustomTimelineValue(unsigned int id, const CVUVariant& value)
{
    for (size_t i = 0; i < m_vEffects.size(); ++i)
    {
        m_vEffects[i]->SetUniformValue(id, value);
    }
    SetCustomTimelineValue(id, value);
}

void CVUSceneNode::SetCustomTimelineValue(unsigned int, const CVUVariant&) {}

// ---- Bounds -----------------------------------------------------------------

bool CVUSceneNode::IsPickableBox(const CVUAABB& box)
{
    // Needs an extent along at least two axes: a flat quad of 200 x 100 x 0 passes, a line or a
    // point does not.
    const glm::vec3& lo = box.GetTopLeft();
    const glm::vec3& hi = box.GetBottomRight();
    int extended = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Written as a negation so that NaN corners fail along with inverted ones.
        if (!(hi[axis] >= lo[axis]))
        {
            return false;
        }
        if (hi[axis] > lo[axis])
        {
            ++extended;
        }
    }
    return extended >= 2;
}

const CVUAABB& CVUSceneNode::GetWorldAABB() const
{
    if ((m_uLiveDirtyFlag & DIRTY_BOUNDING_BOX) == 0)
    {
        return m_WorldAABB;
    }
    ClearLiveDirtyFlag(DIRTY_BOUNDING_BOX);
    bool boxSet = false;
    if (m_pMesh)
    {
        // A copy, so that the transform does not change the mesh's own box.
        CVUAABB box = m_pMesh->GetAxisAlignedBoundingBox();
        box.Transform(GetWorldTransform());
        if (IsPickableBox(box))
        {
            m_WorldAABB = box;
            boxSet = true;
        }
    }
    // The result encloses the mesh and the whole logical subtree. Hidden children count as well:
    // visibility is not tested here but in the hit tests.
    for (const CVUSceneNode* child : m_vChildren)
    {
        const CVUAABB& box = child->GetWorldAABB();
        if (!IsPickableBox(box))
        {
            continue;
        }
        if (boxSet)
        {
            m_WorldAABB.Enlarge(box);
        }
        else
        {
            // The first usable box replaces the old value instead of enlarging it; otherwise the
            // box of the last computation would be part of the new one.
            m_WorldAABB = box;
            boxSet = true;
        }
    }
    m_uChangedValues |= DIRTY_BOUNDING_BOX;
    return m_WorldAABB;
}

bool CVUSceneNode::Intersects(const CVUSceneNode* other) const
{
    if (other == nullptr)
    {
        return false;
    }
    const CVUAABB& theirs = other->GetWorldAABB();
    const CVUAABB& ours = GetWorldAABB();
    // A box whose corners coincide gives no extent to compare, and the answer is then true.
    if (!Differs(theirs.GetTopLeft(), theirs.GetBottomRight()) || !Differs(ours.GetTopLeft(), ours.GetBottomRight()))
    {
        return true;
    }
    // Two boxes overlap when on each axis the centres are closer than the sum of the half sizes.
    // Touching is not enough: centres 10 apart with halves of 5 and 5 give 10 < 10, which is
    // false.
    const glm::vec3 distance = glm::abs(ours.GetCentroid() - theirs.GetCentroid());
    const glm::vec3 reach = ours.GetHalfDimensions() + theirs.GetHalfDimensions();
    return distance.x < reach.x && distance.y < reach.y && distance.z < reach.z;
}

// ---- Properties, size and layout --------------------------------------------

bool CVUSceneNode::GetProperty(const CVUString& name, CVUString* value) const
{
    if (value == nullptr)
    {
        return false;
    }
    std::map<CVUString, CVUString>::const_iterator it = m_Properties.find(name);
    // On a miss the caller's string keeps its old content, so it can hold a default.
    if (it == m_Properties.end())
    {
        return false;
    }
    *value = it->second;
    return true;
}

void CVUSceneNode::SetProperty(const CVUString& name, const CVUString& value)
{
    // insert() leaves an existing entry as it is, so the old one has to go first.
    m_Properties.erase(name);
    m_Properties.insert(std::make_pair(CVUString(name.GetData()), CVUString(value.GetData())));
}

void CVUSceneNode::SetSize(const glm::vec3& size, bool requestLayout)
{
    if (!Differs(size, m_Size))
    {
        return;
    }
    // The size is written to the diagonal of the mesh transform and the mesh's box is rebuilt from
    // its translation. Size (200, 100, 0) with translation (-100, -50, 0) gives a box from (-100,
    // -50, 0) to (100, 50, 0).
    if (m_pMesh)
    {
        glm::mat4 transform = m_pMesh->GetTransform();
        transform[0][0] = size.x;
        transform[1][1] = size.y;
        transform[2][2] = size.z;
        m_pMesh->SetTransform(transform);
        const glm::vec3 corner(transform[3][0], transform[3][1], transform[3][2]);
        CVUAABB box;
        box.SetCorners(corner, corner + size);
        m_pMesh->SetAxisAlignedBoundingBox(box);
        SetDirtyFlag(DIRTY_MESH);
    }
    m_Size = size;
    // ApplyMeasurements passes false: a size that comes out of a layout pass must not ask for the
    // next one.
    if (requestLayout)
    {
        RequestLayout();
    }
    // Comes last, so the hook sees the new size in both node and mesh. It may run application
    // code, which the size animation below allows for.
    SizeChanged();
}

void CVUSceneNode::SetLayoutDirtyFlag(LayoutDirtyFlag state)
{
    if (state == m_eLayoutDirtyFlag)
    {
        return;
    }
    m_eLayoutDirtyFlag = state;
    // A dirty node marks its parent as having a dirty child, and the mark climbs until it meets an
    // ancestor that is not clean. With a dirty leaf under two clean ancestors, both end as
    // LAYOUT_CHILD_DIRTY, which leads the layout pass down to the leaf.
    if (m_pParent != nullptr)
    {
        if (state == LAYOUT_CHILD_DIRTY)
        {
            if (m_pParent->m_eLayoutDirtyFlag == LAYOUT_CLEAN)
            {
                m_pParent->SetLayoutDirtyFlag(LAYOUT_CHILD_DIRTY);
            }
        }
        else if (state == LAYOUT_DIRTY)
        {
            m_pParent->ChildNeedsLayout();
        }
    }
    if (m_eLayoutDirtyFlag == LAYOUT_DIRTY)
    {
        LayoutDirtied();
    }
}

void CVUSceneNode::ChildNeedsLayout()
{
    // Raises a clean node only, so a node that is dirty itself is not lowered to
    // LAYOUT_CHILD_DIRTY.
    if (m_eLayoutDirtyFlag == LAYOUT_CLEAN)
    {
        SetLayoutDirtyFlag(LAYOUT_CHILD_DIRTY);
    }
}

// First half of a layout pass: it fills m_MeasuredSize and leaves m_Size alone. It must run before
// ApplyMeasurements, which resets the flags tested here.
void CVUSceneNode::Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    if (m_eLayoutDirtyFlag == LAYOUT_CLEAN)
    {
        return;
    }
    // Without a layout config the node measures as its present size, whatever the given limits
    // are.
    m_MeasuredSize =
        m_pLayoutConfig != nullptr ? CVULayout::GetDefaultSize(this, width, height, depth) : m_Size;
    for (CVUSceneNode* child : m_vChildren)
    {
        // Each child gets its own present size as the upper limit, not a share of this node's
        // limits.
        const glm::vec3& size = child->GetSize();
        child->Measure(MeasureSpec::CreateUpToSpec(size.x), MeasureSpec::CreateUpToSpec(size.y),
                       MeasureSpec::CreateUpToSpec(size.z));
    }
}

void CVUSceneNode::ApplyMeasurements()
{
    if (m_eLayoutDirtyFlag == LAYOUT_CLEAN)
    {
        return;
    }
    // Each node sizes its children and not itself, so the node on which the pass starts keeps its
    // own size. The loop goes by index because SetSize runs hooks that may change the child list,
    // which would invalidate an iterator.
    for (size_t i = 0; i < m_vChildren.size(); ++i)
    {
        CVUSceneNode* child = m_vChildren[i];
        if (CVULayout::IsLayoutable(child))
        {
            child->SetSize(child->GetMeasuredSize(), false);
        }
        child->ApplyMeasurements();
    }
    m_eLayoutDirtyFlag = LAYOUT_CLEAN;
}

// Takes ownership of the config and deletes the old one; null just removes it.
void CVUSceneNode::SetLayoutConfig(CVULayoutConfig* config)
{
    // Setting the same object again has to be refused, since the delete below would leave the node
    // with a dangling pointer.
    if (m_pLayoutConfig != nullptr && m_pLayoutConfig == config)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "The provided layout config object is already assigned to this scene node -- cannot set layout "
               "config.");
        return;
    }
    delete m_pLayoutConfig;
    m_pLayoutConfig = config;
}

// Ownership and the test for the same object work as in SetLayoutConfig.
void CVUSceneNode::SetLayoutState(CVULayoutState* state)
{
    if (m_pLayoutState != nullptr && m_pLayoutState == state)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "The provided layout state object is already assigned to this scene node -- cannot set layout state.");
        return;
    }
    delete m_pLayoutState;
    m_pLayoutState = state;
}

CVULayoutConfig* CVUSceneNode::GetLayoutConfig(LayoutConfigFetchMode mode) const
{
    // With another fetch mode a node without a config returns null, which Measure and others take
    // as a node that has no layout of its own.
    if (m_pLayoutConfig == nullptr && mode == LAYOUT_CONFIG_FETCH_OR_CREATE)
    {
        AssignDefaultLayoutConfig();
    }
    return m_pLayoutConfig;
}

void CVUSceneNode::AssignDefaultLayoutConfig() const
{
    delete m_pLayoutConfig;
    m_pLayoutConfig = new CVULayoutConfig();
    m_pLayoutConfig->ConfigureFrom(this);
}

// ---- Draw list ----------------------------------------------------------------

namespace
{
// The first node of the list that is an adjustment layer; the kind word
// spares the type test for every other node.
// Only an adjustment layer that takes a picture (the importer gave it its
// target) ends the reach of the cameras before it: one without an effect the
// importer knows is drawn like any layer, and so are the layers above it.
const CVUSceneNode* FindFirstAdjustmentLayer(const std::vector<CVUSceneNode*>& nodes)
{
    for (const CVUSceneNode* node : nodes)
    {
        if (node->GetNodeType() == VU_SCENE_NODE_TYPE_ADJUSTMENT_LAYER &&
            VuDynamicCast<const CVUAdjustmentLayerSceneNode>(node) != nullptr && node->GetRenderTarget().Get() != nullptr)
        {
            return node;
        }
    }
    return nullptr;
}
}  // namespace

// Appends the actions for this node and its draw subtree. The caller's list is extended, not
// cleared, and nested calls write into the same list, so its order is the order of execution.
void CVUSceneNode::BuildDrawList(std::vector<CVURenderAction>& list)
{
    // The opacity test is negated so that a NaN is skipped as well. The whole draw subtree goes
    // with the node, including draw children from elsewhere in the logical tree.
    if (!IsTrulyVisible() || !(GetCompositeOpacity() > OPACITY_NOT_VISIBLE_EPSILON))
    {
        return;
    }
    const bool hasMasks = !m_vMasks.empty();
    // A node that is not drawable still sets its target, clipping and masks, because they apply to
    // its draw children.
    const bool drawable = m_pMesh && !m_vMaterials.empty() && m_vMaterials[0];
    bool targetPushed = false;

    // Without effects the brackets are opened in the order target, clipping, masks. The shared
    // tail closes them in reverse order, so a new bracket has to be added at both ends.
    if (m_vEffects.empty())
    {
        if (m_pRenderTarget)
        {
            targetPushed = true;
            list.emplace_back(VU_PUSH_TARGET, this);
        }
        if (m_bClipping)
        {
            list.emplace_back(VU_PUSH_CLIPPING, this);
        }
        if (hasMasks)
        {
            list.emplace_back(VU_DRAW_MASKED_NODE, this);
        }
        if (drawable)
        {
            // With masks no blend mode is pushed here; the masked section is closed in the tail by
            // VU_POP_MASK_BLEND_MODE.
            if (!hasMasks)
            {
                list.emplace_back(VU_PUSH_BLEND_MODE, this);
            }
            // The node comes before its draw children, which are therefore painted over it.
            list.emplace_back(VU_DRAW_NODE, this);
            if (!hasMasks)
            {
                list.emplace_back(VU_POP_BLEND_MODE, nullptr);
            }
        }

        // The first logical child that is an adjustment layer pops the camera
        // pushed for the camera children before it. It matters only once a
        // camera is pushed, so it is looked for then, without building a list.
        const CVUSceneNode* adjustmentLayer = nullptr;
        bool cameraPushed = false;
        // The size is read once, so the draw list may not change while it is being built.
        const size_t count = m_vDrawChildren.size();
        for (size_t i = 0; i < count; ++i)
        {
            CVUSceneNode* child = m_vDrawChildren[i];
            if (child->m_uNodeType == VU_SCENE_NODE_TYPE_CAMERA && child->IsVisible())
            {
                // Several visible cameras share one push and one pop: the first pushes, and each
                // later one just replaces the camera for the siblings after it.
                if (!cameraPushed)
                {
                    cameraPushed = true;
                    list.emplace_back(VU_PUSH_CAMERA, nullptr);
                    if (adjustmentLayer == nullptr)
                    {
                        adjustmentLayer = FindFirstAdjustmentLayer(m_vChildren);
                    }
                }
                // The camera is set rather than applied when the node or the camera itself has a
                // render target.
                const bool ownTarget = m_pRenderTarget || child->m_pRenderTarget;
                list.emplace_back(ownTarget ? VU_SET_CAMERA : VU_APPLY_CAMERA, child);
            }
            child->BuildDrawList(list);
            // From here the siblings are drawn with the outer camera again, until another camera
            // child pushes anew. The children camera A, x, adjustment layer, camera B, y give
            // push, A, x, layer, pop, push, B, y, pop. While no layer is known the pointer is
            // null, which matches no child.
            if (child == adjustmentLayer)
            {
                if (cameraPushed)
                {
                    list.emplace_back(VU_POP_CAMERA, nullptr);
                }
                cameraPushed = false;
            }
        }
        if (cameraPushed)
        {
            list.emplace_back(VU_POP_CAMERA, nullptr);
        }
    }
    else
    {
        // The node's own brackets and its draw after the effect passes.
        const auto appendBrackets = [&]() {
            // The target is pushed without clearing, unlike in the branch without effects.
            if (m_pRenderTarget)
            {
                targetPushed = true;
                list.emplace_back(VU_PUSH_TARGET_NO_CLEAR, this);
            }
            if (m_bClipping)
            {
                list.emplace_back(VU_PUSH_CLIPPING, this);
            }
            if (hasMasks)
            {
                list.emplace_back(VU_DRAW_MASKED_NODE, this);
            }
        };
        const auto appendDraw = [&]() {
            // The blend mode is pushed and popped even when there is no mesh to draw.
            list.emplace_back(VU_PUSH_BLEND_MODE, this);
            if (drawable)
            {
                list.emplace_back(VU_DRAW_NODE, this);
            }
            list.emplace_back(VU_POP_BLEND_MODE, this);
        };
        // Every camera push gets exactly one pop: an effect that runs its
        // passes pops after its brackets, one that does not pops at once,
        // except the last one when none ran, which the shared tail pops.
        bool effectUpdated = false;
        const size_t effectCount = m_vEffects.size();
        for (size_t e = 0; e < effectCount; ++e)
        {
            const CVUEffect* effect = m_vEffects[e].Get();
            list.emplace_back(VU_PUSH_CAMERA, nullptr);
            list.emplace_back(VU_SET_CAMERA, effect->GetCamera());
            if (!effect->GetNeedsUpdate())
            {
                // With two effects that are both up to date, the first gives push, set, pop; the
                // second gives push, set, and the tail below adds the pop, the brackets and the
                // draw. If only the first one runs its passes, the second pops here, since the
                // tail is then skipped.
                if (effectUpdated || e + 1 < effectCount)
                {
                    list.emplace_back(VU_POP_CAMERA, nullptr);
                }
                continue;
            }
            effectUpdated = true;
            // With effects the draw children are not listed on their own but drawn into the
            // effect's target. When no effect needs an update they are left out, along with the
            // passes.
            if (!m_vDrawChildren.empty())
            {
                list.emplace_back(VU_PUSH_EFFECT_TARGET, this);
                const size_t count = m_vDrawChildren.size();
                for (size_t i = 0; i < count; ++i)
                {
                    m_vDrawChildren[i]->BuildDrawList(list);
                }
                list.emplace_back(VU_POP_EFFECT_TARGET, this);
            }
            list.emplace_back(VU_DRAW_EFFECT_PASSES, this);
            appendBrackets();
            list.emplace_back(VU_POP_CAMERA, nullptr);
            appendDraw();
        }
        // No effect ran its passes, so the last camera push is still open. It is closed before the
        // node's own brackets and draw follow.
        if (!effectUpdated)
        {
            list.emplace_back(VU_POP_CAMERA, nullptr);
            appendBrackets();
            appendDraw();
        }
    }

    // Inner brackets close first: masks, then clipping, then the target.
    if (hasMasks)
    {
        list.emplace_back(VU_POP_MASK_BLEND_MODE, this);
    }
    if (m_bClipping)
    {
        list.emplace_back(VU_POP_CLIPPING, this);
    }
    if (targetPushed)
    {
        list.emplace_back(VU_POP_TARGET, this);
    }
}

// ---- Property animations ------------------------------------------------------

CVUSceneNode::PropertyAnimation::PropertyAnimation(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE property, float from,
                                                   float to, unsigned int durationMs,
                                                   CVUTimeInterpolator* interpolator, bool requestLayout)
    : m_pNodeProxy(node->GetSceneNodeProxy()),
      m_eProperty(property),
      m_pAnimation(new CVUAnimation()),
      m_fFrom(from),
      m_fTo(to),
      m_bRequestLayout(requestLayout),
      m_bStepping(false)
{
    m_pAnimation->SetDuration(durationMs);
    // The tween is owned by this object and calls back into it, so the destructor unregisters
    // before it deletes. Without an interpolator the motion eases in and out.
    m_pAnimation->AddListener(this);
    m_pAnimation->SetTimeInterpolator(interpolator != nullptr ? interpolator
                                                              : &CVUTimeInterpolators::QuadEaseInEaseOut);
}

CVUSceneNode::PropertyAnimation::~PropertyAnimation()
{
    m_pAnimation->RemoveListener(this);
    delete m_pAnimation;
    m_pAnimation = nullptr;
}

// Reuses the object for a new run of the same property. Reset comes before the new duration, and
// the caller has to call Start afterwards.
void CVUSceneNode::PropertyAnimation::Reconfigure(float from, float to, unsigned int durationMs,
                                                  CVUTimeInterpolator* interpolator, bool requestLayout)
{
    m_fFrom = from;
    m_fTo = to;
    m_bRequestLayout = requestLayout;
    m_pAnimation->Reset();
    m_pAnimation->SetDuration(durationMs);
    m_pAnimation->SetTimeInterpolator(interpolator != nullptr ? interpolator
                                                              : &CVUTimeInterpolators::QuadEaseInEaseOut);
}

void CVUSceneNode::PropertyAnimation::OnAnimate(CVUAnimation*, float progress)
{
    // Linear in the progress value, the easing having been applied before: from 10 to 20 at
    // progress 0.25 gives 12.5.
    const float value = m_fFrom + progress * (m_fTo - m_fFrom);
    // The node is reached through its proxy, so an animation that outlives the node finds null and
    // does nothing.
    CVUSceneNode* node = m_pNodeProxy ? m_pNodeProxy->m_pNode : nullptr;
    if (node == nullptr)
    {
        return;
    }
    // Most properties are written through this pointer straight into the node's field; the marks
    // that the setter would make follow below, so a change to a setter has to be repeated here.
    float* current = nullptr;
    VU_UINT32 flags = DIRTY_LOCAL_TRANSFORM;
    switch (m_eProperty)
    {
        case VU_NODE_PROPERTY_POSITION_X:
        case VU_NODE_PROPERTY_POSITION_Y:
        case VU_NODE_PROPERTY_POSITION_Z:
            // The difference from the X value is used as the axis, so the X, Y and Z values of
            // each group must stay consecutive in the enum.
            current = &node->m_Position[m_eProperty - VU_NODE_PROPERTY_POSITION_X];
            break;
        case VU_NODE_PROPERTY_SCALE_X:
        case VU_NODE_PROPERTY_SCALE_Y:
        case VU_NODE_PROPERTY_SCALE_Z:
            current = &node->m_Scale[m_eProperty - VU_NODE_PROPERTY_SCALE_X];
            // The same bits as in SetScale, because the world scales depend on this field.
            flags = DIRTY_LOCAL_TRANSFORM | DIRTY_WORLD_SURFACE_SCALE | DIRTY_WORLD_SCALE;
            break;
        case VU_NODE_PROPERTY_ROTATION_X:
        case VU_NODE_PROPERTY_ROTATION_Y:
        case VU_NODE_PROPERTY_ROTATION_Z:
            current = &node->m_Rotation[m_eProperty - VU_NODE_PROPERTY_ROTATION_X];
            break;
        case VU_NODE_PROPERTY_OPACITY:
            current = &node->m_fLocalOpacity;
            flags = DIRTY_OPACITY;
            break;
        case VU_NODE_PROPERTY_SIZE_X:
        case VU_NODE_PROPERTY_SIZE_Y:
        case VU_NODE_PROPERTY_SIZE_Z:
        {
            // Size goes through SetSize, since the mesh and its box have to change along with the
            // field.
            const int axis = m_eProperty - VU_NODE_PROPERTY_SIZE_X;
            if (Differs(node->m_Size[axis], value))
            {
                glm::vec3 size = node->m_Size;
                size[axis] = value;
                // SetSize runs the node's own hooks, which may stop this tween.
                m_bStepping = true;
                // While the flag is set, stopping the tween or deleting the node does not free
                // this object at once, so the line after the call may still touch it.
                node->SetSize(size, m_bRequestLayout);
                m_bStepping = false;
            }
            return;
        }
        default:
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Node property did not match any known type");
            abort();
    }
    // A step too small to change the value marks nothing and asks for no layout.
    if (!Differs(*current, value))
    {
        return;
    }
    *current = value;
    if (m_eProperty >= VU_NODE_PROPERTY_ROTATION_X && m_eProperty <= VU_NODE_PROPERTY_ROTATION_Z)
    {
        // As the rotation setters do: the local matrix applies the angles
        // only while the node counts as rotated.
        node->m_bHasRotation = Differs(node->m_Rotation, glm::vec3(0.0f));
    }
    node->SetDirtyFlag(static_cast<DirtyFlag>(flags));
    // SetScale asks for a layout on each change; a scale animation does so only when it was
    // started with that wish.
    if (m_bRequestLayout && m_eProperty >= VU_NODE_PROPERTY_SCALE_X && m_eProperty <= VU_NODE_PROPERTY_SCALE_Z)
    {
        node->RequestLayout();
    }
}

void CVUSceneNode::PropertyAnimation::OnAnimationEnd(CVUAnimation*)
{
    CVUSceneNode* node = m_pNodeProxy ? m_pNodeProxy->m_pNode : nullptr;
    if (node != nullptr)
    {
        // A handler may stop this tween or delete the node: see
        // DisposePropertyAnimation.
        m_bStepping = true;
        // The handler gets the node and the property. It may start a new animation of the same
        // property: that reconfigures this object and does not delete it.
        node->PropertyAnimationComplete(node, m_eProperty);
        // Still valid when the handler stopped the tween, because the deletion is then put off.
        m_bStepping = false;
    }
}

void CVUSceneNode::StartPropertyAnimation(VU_NODE_PROPERTY_TYPE property, float from, float to,
                                          unsigned int durationMs, CVUTimeInterpolator* interpolator,
                                          bool requestLayout)
{
    // There is at most one animation for each property. A second start takes over the running one,
    // so two tweens cannot write the same field in turn.
    PropertyAnimation* animation = nullptr;
    for (PropertyAnimation* candidate : m_vPropertyAnimations)
    {
        if (candidate->GetProperty() == property)
        {
            animation = candidate;
            break;
        }
    }
    if (animation != nullptr)
    {
        animation->Reconfigure(from, to, durationMs, interpolator, requestLayout);
    }
    else
    {
        animation = new PropertyAnimation(this, property, from, to, durationMs, interpolator, requestLayout);
        m_vPropertyAnimations.push_back(animation);
    }
    animation->Start();
}

void CVUSceneNode::StopPropertyAnimation(VU_NODE_PROPERTY_TYPE property)
{
    for (std::vector<PropertyAnimation*>::iterator it = m_vPropertyAnimations.begin();
         it != m_vPropertyAnimations.end(); ++it)
    {
        if ((*it)->GetProperty() == property)
        {
            PropertyAnimation* animation = *it;
            // Taken out of the list before it is disposed of, so the node's destructor cannot
            // dispose of it again. The property keeps the last value written.
            m_vPropertyAnimations.erase(it);
            DisposePropertyAnimation(animation);
            return;
        }
    }
}

// ---- Tree dump ----------------------------------------------------------------

namespace
{
// A number in general notation with the given significant digits, padded on
// the left to width (0: no padding); always in the C locale's form.
void AppendNumber(CVUString& text, float value, int precision, int width)
{
    char buffer[64];
    // The two stars take width and precision from the arguments. With precision 2 and width 6,
    // 12.34 becomes four spaces and 12. The width is a minimum: 1234.5 becomes 1.2e+03, which is
    // seven characters.
    snprintf(buffer, sizeof(buffer), "%*.*g", width, precision, static_cast<double>(value));
    text += buffer;
}
}  // namespace

CVUString genSpaces(int count)
{
    // Zero and negative counts give an empty string; converted to size_t, a negative one would ask
    // for a huge string.
    return count > 0 ? CVUString(std::string(static_cast<size_t>(count), ' ')) : CVUString();
}

CVUString CVUSceneNode::GetDumpTreeString() const
{
    // The getters recompute stale values, so even a dump changes the cached state. The changes
    // stay recorded, and the next Update still fires their hooks.
    const CVUAABB& box = GetWorldAABB();
    const glm::vec3& min = box.GetTopLeft();
    const glm::vec3& max = box.GetBottomRight();
    CVUString text("WorldBB=\"x:");
    AppendNumber(text, min.x, 2, 6);
    text += ", y:";
    AppendNumber(text, min.y, 2, 6);
    text += ", w:";
    AppendNumber(text, max.x - min.x, 2, 8);
    text += ", h:";
    AppendNumber(text, max.y - min.y, 2, 8);
    text += "\" CompositeOpacity=\"";
    AppendNumber(text, GetCompositeOpacity(), 2, 0);
    text += "\" LocalOpacity=\"";
    AppendNumber(text, GetLocalOpacity(), 2, 0);
    text += "\" Visibility=\"";
    text += IsVisible() ? "Visible" : "Hidden";
    text += "\" X=\"";
    AppendNumber(text, m_Position.x, 6, 0);
    text += "\" Y=\"";
    AppendNumber(text, m_Position.y, 6, 0);
    text += "\" ";
    return text;
}

// Prints the logical tree with four spaces for each level. The drawParent attribute shows where
// the draw tree departs from it; a node without one is in no draw list.
void CVUSceneNode::DumpTree(int depth) const
{
    const CVUString indent = genSpaces(depth * 4);
    const CVUString& className = GetRuntimeTypeInfo().GetName();
    CVUString line(indent);
    line += "<";
    line += className;
    line += " name=\"";
    line += m_Name;
    if (m_pDrawParent != nullptr)
    {
        line += "\" drawParent=\"";
        line += m_pDrawParent->GetName();
    }
    line += "\" ";
    line += GetDumpTreeString();
    line += ">";
    VU_LOG("CVUSceneNode::DumpTree", VU_LOG_SEVERITY_DEBUG, "%s", line.GetData());
    for (const CVUSceneNode* child : m_vChildren)
    {
        child->DumpTree(depth + 1);
    }
    CVUString closing(indent);
    closing += "</";
    closing += className;
    closing += ">";
    VU_LOG("CVUSceneNode::DumpTree", VU_LOG_SEVERITY_DEBUG, "%s", closing.GetData());
}

// ---- Picking and event processing -------------------------------------------

bool CVUSceneNode::RayHitsPickableBox(const CVUAABB& box, const CVURay& ray, glm::vec3* hitPoint)
{
    if (!IsPickableBox(box))
    {
        return false;
    }
    const glm::vec3& lo = box.GetTopLeft();
    const glm::vec3& hi = box.GetBottomRight();
    const glm::vec3& origin = ray.GetOrigin();
    const glm::vec3& reciprocal = ray.GetOneOverUnit();
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        // For a box from 0 to 10 on an axis, an origin at -5 and a unit direction along it, the
        // planes are met at 5 and 15. A ray parallel to a slab and inside it gets minus and plus
        // infinity, which limit nothing.
        float t1 = (lo[axis] - origin[axis]) * reciprocal[axis];
        float t2 = (hi[axis] - origin[axis]) * reciprocal[axis];
        if (std::isnan(t1) || std::isnan(t2))
        {
            // The ray runs in a bounding plane of this slab (0 x infinity):
            // it meets the slab only when its origin lies within it.
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
            {
                return false;
            }
            continue;
        }
        // A ray running against the axis meets the far plane first, so the pair is put in order.
        if (t1 > t2)
        {
            std::swap(t1, t2);
        }
        // The ray is inside the box from its last entry into a slab to its first exit from one.
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
    }
    // A negative exit means that the box lies behind the origin. Entry equal to exit still counts,
    // so a flat box can be hit.
    if (tmax < 0.0f || tmin > tmax)
    {
        return false;
    }
    // The point is where the ray enters the box. With the origin inside the box tmin is negative,
    // and the point lies behind the origin. An entry at minus infinity falls back to the origin
    // itself.
    if (hitPoint != nullptr)
    {
        *hitPoint = origin + ray.GetUnit() * (std::isinf(tmin) ? 0.0f : tmin);
    }
    return true;
}

bool CVUSceneNode::IsBoundingBoxHit(const CVURay& ray) const
{
    // A node without a parent lets each ray through, so a pick is not stopped at the top of the
    // tree by the bounds.
    if (m_pParent == nullptr)
    {
        return true;
    }
    // Here visibility counts, which the box itself leaves out.
    if (!IsTrulyVisible() || GetCompositeOpacity() <= OPACITY_NOT_VISIBLE_EPSILON)
    {
        return false;
    }
    return RayHitsPickableBox(GetWorldAABB(), ray, nullptr);
}

bool CVUSceneNode::IsMeshHit(const CVURay& ray) const
{
    if (!IsTrulyVisible() || GetCompositeOpacity() <= OPACITY_NOT_VISIBLE_EPSILON || !m_pMesh)
    {
        return false;
    }
    // The ray is taken into the node's space and tested against the mesh's own box, not against
    // its triangles. For a turned node this is tighter than the world box, which has to enclose
    // the turned corners. A matrix without an inverse, such as one with zero scale, cannot be hit.
    glm::mat4 inverse;
    if (!CVUMatrixUtilities::SafeInverse(GetWorldTransform(), inverse))
    {
        return false;
    }
    return RayHitsPickableBox(m_pMesh->GetAxisAlignedBoundingBox(), ray.Transform(inverse), nullptr);
}

void CVUSceneNode::UpdateLocalSpaceCollision(CVUActionEvent* event)
{
    // Cleared first, so that a miss reports the origin instead of the point of an earlier event.
    m_LocalHitPoint = glm::vec3(0.0f);
    glm::mat4 inverse;
    if (event == nullptr || !m_pMesh || !CVUMatrixUtilities::SafeInverse(GetWorldTransform(), inverse))
    {
        return;
    }
    glm::vec3 hit(0.0f);
    if (RayHitsPickableBox(m_pMesh->GetAxisAlignedBoundingBox(), event->GetRay().Transform(inverse), &hit))
    {
        m_LocalHitPoint = hit;
    }
}

CVUSceneNode* CVUSceneNode::FindActiveCamera() const
{
    // Searched from the back: in BuildDrawList a later visible camera replaces an earlier one, so
    // the last is the one in force at the end.
    for (std::vector<CVUSceneNode*>::const_reverse_iterator it = m_vDrawChildren.rbegin();
         it != m_vDrawChildren.rend(); ++it)
    {
        if ((*it)->GetNodeType() == VU_SCENE_NODE_TYPE_CAMERA && (*it)->IsVisible())
        {
            return *it;
        }
    }
    return nullptr;
}

namespace
{
// The pick-ray conversion below a node whose active camera is already known
// (null: the ray stays as received).
void ConvertEventForCamera(const CVUSceneNode& node, const CVUAbstractCameraSceneNode* camera,
                           CVUActionEvent* event, glm::vec3& nearPoint, glm::vec3& farPoint)
{
    const CVURay& received = event->GetRay();
    if (camera == nullptr)
    {
        // The far point is one unit along the ray, so a ray rebuilt from the two points is the
        // received one.
        nearPoint = received.GetOrigin();
        farPoint = received.GetOrigin() + received.GetUnit();
        return;
    }
    const CVUViewport& v = camera->GetViewport();
    const CVUSharedPtr<CVURenderTarget> target = node.GetRenderTarget();
    if (target)
    {
        const CVUViewport& r = target->GetViewport();
        // A target without area maps nothing; the received ray stays.
        if (r.GetWidth() != 0 && r.GetHeight() != 0)
        {
            // The target shows the camera's whole view, whatever the camera's
            // own viewport: the pointer's place in the target becomes the
            // same place in that viewport (rows down from its top edge).
            const float px = static_cast<float>(event->GetX()) - static_cast<float>(r.GetX());
            const float py = static_cast<float>(r.GetY() + r.GetHeight()) - static_cast<float>(event->GetYFromBottom());
            const float qx = static_cast<float>(v.GetX()) +
                             static_cast<float>(v.GetWidth()) * px / static_cast<float>(r.GetWidth());
            const float qy = static_cast<float>(v.GetY()) +
                             static_cast<float>(v.GetHeight()) * py / static_cast<float>(r.GetHeight());
            // For a target of 200 x 100 at the origin and a pointer at x = 50, 75 from the bottom,
            // px is 50 and py is 25. In a camera viewport of 400 x 200 that is the point (100,
            // 50). The ray through it along z is put into world space, as the step below expects.
            event->SetRay(
                CVURay(glm::vec3(qx, qy, 0.0f), glm::vec3(qx, qy, 1.0f)).Transform(node.GetWorldTransform()));
        }
    }
    // Without an inverse the hit stays at zero and the conversion goes on from there.
    glm::vec3 hit(0.0f);
    glm::mat4 inverse;
    if (CVUMatrixUtilities::SafeInverse(node.GetWorldTransform(), inverse))
    {
        // The viewport's rectangle as a very thin box at z = 0 in the node's own space.
        CVUAABB plane;
        plane.SetCorners(glm::vec3(static_cast<float>(v.GetX()), static_cast<float>(v.GetY()), 0.0f),
                         glm::vec3(static_cast<float>(v.GetX() + v.GetWidth()),
                                   static_cast<float>(v.GetY() + v.GetHeight()), 0.0001f));
        // A miss still writes where the ray crosses z = 0, so a pointer
        // outside the viewport keeps its position on the plane.
        plane.Intersects(event->GetRay().Transform(inverse), &hit);
    }
    // The hit counts rows down from the top of the viewport's rectangle in
    // the node's space (the camera's viewport matrix flips y); window rows
    // count up from the viewport's bottom edge.
    hit.y = static_cast<float>(v.GetY() + v.GetHeight()) - (hit.y - static_cast<float>(v.GetY()));
    // With a viewport from 0 to 200, a hit at y = 50 has just become row 150, which is the form
    // glm::unProject takes.
    const glm::vec4 viewport(static_cast<float>(v.GetX()), static_cast<float>(v.GetY()),
                             static_cast<float>(v.GetWidth()), static_cast<float>(v.GetHeight()));
    // Window depth 0 lies on the camera's near plane and 1 on its far plane. The ray through both
    // points is the pointer's line of sight in the scene that this camera shows.
    nearPoint = glm::unProject(glm::vec3(hit.x, hit.y, 0.0f), camera->GetViewMatrix(), camera->GetProjectionMatrix(),
                               viewport);
    farPoint = glm::unProject(glm::vec3(hit.x, hit.y, 1.0f), camera->GetViewMatrix(), camera->GetProjectionMatrix(),
                              viewport);
    event->SetRay(CVURay(nearPoint, farPoint));
}
}  // namespace

void CVUSceneNode::UpdateEventForLocalSpace(CVUActionEvent* event, glm::vec3& nearPoint, glm::vec3& farPoint) const
{
    // The cast relies on the node type: a node marked as a camera must derive from
    // CVUAbstractCameraSceneNode.
    ConvertEventForCamera(*this, static_cast<const CVUAbstractCameraSceneNode*>(FindActiveCamera()), event,
                          nearPoint, farPoint);
}

bool CVUSceneNode::ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    const int phase = event->GetPhase();
    if (event->IsActionEvent())
    {
        CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
        // The hit is worked out on the way down or at the target. In the bubble phase the stored
        // point is used again, so the handlers on the way back get the same position.
        if (phase == VU_EVENT_PHASE_CAPTURE || phase == VU_EVENT_PHASE_AT_TARGET)
        {
            UpdateLocalSpaceCollision(action);
        }
        action->SetLocalPosition(m_LocalHitPoint);
    }
    else if (event->IsFocusEvent() && phase == VU_EVENT_PHASE_CAPTURE)
    {
        const CVUSharedPtr<CVUSceneNodeProxy>& related = static_cast<CVUFocusEvent*>(event)->GetRelatedNode();
        CVUSceneNode* other = related ? related->GetNode() : nullptr;
        // Tells whether the node on the other side of the focus change is a strict descendant of
        // this one. No related node counts as outside.
        const bool inside = other != nullptr && IsAncestorOf(other);
        // A slot of the two focus signals may delete this node: the proxy
        // outlives it and tells, and nothing of the node is touched then.
        const CVUSharedPtr<CVUSceneNodeProxy> life(m_pSceneNodeProxy);
        // Focus leaving for a place outside means that the descendants lost it; focus leaving for
        // another descendant is ignored here, because the matching focus-in reports it as a change
        // within.
        if (event->GetType() == VU_FOCUS_OUT)
        {
            if (!inside)
            {
                DescendantsLostFocus();
                if (life->m_pNode == nullptr)
                {
                    return true;
                }
                FocusLostInDescendants();
                OnFocusLostInDescendants();
            }
        }
        else if (inside)
        {
            // Focus came from one descendant to another, so it was neither gained nor lost as a
            // whole.
            FocusChangedInDescendants();
            OnFocusChangedInDescendants();
        }
        else
        {
            DescendantsGainedFocus();
            if (life->m_pNode == nullptr)
            {
                return true;
            }
            FocusGainedInDescendants();
            OnFocusGainedInDescendants();
        }
    }
    // Placed after the work above, so the hit point and the focus hooks are handled even for
    // events that do not capture or bubble.
    if ((phase == VU_EVENT_PHASE_CAPTURE && !event->GetCaptures()) ||
        (phase == VU_EVENT_PHASE_BUBBLE && !event->GetBubbles()))
    {
        return false;
    }
    // While a capture root is set, the nodes above it do not dispatch the event. The top of the
    // tree, having no parent, is exempt.
    if (m_pSceneManager != nullptr && m_pParent != nullptr)
    {
        CVUSceneNode* captureRoot = m_pSceneManager->GetEventCaptureRootNode();
        if (captureRoot != nullptr && IsAncestorOf(captureRoot))
        {
            return false;
        }
    }
    return CVUEventTarget::ProcessEvent(dispatcher, event);
}

// Carries action events through the draw tree. For a pick it looks for the topmost mesh under the
// ray and makes that node the target; other action events are offered to the draw children and
// then to the node itself. The result says whether something took the event.
bool CVUSceneNode::BroadcastEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event == nullptr || !event->IsActionEvent())
    {
        return false;
    }
    CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
    // The camera an adjustment layer adds to its composition ("..._AL Camera")
    // draws the layers below it into an offscreen target that is shown again
    // in place: when it is the active camera, the ray passes as received. A
    // node whose active camera is another one (a root view keeps its screen
    // camera beside the adjustment layer's) converts the ray by that camera.
    const CVUAbstractCameraSceneNode* camera = static_cast<const CVUAbstractCameraSceneNode*>(FindActiveCamera());
    const bool passThrough = camera != nullptr && camera->GetName().Contains("_AL Camera");
    const bool picking = event->GetType() == VU_ACTION_PICK;
    // The clipping box is compared with the ray as received, before the node's own camera converts
    // it.
    if (picking && m_ClippingBox.IsValid() && !RayHitsPickableBox(m_ClippingBox, action->GetRay(), nullptr))
    {
        return false;
    }
    // A copy, since the conversion overwrites the ray in the event and the node's own mesh is
    // tested with the old one.
    const CVURay received = action->GetRay();
    glm::vec3 nearPoint = received.GetOrigin();
    glm::vec3 farPoint = received.GetOrigin() + received.GetUnit();
    if (!passThrough)
    {
        ConvertEventForCamera(*this, camera, action, nearPoint, farPoint);
    }
    if (picking)
    {
        if (!IsBoundingBoxHit(action->GetRay()) || m_pSceneManager == nullptr)
        {
            return false;
        }
        CVUSceneNode* captureRoot = m_pSceneManager->GetEventCaptureRootNode();
        // With a capture root set, a pick follows a single branch: the nodes above the root, to
        // get there, the root itself, and everything below it.
        if (captureRoot != nullptr && captureRoot != this && !IsAncestorOf(captureRoot) &&
            !captureRoot->IsAncestorOf(this))
        {
            return false;
        }
    }
    bool result = false;
    // From the last entry to the first, so what is drawn on top is asked first and can stop the
    // event before it reaches anything underneath.
    for (size_t i = m_vDrawChildren.size(); i > 0 && !event->GetStopPropagation(); --i)
    {
        if (m_vDrawChildren[i - 1]->BroadcastEvent(dispatcher, event))
        {
            result = true;
        }
        // The child may have converted the ray for its own camera. The next sibling needs this
        // node's ray again.
        action->SetRay(CVURay(nearPoint, farPoint));
    }
    if (event->GetStopPropagation())
    {
        return true;
    }
    if (picking)
    {
        // A node that is not interactive cannot become the target itself, but a result from its
        // draw children still counts.
        if ((GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE) != 0)
        {
            return result;
        }
        // The node's mesh is shown by the camera outside it, so the received ray applies; the
        // converted one is meant for its draw children.
        if (IsMeshHit(received))
        {
            // The target is set here and the event stopped, which ends the loops of all the
            // callers above.
            event->SetTarget(this);
            event->SetStopPropagation(true);
            return true;
        }
    }
    if (ProcessEvent(dispatcher, event))
    {
        result = true;
    }
    return result;
}

void CVUSceneNode::StartCaptureKeyboardEvents()
{
    // Without a scene manager the capture calls do nothing and do not report it.
    if (m_pSceneManager != nullptr)
    {
        m_pSceneManager->SetKeyboardCaptureNode(this);
    }
}

void CVUSceneNode::StopCaptureKeyboardEvents()
{
    // Passes null without checking that this node is the one capturing, so a call from another
    // node ends the capture as well. The trackpad and pointer versions work alike.
    if (m_pSceneManager != nullptr)
    {
        m_pSceneManager->SetKeyboardCaptureNode(nullptr);
    }
}

void CVUSceneNode::StartCaptureTrackpadEvents()
{
    if (m_pSceneManager != nullptr)
    {
        m_pSceneManager->SetTrackpadCaptureNode(this);
    }
}

void CVUSceneNode::StopCaptureTrackpadEvents()
{
    if (m_pSceneManager != nullptr)
    {
        m_pSceneManager->SetTrackpadCaptureNode(nullptr);
    }
}

void CVUSceneNode::StartCapturePointerEvents(unsigned char pointerId)
{
    if (m_pSceneManager != nullptr)
    {
        // Pointer capture is kept by pointer ID, so the ID given here has to be given again to end
        // it.
        m_pSceneManager->SetPointerCaptureNode(this, pointerId);
    }
}

void CVUSceneNode::StopCapturePointerEvents(unsigned char pointerId)
{
    if (m_pSceneManager != nullptr)
    {
        m_pSceneManager->SetPointerCaptureNode(nullptr, pointerId);
    }
}

void CVUSceneNode::ShowPointerDebugNode(CVUActionEvent* event)
{
    PointerDebugNode::Show(this, event);
}

CVUSceneNode* CVUSceneNode::GetViewWithFocus() const
{
    if (m_pSceneManager == nullptr)
    {
        return nullptr;
    }
    CVUSceneNode* focused = m_pSceneManager->GetViewWithFocus();
    // Returns the focused node only when it is this one or lies below it. With nothing in focus
    // both tests fail and the result is null.
    return (focused == this || IsAncestorOf(focused)) ? focused : nullptr;
}
