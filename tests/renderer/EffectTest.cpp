// Effects: pass targets and materials, owners, uniforms and tracks, under the
// null back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "renderer/VuRendererPriv.h"
#include "animation/VuTimelineTrack.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "framework/VuFramework.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuShaderFactory.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Checks how an effect chains its passes and how it borrows and gives back the owner node's
// material and mesh, without drawing anything. The fixture registers two small programs by name,
// and Config refers to those names when it builds a configuration. A test creates an owner with
// Node, hands it to SetEffect and then compares the identity of targets, textures and materials.
// Detaching with SetEffectOwner(nullptr) puts the owner back as it was, and the nodes are deleted
// before the engine goes.
class Effect : public testing::Test
{
protected:
    Effect() : m_engine(true, CVUTestEngine::VU_BACK_END_NULL)
    {
        // The names must match those in Config, and m_programs keeps this order, so index 1 is
        // TestPassB.
        for (const char* name : {"TestPassA", "TestPassB"})
        {
            // Empty shaders are enough, because the null back end draws nothing.
            CVUSharedPtr<CVUAssetShaderProgram> program =
                CVUShaderFactory::CreateAssetFromSource("void main() {}", "void main() {}");
            m_engine.GetFramework()->GetAssetManager()->AddAsset(program);
            program->SetName(name);
            m_programs.push_back(program);
        }
    }

    // The nodes are deleted in the body, which runs before the members are destroyed, so the
    // engine and the programs still exist at that point.
    ~Effect() override
    {
        for (CVUSceneNode* node : m_nodes)
            delete node;
    }

    // Creates a node that the fixture owns; tests must not delete it. It gets a mesh and a
    // material of its own, so a test can tell the owner's objects from those the effect puts in
    // their place.
    template <class T = CVUSceneNode>
    T* Node()
    {
        T* node = new T();
        node->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
        node->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
        m_nodes.push_back(node);
        return node;
    }

    // Builds a 16 x 8 configuration with the given number of passes and two uniforms. Zero passes
    // give an empty list of program names, which the refusal test relies on.
    static CVUEffect::EFFECT_CONFIG Config(VU_UINT32 passes)
    {
        CVUEffect::EFFECT_CONFIG config;
        config.m_uPassCount = passes;
        config.m_uWidth = 16;
        config.m_uHeight = 8;
        config.m_uReferenceWidth = 16;
        config.m_uReferenceHeight = 8;
        // Even passes use TestPassA and odd ones TestPassB, so with two passes the last one runs
        // TestPassB.
        for (VU_UINT32 i = 0; i < passes; ++i)
            config.m_programNames.push_back(i % 2 == 0 ? "TestPassA" : "TestPassB");
        EffectUniform blur;
        blur.m_id = CVUUniformBufferId::Generate("Blurriness");
        // This is the name a timeline track must carry to drive the uniform; the id above is
        // generated from the shader's own name for it.
        blur.m_name = "Fast Blur_Blurriness";
        blur.m_eType = IVUUniformBufferObject::VU_UNIFORM_FLOAT;
        // The starting value of uniform 0, which the track test compares against.
        blur.m_value = CVUVariant(1.0f);
        config.m_uniforms.push_back(blur);
        EffectUniform tint;
        tint.m_id = CVUUniformBufferId::Generate("TintBlack");
        tint.m_name = "Tint_Map Black To";
        tint.m_eType = IVUUniformBufferObject::VU_UNIFORM_VEC3;
        tint.m_value = CVUVariant(0.0f, 0.0f, 0.0f);
        config.m_uniforms.push_back(tint);
        return config;
    }

    // Returns a bare pointer that holds no reference. It serves to compare identities while the
    // material is alive, and is null if the slot is empty.
    static const CVUAssetTextureBase* SlotZero(const CVUSharedPtr<CVUMaterial>& material)
    {
        return material->GetTexture(0).Get();
    }

