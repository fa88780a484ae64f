/*
 * Checks an adjustment layer node in small hand-built trees: how opacity is split between the
 * layer and its children, how far its ID search reaches, and which part of a picture its first
 * effect pass samples. The rectangle test sets the layer up with PrepareAdjustmentLayer, changes
 * its transform and then updates from the parent, because the new texture matrix is read after
 * that update. Where a test needs an engine, it creates it before the nodes, so the engine is
 * destroyed after them.
 */
#include <gtest/gtest.h>

#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "renderer/VuUniformBufferId.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "support/VuTestEngine.h"

#include "AdjustmentLayerSetUp.h"

TEST(AdjustmentLayer, OwnOpacityWeighsOnlyItsOwnDrawing)
{
    CVUTestEngine engine(false);
    CVUSceneNode root;
    root.SetOpacity(0.8f);
    CVUAdjustmentLayerSceneNode* layer = new CVUAdjustmentLayerSceneNode();
    layer->SetOpacity(0.5f);
    root.AddChild(layer);
    CVUSceneNode* child = new CVUSceneNode();
    layer->AddChild(child);

    // The layer reports 0.8 and not 0.8 * 0.5 = 0.4: its own opacity stays out of the composite
    // value, so the child does not inherit it either.
    EXPECT_FLOAT_EQ(0.8f, layer->GetCompositeOpacity());
    EXPECT_FLOAT_EQ(0.8f, child->GetCompositeOpacity());
    layer->SetShaderUniforms();
    const CVUNullSoftwareUniformBuffer* uniforms =
        dynamic_cast<const CVUNullSoftwareUniformBuffer*>(layer->GetShaderUniforms().Get());
    ASSERT_NE(nullptr, uniforms);
    // The layer's own 0.5 turns up here instead, as the alpha given to its shader.
    EXPECT_FLOAT_EQ(0.5f, uniforms->GetFloat(CVUUniformBufferId::s_VuAlphaID, -1.0f));

    root.SetOpacity(0.4f);
    EXPECT_FLOAT_EQ(0.4f, child->GetCompositeOpacity());
    EXPECT_NE(0u, layer->GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
}

TEST(AdjustmentLayer, IdSearchReachesSiblingLayersButNotBelowThem)
{
    CVUSceneNode composition;
    CVUSceneNode* group = new CVUSceneNode();
    CVUSceneNode* sibling = new CVUSceneNode();
    composition.AddChild(group);
    composition.AddChild(sibling);
    CVUAdjustmentLayerSceneNode* layer = new CVUAdjustmentLayerSceneNode();
    group->AddChild(layer);
    CVUSceneNode* layerA = new CVUSceneNode();
    layerA->SetID(501);
    sibling->AddChild(layerA);
    CVUSceneNode* deep = new CVUSceneNode();
    deep->SetID(502);
    layerA->AddChild(deep);
    CVUSceneNode* own = new CVUSceneNode();
    own->SetID(503);
    layer->AddChild(own);

    EXPECT_EQ(own, layer->GetNodeFromChildren(503));
    // layerA is a grandchild of composition, just as the layer is, and is found; deep sits one
    // level lower and is not.
    EXPECT_EQ(layerA, layer->GetNodeFromChildren(501));
    EXPECT_EQ(nullptr, layer->GetNodeFromChildren(502));

    CVUAdjustmentLayerSceneNode orphan;
    EXPECT_EQ(nullptr, orphan.GetNodeFromChildren(501));
}

TEST(AdjustmentLayer, FirstPassLooksAtTheLayersRectangleInThePicture)
{
    struct Case
    {
        glm::vec3 position;
        glm::vec3 anchor;
        float scale;
        // Scale and offset as fractions of the picture, with y counted from the bottom. Second
        // case: the left edge is 300 - 100 * 2 = 100, so 100 / 1000 = 0.1; the width is 200 * 2 /
        // 1000 = 0.4; the top is 200 - 50 * 2 = 100 and the bottom 100 + 200 = 300, so the y
        // offset is 1 - 300 / 500 = 0.4.
        glm::vec4 expected;  // [0][0], [1][1], [2][0], [2][1]
    };
    // A 200 x 100 effect over a 1000 x 500 picture.
    const Case cases[] = {
        {{100, 50, 0}, {0, 0, 0}, 1.0f, {0.2f, 0.2f, 0.1f, 0.7f}},
        {{300, 200, 0}, {100, 50, 0}, 2.0f, {0.4f, 0.4f, 0.1f, 0.4f}},
    };
    CVUTestEngine engine;
    for (const Case& c : cases)
    {
        CVUSceneNode parent;
        parent.SetPosition(500.0f, 500.0f, 0.0f);
        CVUAdjustmentLayerSceneNode* layer = new CVUAdjustmentLayerSceneNode();
        parent.AddChild(layer);
        const CVUSharedPtr<CVUAssetTexture> picture =
            PrepareAdjustmentLayer(layer, 200, 100, CVUViewport(0, 0, 1000, 500));
        const CVUSharedPtr<CVUEffect> effect = layer->GetEffect(0);
        // Cleared first, so that finding the flag set after the update shows that the update
        // raised it.
        effect->SetNeedsUpdate(false);
        layer->SetPosition(c.position);
        layer->SetAnchorPoint(c.anchor);
        layer->SetScale(c.scale, c.scale, 1.0f);
        parent.Update(false);

        const CVUSharedPtr<CVUMaterial> pass = effect->GetMaterial(1);
        EXPECT_EQ(picture.Get(), pass->GetTexture(0).Get());
        const glm::mat3& m = pass->GetTextureMatrix(0);
        EXPECT_FLOAT_EQ(c.expected.x, m[0][0]);
        EXPECT_FLOAT_EQ(c.expected.y, m[1][1]);
        EXPECT_FLOAT_EQ(c.expected.z, m[2][0]);
        EXPECT_FLOAT_EQ(c.expected.w, m[2][1]);
        EXPECT_FLOAT_EQ(1.0f, m[2][2]);
        EXPECT_FLOAT_EQ(0.0f, m[0][1]);
        EXPECT_TRUE(effect->GetNeedsUpdate());

        // Only the layer's own transform counts: moving the parent re-renders
        // but leaves the rectangle.
        effect->SetNeedsUpdate(false);
        parent.SetPosition(0.0f, 0.0f, 0.0f);
        parent.Update(false);
        EXPECT_TRUE(effect->GetNeedsUpdate());
        EXPECT_EQ(m, pass->GetTextureMatrix(0));
        // Cuts the effect's link to its owner while the layer still exists, before the locals of
        // this round are destroyed.
        effect->SetEffectOwner(nullptr);
    }
}

TEST(AdjustmentLayerDeathTest, NullViewportStops)
{
    // The threadsafe style runs the death test in a freshly started process instead of a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CVUAdjustmentLayerSceneNode layer;
            layer.PrepareAndSetViewport(nullptr);
        },
        "Assertion failed: pViewport cannot be NULL");
}

TEST(AdjustmentLayer, ALayerNeverSetUpMovesWithoutAimingAnything)
{
    // A layout's adjustment layer whose effects the importer does not know is
    // never given a picture; its transform updates still run.
    CVUTestEngine engine;
    CVUSceneNode parent;
    CVUAdjustmentLayerSceneNode* layer = new CVUAdjustmentLayerSceneNode();
    parent.AddChild(layer);
    layer->SetPosition(10.0f, 20.0f, 0.0f);
    parent.Update(false);
    // Column 3 of the matrix holds the translation, which equals the layer's position because the
    // parent is at the origin.
    EXPECT_EQ(glm::vec4(10.0f, 20.0f, 0.0f, 1.0f), layer->GetWorldTransform()[3]);
    EXPECT_EQ(0u, layer->GetEffectCount());
}
