/*
 * Checks how a scene node holds its materials, mesh, effects, masks and clipping, and which dirty
 * bits each change leaves behind. A typical test calls Update(false) to bring the flags back to
 * zero, makes one change and then reads GetDirtyFlag. The fixture picks the null renderer before
 * the test body runs and deletes the render system after it, so a test that needs uniform buffers
 * has to create the system itself. The last test uses a recording subclass to show that timeline
 * values arrive both directly and through the node's proxy.
 */
#include <gtest/gtest.h>

#include "renderer/VuRendererPriv.h"
#include "animation/VuVariant.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuUniformBufferId.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A mask that reports its own deletion.
class CVUWatchedMask : public CVUMask
{
public:
    // The bool must outlive the mask, because the destructor writes through this pointer.
    explicit CVUWatchedMask(bool* deleted) : m_pDeleted(deleted) {}
    ~CVUWatchedMask() override { *m_pDeleted = true; }

private:
    bool* m_pDeleted;
};

// Selects the null back end and makes sure no render system outlives a test.
class SceneNodeRenderState : public testing::Test
{
protected:
    SceneNodeRenderState() { CVURendererPriv::SetUseNullRenderer(true); }
    // Runs after the locals of the test body are gone, so nodes are torn down while the system
    // still exists. PeekInstance gives null when no system was made, and deleting null does
    // nothing.
    ~SceneNodeRenderState() override { delete CVURenderSystem::PeekInstance(); }

    float Alpha(const CVUSceneNode& node)
    {
        // The downcast holds only because the constructor selected the null back end. The result
        // -1 lies outside the opacities used here, so a missing buffer cannot pass for a real
        // alpha of 0.
        const CVUNullSoftwareUniformBuffer* buffer =
            static_cast<const CVUNullSoftwareUniformBuffer*>(node.GetShaderUniforms().Get());
        return buffer != nullptr ? buffer->GetFloat(CVUUniformBufferId::s_VuAlphaID, -1.0f) : -1.0f;
    }
};
}  // namespace