    // Works for targets that have a framebuffer asset, such as those the effect creates between
    // passes; the result is not checked for null on the way.
    static const CVUAssetTextureBase* ColourOf(const CVUSharedPtr<CVURenderTarget>& target)
    {
        return target->GetFramebufferAsset()->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR).Get();
    }

    // Declared first and therefore destroyed last, after the programs that were registered with
    // it.
    CVUTestEngine m_engine;
    std::vector<CVUSharedPtr<CVUAssetShaderProgram> > m_programs;
    std::vector<CVUSceneNode*> m_nodes;
};
}  // namespace

TEST_F(Effect, EachPassSamplesThePreviousTargetAndTheOwnerDrawsWithTheLast)
{
    CVUSceneNode* owner = Node();
    // A target of the owner's own, so that the end of the chain can be recognised by its address.
    CVUSharedPtr<CVURenderTarget> ownTarget(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 64, 64)));
    owner->SetRenderTarget(ownTarget);
    CVUSharedPtr<CVUMaterial> before = owner->GetMaterial(0);
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(owner, Config(2)));

    CVUSharedPtr<CVURenderTarget> t0 = effect->GetRenderTarget(0);
    CVUSharedPtr<CVURenderTarget> t1 = effect->GetRenderTarget(1);
    ASSERT_NE(nullptr, t0.Get());
    ASSERT_NE(nullptr, t1.Get());
    EXPECT_NE(t0.Get(), t1.Get());
    // With two passes, index 2 stands for the place where the last pass ends up, the owner's own
    // target, while 0 and 1 are the effect's.
    EXPECT_EQ(ownTarget.Get(), effect->GetRenderTarget(2).Get());
    EXPECT_EQ(CVUColor::Transparent.GetColorVector(), t0->GetClearColor().GetColorVector());
    EXPECT_TRUE(t1->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR));

    // The chain runs like this: the owner's former material draws into t0, material 1 samples t0
    // and draws into t1, and material 2 samples t1 and draws into the owner's target.
    EXPECT_EQ(before.Get(), effect->GetMaterial(0).Get());
    EXPECT_EQ(ColourOf(t0), SlotZero(effect->GetMaterial(1)));
    EXPECT_EQ(ColourOf(t1), SlotZero(effect->GetMaterial(2)));
    // Two passes have the materials 0 to 2; the index after them gives null.
    EXPECT_EQ(nullptr, effect->GetMaterial(3).Get());
    // The owner itself performs the last pass, so its material has been exchanged for that of the
    // effect.
    EXPECT_EQ(effect->GetMaterial(2).Get(), owner->GetMaterial(0).Get());
    EXPECT_EQ(m_programs[1].Get(), effect->GetMaterial(2)->GetShaderProgram().Get());
    EXPECT_EQ(1u, owner->GetEffectCount());
    // Detaching must return the material taken at SetEffect and take the effect off the owner's
    // list.
    effect->SetEffectOwner(nullptr);
    EXPECT_EQ(before.Get(), owner->GetMaterial(0).Get());
    EXPECT_EQ(0u, owner->GetEffectCount());
}

TEST_F(Effect, AnAdjustmentLayerGetsNoFirstTargetAndNamedFramebuffers)
{
    CVUAdjustmentLayerSceneNode* layer = Node<CVUAdjustmentLayerSceneNode>();
    layer->SetName("Adjust");
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(layer, Config(2)));
    EXPECT_EQ(nullptr, effect->GetRenderTarget(0).Get());
    // Follows from the missing first target: there is no texture yet that material 1 could sample.
    EXPECT_EQ(nullptr, SlotZero(effect->GetMaterial(1)));
    ASSERT_NE(nullptr, effect->GetRenderTarget(1).Get());
    EXPECT_EQ(CVUString("Adjust"), effect->GetRenderTarget(1)->GetFramebufferAsset()->GetName());
    effect->SetEffectOwner(nullptr);
}

