#include <gtest/gtest.h>

#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "renderer/VuUniformBufferId.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "support/VuTestEngine.h"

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

    EXPECT_FLOAT_EQ(0.8f, layer->GetCompositeOpacity());
    EXPECT_FLOAT_EQ(0.8f, child->GetCompositeOpacity());
    layer->SetShaderUniforms();
    const CVUNullSoftwareUniformBuffer* uniforms =
        dynamic_cast<const CVUNullSoftwareUniformBuffer*>(layer->GetShaderUniforms().Get());
    ASSERT_NE(nullptr, uniforms);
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
    EXPECT_EQ(layerA, layer->GetNodeFromChildren(501));
    EXPECT_EQ(nullptr, layer->GetNodeFromChildren(502));

    CVUAdjustmentLayerSceneNode orphan;
    EXPECT_EQ(nullptr, orphan.GetNodeFromChildren(501));
}