TEST_F(SceneNodeRenderState, MaterialSlotsGrowWithEmptyGaps)
{
    CVUSceneNode node;
    node.Update(false);
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    // Slot 2 on an empty list makes the count 2 + 1 = 3 with null in slots 0 and 1. Reading slot
    // 3, one past the end, also gives null.
    node.SetMaterial(material, 2);
    EXPECT_EQ(3u, node.GetMaterialCount());
    EXPECT_TRUE(node.GetMaterial(0).IsNull());
    EXPECT_TRUE(node.GetMaterial(1).IsNull());
    EXPECT_EQ(material.Get(), node.GetMaterial(2).Get());
    EXPECT_TRUE(node.GetMaterial(3).IsNull());
    // A material change sets bit 0x001 alone, none of the 0x070 bits that mesh and clipping
    // changes set.
    EXPECT_EQ(0x001u, node.GetDirtyFlag());

    // A wild slot number is refused instead of growing the list without bound.
    node.Update(false);
    CVUTestLogCapture log;
    // The refused call must leave both the count and the flags as they were. In 32 bits this slot
    // plus one wraps to 0, so a size computed that way would not reveal the bad value.
    node.SetMaterial(material, 0xFFFFFFFFu);
    EXPECT_EQ(3u, node.GetMaterialCount());
    EXPECT_EQ(0u, node.GetDirtyFlag());
    EXPECT_EQ((std::vector<std::string>{"Material slot 4294967295 is out of range (at most 1024 slots)"}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
}

TEST_F(SceneNodeRenderState, SettingAnEmptyMeshStillMarksIt)
{
    CVUSceneNode node;
    node.SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    // Clears the marks left by the first mesh, so the 0x070 below can come only from replacing it
    // with null.
    node.Update(false);
    node.SetMesh(CVUSharedPtr<CVUMesh>());
    EXPECT_TRUE(node.GetMesh().IsNull());
    EXPECT_EQ(0x070u, node.GetDirtyFlag());
}

TEST_F(SceneNodeRenderState, EffectsKeepOneEntryAndSwitchToLocalSpace)
{
    CVUSceneNode parent;
    CVUSceneNode* node = new CVUSceneNode();
    parent.AddChild(node);
    parent.SetPosition(100.0f, 0.0f, 0.0f);
    node->SetPosition(5.0f, 0.0f, 0.0f);

    // A null effect is ignored: the node still adds its parent's offset, 100 + 5 = 105.
    node->AddEffect(CVUSharedPtr<CVUEffect>());
    EXPECT_FALSE(node->GetUseLocalTransformAndAlpha());
    EXPECT_FLOAT_EQ(105.0f, node->GetWorldTransform()[3][0]);

    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    node->AddEffect(effect);
    // Adding the same effect again leaves one entry, so the single removal below empties the list.
    node->AddEffect(effect);
    EXPECT_EQ(1u, node->GetEffectCount());
    EXPECT_TRUE(node->GetUseLocalTransformAndAlpha());
    node->RemoveEffect(effect);
    EXPECT_EQ(0u, node->GetEffectCount());
    // The world matrix was last read as 105, so it is marked by hand to have the next read work it
    // out again. It then equals the local matrix although the effect is gone: removing the last
    // effect does not bring the parent's transform back.
    node->SetDirtyFlag(CVUSceneNode::DIRTY_WORLD_TRANSFORM);
    EXPECT_EQ(node->GetLocalTransform(), node->GetWorldTransform());
}

TEST_F(SceneNodeRenderState, EffectOwnerAddsItselfAndTheUpdateFlagsTheFirstEffect)
{
    CVUSceneNode node;
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    // Setting the owner is enough to enter the effect in the node's list, and setting a null owner
    // below takes it out again.
    effect->SetEffectOwner(&node);
    ASSERT_EQ(1u, node.GetEffectCount());
    // Cleared by hand so that a true value after the update proves that the node's update set it.
    effect->SetNeedsUpdate(false);
    node.Update(false);
    EXPECT_TRUE(effect->GetNeedsUpdate());
    effect->SetEffectOwner(nullptr);
    EXPECT_EQ(0u, node.GetEffectCount());
}

TEST_F(SceneNodeRenderState, ClippingMarksOnlyOnChange)
{
    CVUSceneNode node;
    node.Update(false);
    // Clipping is off from the start, so this is no change and must mark nothing.
    node.SetClippingOff();
    EXPECT_EQ(0u, node.GetDirtyFlag());
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(10.0f));
    // A new box has no visible result while clipping is off, so the marks come only when clipping
    // is switched on.
    node.SetClippingBox(box);
    EXPECT_EQ(0u, node.GetDirtyFlag());
    node.SetClippingOn();
    EXPECT_EQ(0x070u, node.GetDirtyFlag());
    node.Update(false);
    node.SetClippingOn();
    EXPECT_EQ(0u, node.GetDirtyFlag());
    EXPECT_TRUE(node.GetClipping());
}

TEST_F(SceneNodeRenderState, MasksAreOwnedUntilRemovedAndFollowTheWorldMatrix)
{
    bool kept = false;
    bool owned = false;
    // Created outside the inner block because it has to survive the node. The node deletes the
    // masks it still holds, while RemoveMask hands ownership back to the caller.
    CVUWatchedMask* returned = new CVUWatchedMask(&kept);
    {
        CVUSceneNode node;
        CVUWatchedMask* mask = new CVUWatchedMask(&owned);
        node.AddMask(mask);
        // The repeated mask and the null are both ignored, so four calls give two entries, at
        // indices 0 and 1, and index 2 reads as null.
        node.AddMask(mask);
        node.AddMask(nullptr);
        node.AddMask(returned);
        EXPECT_EQ(2u, node.GetMaskCount());
        node.SetPosition(7.0f, 0.0f, 0.0f);
        // Column 3, row 0 of a glm matrix is the x translation, so the mask picked up a move made
        // after it was added.
        EXPECT_FLOAT_EQ(7.0f, node.GetMask(0u)->GetModelMatrix()[3][0]);
        EXPECT_EQ(nullptr, node.GetMask(2u));
        node.RemoveMask(returned);
        EXPECT_EQ(1u, node.GetMaskCount());
    }
    EXPECT_TRUE(owned);
    EXPECT_FALSE(kept);
    delete returned;
    EXPECT_TRUE(kept);
}

TEST_F(SceneNodeRenderState, AlphaUniformCarriesCompositeOrLocalOpacity)
{
    // GetInstance creates the render system. Without one the update makes no uniform buffer, and
    // Alpha would return -1.
    CVURenderSystem::GetInstance();
    CVUSceneNode parent;
    CVUSceneNode* node = new CVUSceneNode();
    parent.AddChild(node);
    parent.SetOpacity(0.5f);
    parent.Update(false);
    // The child's own opacity is 1, so its composite is 0.5 * 1 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, Alpha(*node));
    EXPECT_FLOAT_EQ(0.5f, Alpha(parent));

    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    node->AddEffect(effect);
    // The effect has switched the node to local opacity, and the mark makes the update write the
    // uniform again. It then holds the node's own 1.0 instead of the composite 0.5.
    node->SetDirtyFlag(CVUSceneNode::DIRTY_SHADER_UNIFORMS);
    parent.Update(false);
    EXPECT_FLOAT_EQ(1.0f, Alpha(*node));
}

TEST_F(SceneNodeRenderState, WithoutARenderSystemNoBufferIsMadeAndNoneIsCreated)
{
    ASSERT_EQ(nullptr, CVURenderSystem::PeekInstance());
    {
        CVUSceneNode node;
        CVUSceneNode* child = new CVUSceneNode();
        node.AddChild(child);
        // The child gets a mesh, a material, a mask and an effect, so that the update and the
        // teardown pass through each of them with no render system present.
        child->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
        child->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
        child->AddMask(new CVUMask());
        CVUSharedPtr<CVUEffect> effect(new CVUEffect());
        effect->SetEffectOwner(child);
        node.Update(true);
        EXPECT_TRUE(node.GetShaderUniforms().IsNull());
        EXPECT_TRUE(child->GetShaderUniforms().IsNull());
    }
    // Neither the update nor the teardown made one.
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
}

namespace
{
// Records the custom timeline values it receives.
class CVUTimelineValueNode : public CVUSceneNode
{
public:
    // Entry i of ids belongs to entry i of values. Values are stored as floats, so the integer
    // variant 3 sent below is recorded as 3.0.
    void SetCustomTimelineValue(unsigned int id, const CVUVariant& value) override
    {
        ids.push_back(id);
        values.push_back(value.GetAsFloat());
    }

    std::vector<unsigned int> ids;
    std::vector<float> values;
};
}  // namespace

TEST_F(SceneNodeRenderState, TimelineValuesReachTheNodeThroughItsProxy)
{
    CVUTimelineValueNode node;
    node.SetInternalCustomTimelineValue(7, CVUVariant(0.5f));
    CVUSharedPtr<CVUSceneNodeProxy> proxy = node.GetSceneNodeProxy();
    // The proxy forwards to the same internal setter, which ends in the override above, so both
    // calls land in one list in call order.
    proxy->SetInternalCustomTimelineValue(9, CVUVariant(3));
    EXPECT_EQ((std::vector<unsigned int>{7, 9}), node.ids);
    EXPECT_EQ((std::vector<float>{0.5f, 3.0f}), node.values);
    EXPECT_EQ(0u, node.GetEffectCount());
}