TEST_F(Effect, AConfigurationWithoutPassesIsRefused)
{
    CVUSceneNode* owner = Node();
    CVUSharedPtr<CVUMaterial> material = owner->GetMaterial(0);
    CVUSharedPtr<CVUMesh> mesh = owner->GetMesh();
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    CVUTestLogCapture log;
    // The refusal must come before the owner is touched: one error is logged, and the node keeps
    // its material and mesh and lists no effect.
    EXPECT_FALSE(effect->SetEffect(owner, Config(0)));
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
    EXPECT_EQ(material.Get(), owner->GetMaterial(0).Get());
    EXPECT_EQ(mesh.Get(), owner->GetMesh().Get());
    EXPECT_EQ(0u, owner->GetEffectCount());
    // Enable without an owner does nothing.
    effect->Enable(false);
    EXPECT_TRUE(effect->IsEnabled());
}

TEST_F(Effect, UniformsFollowTheirTrackAndIgnoreChangesWithinEpsilon)
{
    CVUSceneNode* owner = Node();
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(owner, Config(2)));
    // The ids 7 and 8 are what SetUniformValue is called with below; the link to a uniform is made
    // through the track's name when it is connected.
    CVUTimelineTrack blur(7, CVUTimelineTrack::ATTRIBUTE_INVALID, "x");
    blur.SetName("Fast Blur_Blurriness");
    CVUTimelineTrack other(8, CVUTimelineTrack::ATTRIBUTE_INVALID, "x");
    other.SetName("Something Else");
    effect->ConnectTimelineTrack(&blur);
    effect->ConnectTimelineTrack(&other);

    // Clears the effect's flag and the owner's dirty flag, which attaching may have set, so the
    // checks below see just what SetUniformValue does.
    effect->SetNeedsUpdate(false);
    owner->ClearDirtyFlag();
    const VU_UINT32 dirty = owner->GetLiveDirtyFlag();
    effect->SetUniformValue(7, CVUVariant(1.0f + 1e-8f));
    EXPECT_FALSE(effect->GetNeedsUpdate());
    EXPECT_EQ(dirty, owner->GetLiveDirtyFlag());
    EXPECT_FLOAT_EQ(1.0f + 1e-8f, effect->GetUniformValue(0)->GetAsFloat());

    // Track 8 has a name that matches no uniform, so its value of 3 must reach neither the uniform
    // nor the update flag.
    effect->SetUniformValue(8, CVUVariant(3.0f));
    EXPECT_FALSE(effect->GetNeedsUpdate());
    EXPECT_FLOAT_EQ(1.0f, effect->GetUniformValue(0)->GetAsFloat());

    effect->SetUniformValue(7, CVUVariant(0.4f));
    EXPECT_TRUE(effect->GetNeedsUpdate());
    EXPECT_FLOAT_EQ(0.4f, effect->GetUniformValue(0)->GetAsFloat());
    // Tests the one bit, so other dirty flags on the owner don't matter.
    EXPECT_NE(0u, owner->GetLiveDirtyFlag() & CVUSceneNode::DIRTY_SHADER_UNIFORMS);
    effect->SetEffectOwner(nullptr);
}

TEST_F(Effect, OwnersEnablingAndTextLayers)
{
    CVUSceneNode* first = Node();
    CVUSceneNode* second = Node();
    CVUSharedPtr<CVUMaterial> firstMaterial = first->GetMaterial(0);
    CVUSharedPtr<CVUMesh> firstMesh = first->GetMesh();
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    CVUEffect::EFFECT_CONFIG config = Config(2);
    config.m_bIsTextLayer = true;
    // The node that becomes the second owner has a mesh moved by (5, 7); the transform checked
    // later has to undo that move.
    second->GetMesh()->SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 7.0f, 0.0f)));
    ASSERT_TRUE(effect->SetEffect(first, config));
    CVUSharedPtr<CVUMaterial> last = effect->GetMaterial(2);

    // Moving the effect straight to another node must first give the old owner its material and
    // mesh back, then install the same last material on the new one.
    effect->SetEffectOwner(second);
    EXPECT_EQ(firstMaterial.Get(), first->GetMaterial(0).Get());
    EXPECT_EQ(firstMesh.Get(), first->GetMesh().Get());
    EXPECT_EQ(0u, first->GetEffectCount());
    EXPECT_EQ(1u, second->GetEffectCount());
    EXPECT_EQ(last.Get(), second->GetMaterial(0).Get());
    // glm stores matrices by columns, so index 3 is the translation. For a text layer it is the
    // inverse of the mesh's move: (5, 7) becomes (-5, -7).
    EXPECT_EQ(glm::vec4(-5.0f, -7.0f, 0.0f, 1.0f), effect->GetTransform()[3]);

    // Enabling an effect that is already enabled must change nothing.
    effect->Enable(true);
    EXPECT_EQ(last.Get(), second->GetMaterial(0).Get());
    effect->Enable(false);
    EXPECT_NE(last.Get(), second->GetMaterial(0).Get());
    // A disabled effect stays attached and counted; just the owner's material is exchanged, so
    // enabling it again can bring the last material back.
    EXPECT_EQ(1u, second->GetEffectCount());
    effect->Enable(true);
    EXPECT_EQ(last.Get(), second->GetMaterial(0).Get());
    effect->SetEffectOwner(nullptr);
}

TEST_F(Effect, ANodeWithoutAMeshDrawsTheEffectQuad)
{
    CVUSceneNode* owner = Node();
    // Takes away the mesh that Node had set, so the effect has to supply one.
    owner->SetMesh(CVUSharedPtr<CVUMesh>());
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(owner, Config(1)));
    ASSERT_NE(nullptr, effect->GetMesh().Get());
    EXPECT_EQ(effect->GetMesh().Get(), owner->GetMesh().Get());
    effect->SetEffectOwner(nullptr);
    // The quad was on loan: after detaching, the node has no mesh again, as before.
    EXPECT_EQ(nullptr, owner->GetMesh().Get());
}

TEST_F(Effect, ResettingTheSizeRebuildsTheTargetsAndFitsTheCamera)
{
    CVUSceneNode* owner = Node();
    CVUEffect::EFFECT_CONFIG config = Config(2);
    CVUOrthographicCameraSceneNode* camera = new CVUOrthographicCameraSceneNode();
    // The camera is not added to m_nodes, since the fixture would then delete it a second time.
    config.m_pCamera = camera;
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(owner, config));
    // Holding this reference keeps the old target alive, so the new one can't be given the same
    // address and the comparison of pointers below is sound.
    CVUSharedPtr<CVURenderTarget> before = effect->GetRenderTarget(0);
    effect->ResetEffectSize(20, 10);
    EXPECT_EQ(20u, effect->GetConfig().m_uWidth);
    EXPECT_EQ(10u, effect->GetConfig().m_uHeight);
    // The camera must follow the new size, with its right edge at the width and its bottom edge at
    // the height.
    EXPECT_FLOAT_EQ(20.0f, camera->GetRight());
    EXPECT_FLOAT_EQ(10.0f, camera->GetBottom());
    CVUSharedPtr<CVURenderTarget> first = effect->GetRenderTarget(0);
    ASSERT_NE(nullptr, first.Get());
    EXPECT_NE(before.Get(), first.Get());
    // The first target takes the owner's own drawing and has a depth buffer; the one after it
    // receives a pass and has colour alone.
    EXPECT_EQ(CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH, first->GetTargetType());
    EXPECT_EQ(CVURenderTarget::VU_RENDER_TARGET_COLOR, effect->GetRenderTarget(1)->GetTargetType());
    EXPECT_EQ(20, first->GetViewport().GetWidth());
    // The materials must be connected again as well, or the last pass would go on sampling the
    // texture of a replaced target.
    EXPECT_EQ(ColourOf(effect->GetRenderTarget(1)), SlotZero(effect->GetMaterial(2)));
    // The camera SetEffect took is the effect's to delete.
    effect->SetEffectOwner(nullptr);
}
