/*
 * Builds draw lists from small node trees and compares them, as text, with the exact sequence of
 * actions expected. Tests create named nodes, combine targets, clipping, masks, cameras,
 * adjustment layers or effects on them, and pass the top node to Build. The sequence matters
 * because pushes and pops must nest: a target encloses clipping, which encloses the node's own
 * mesh and then its children. Several tests are about the single saved camera, which is pushed
 * when first needed and popped again before the list ends. No manager or Update is involved;
 * BuildDrawList is called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneDrawListText.h"
#include "renderer/VuRendererPriv.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"

namespace
{
typedef std::vector<std::string> Lines;

CVUSharedPtr<CVURenderTarget> Target()
{
    return CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 64, 64)));
}

// Returning T* keeps the concrete type, so a new adjustment layer can be named and assigned to a
// pointer of its own class in one expression.
template <class T>
T* Named(T* node, const char* name)
{
    node->SetName(name);
    return node;
}

// A node with a mesh and a material in slot 0.
CVUSceneNode* Drawable(const char* name)
{
    CVUSceneNode* node = Named(new CVUSceneNode(), name);
    node->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    node->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
    return node;
}

// BuildDrawList appends to the list it is given, so a fresh one per call keeps the result to this
// call's actions.
Lines Build(CVUSceneNode* node)
{
    std::vector<CVURenderAction> list;
    node->BuildDrawList(list);
    return DrawListText(list);
}

class SceneNodeDrawList : public testing::Test
{
protected:
    // The null renderer has to be selected before the tests create meshes, materials and targets.
    SceneNodeDrawList() { CVURendererPriv::SetUseNullRenderer(true); }
    ~SceneNodeDrawList() override { delete CVURenderSystem::PeekInstance(); }
};
}  // namespace

TEST_F(SceneNodeDrawList, TargetClippingMeshAndCameraChild)
{
    for (bool withTarget : {true, false})
    {
        SCOPED_TRACE(withTarget ? "with a render target" : "without a render target");
        CVUSceneNode* n = Drawable("N");
        if (withTarget)
        {
            n->SetRenderTarget(Target());
        }
        n->SetClippingOn();
        n->AddChild(Named(new CVUPerspectiveCameraSceneNode(), "C"));
        n->AddChild(Drawable("D"));
        Lines expected;
        if (withTarget)
        {
            expected.push_back("PUSH_TARGET N");
        }
        // N's own mesh comes before its children, and the camera saved for C is restored before
        // clipping ends. The target changes one line inside this block: the camera child is set
        // when N has a target and applied when it has none. That makes 13 lines with a target and
        // 11 without.
        const Lines middle = {"PUSH_CLIPPING N", "PUSH_BLEND_MODE N", "DRAW_NODE N",       "POP_BLEND_MODE -",
                              "PUSH_CAMERA -",   withTarget ? "SET_CAMERA C" : "APPLY_CAMERA C",
                              "PUSH_BLEND_MODE D", "DRAW_NODE D", "POP_BLEND_MODE -", "POP_CAMERA -",
                              "POP_CLIPPING N"};
        expected.insert(expected.end(), middle.begin(), middle.end());
        if (withTarget)
        {
            expected.push_back("POP_TARGET N");
        }
        EXPECT_EQ(expected, Build(n));
        delete n;
    }
}

TEST_F(SceneNodeDrawList, OpacityAtTheThresholdCullsTheWholeSubtree)
{
    struct Case
    {
        float opacity;
        Lines expected;
    };
    // An opacity of 0.03 already culls and 0.031 does not. The child's composite is the parent's
    // value times its own 1.0, so it falls on the same side as the parent.
    const Case cases[] = {
        {0.03f, {}},
        {0.031f, {"PUSH_BLEND_MODE P", "DRAW_NODE P", "POP_BLEND_MODE -", "PUSH_BLEND_MODE Q", "DRAW_NODE Q",
                  "POP_BLEND_MODE -"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        CVUSceneNode* parent = Drawable("P");
        parent->SetOpacity(c.opacity);
        CVUSceneNode* child = Drawable("Q");
        parent->AddChild(child);
        // The child is fully opaque in its own right; only the composite counts.
        EXPECT_EQ(1.0f, child->GetLocalOpacity());
        EXPECT_EQ(c.expected, Build(parent));
        delete parent;
    }
}

TEST_F(SceneNodeDrawList, HiddenNodeHidesItsVisibleDescendants)
{
    CVUSceneNode* parent = Drawable("P");
    // Q itself is never hidden, so the empty list shows that hiding P stops the walk before its
    // children.
    parent->AddChild(Drawable("Q"));
    parent->Hide();
    EXPECT_EQ(Lines(), Build(parent));
    delete parent;
}

TEST_F(SceneNodeDrawList, EmptySlotZeroKeepsOnlyTheBrackets)
{
    CVUSceneNode* n = Named(new CVUSceneNode(), "N");
    n->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    // The material sits in slot 1, so slot 0 is empty and N's DRAW_NODE is dropped. The target,
    // clipping and mask brackets are still emitted, which keeps the list balanced.
    n->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 1);
    n->SetRenderTarget(Target());
    n->SetClippingOn();
    n->AddMask(new CVUMask());
    const Lines expected = {"PUSH_TARGET N", "PUSH_CLIPPING N", "DRAW_MASKED_NODE N", "POP_MASK_BLEND_MODE N",
                            "POP_CLIPPING N", "POP_TARGET N"};
    EXPECT_EQ(expected, Build(n));
    delete n;
}

TEST_F(SceneNodeDrawList, MaskedNodeDrawsWithoutABlendPair)
{
    CVUSceneNode* n = Drawable("N");
    n->AddMask(new CVUMask());
    n->AddChild(Drawable("D"));
    // The mask pair takes the place of the blend pair around N's own draw and stays open until the
    // children are done. D, which has no mask, still gets its usual blend pair.
    const Lines expected = {"DRAW_MASKED_NODE N", "DRAW_NODE N",      "PUSH_BLEND_MODE D",
                            "DRAW_NODE D",        "POP_BLEND_MODE -", "POP_MASK_BLEND_MODE N"};
    EXPECT_EQ(expected, Build(n));
    delete n;
}

TEST_F(SceneNodeDrawList, ConsecutiveCamerasShareOnePushAndHiddenCamerasAreSkipped)
{
    CVUSceneNode* n = Named(new CVUSceneNode(), "N");
    n->AddChild(Named(new CVUPerspectiveCameraSceneNode(), "C1"));
    n->AddChild(Named(new CVUPerspectiveCameraSceneNode(), "C2"));
    CVUSceneNode* hidden = Named(new CVUPerspectiveCameraSceneNode(), "C3");
    hidden->Hide();
    n->AddChild(hidden);
    n->AddChild(Drawable("D"));
    // A camera with a target of its own is set rather than applied.
    CVUSceneNode* targeted = Named(new CVUPerspectiveCameraSceneNode(), "C4");
    targeted->SetRenderTarget(Target());
    n->AddChild(targeted);
    // C1 causes the one push and C2 is applied on top without another. C3 leaves no trace. C4
    // comes after D and still falls under the same push, which is popped once after the last
    // child.
    const Lines expected = {"PUSH_CAMERA -",     "APPLY_CAMERA C1",  "APPLY_CAMERA C2",
                            "PUSH_BLEND_MODE D", "DRAW_NODE D",      "POP_BLEND_MODE -",
                            "SET_CAMERA C4",     "PUSH_TARGET C4",   "POP_TARGET C4",
                            "POP_CAMERA -"};
    EXPECT_EQ(expected, Build(n));
    delete n;
}

TEST_F(SceneNodeDrawList, FirstAdjustmentLayerPopsTheCameraAndALaterCameraPushesAgain)
{
    CVUSceneNode* n = Named(new CVUSceneNode(), "N");
    n->AddChild(Named(new CVUPerspectiveCameraSceneNode(), "C1"));
    // An adjustment layer that takes no picture (no target) is drawn like
    // any layer.
    CVUSceneNode* idle = Named(new CVUAdjustmentLayerSceneNode(), "I");
    n->AddChild(idle);
    CVUAdjustmentLayerSceneNode* layer = Named(new CVUAdjustmentLayerSceneNode(), "A");
    layer->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    layer->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
    layer->SetRenderTarget(Target());
    n->AddChild(layer);
    n->AddChild(Named(new CVUPerspectiveCameraSceneNode(), "C2"));
    CVUSceneNode* second = Named(new CVUAdjustmentLayerSceneNode(), "B");
    second->SetRenderTarget(Target());
    n->AddChild(second);
    const Lines expected = {"PUSH_CAMERA -",    "APPLY_CAMERA C1", "PUSH_TARGET A",  "PUSH_BLEND_MODE A",
                            "DRAW_NODE A",      "POP_BLEND_MODE -", "POP_TARGET A",  "POP_CAMERA -",
                            "PUSH_CAMERA -",    "APPLY_CAMERA C2",  "PUSH_TARGET B", "POP_TARGET B",
                            "POP_CAMERA -"};
    EXPECT_EQ(expected, Build(n));
    delete n;
}

TEST_F(SceneNodeDrawList, OneEffectRoutesTheChildrenOnlyWhenItNeedsAnUpdate)
{
    // The camera is not part of the tree; the effect is just given its address. Being declared
    // first, it is destroyed after the effect.
    CVUPerspectiveCameraSceneNode camera;
    camera.SetName("E");
    CVUSceneNode* n = Drawable("N");
    n->AddChild(Drawable("D1"));
    n->AddChild(Drawable("D2"));
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    effect->SetCamera(&camera);
    effect->SetEffectOwner(n);

    effect->SetNeedsUpdate(true);
    // The children are drawn into the effect's target and the effect passes follow. The camera is
    // restored before N draws its own mesh, and N's blend pair closes with N's name instead of a
    // dash.
    const Lines updated = {"PUSH_CAMERA -",      "SET_CAMERA E",       "PUSH_EFFECT_TARGET N", "PUSH_BLEND_MODE D1",
                           "DRAW_NODE D1",       "POP_BLEND_MODE -",   "PUSH_BLEND_MODE D2",   "DRAW_NODE D2",
                           "POP_BLEND_MODE -",   "POP_EFFECT_TARGET N", "DRAW_EFFECT_PASSES N", "POP_CAMERA -",
                           "PUSH_BLEND_MODE N",  "DRAW_NODE N",        "POP_BLEND_MODE N"};
    EXPECT_EQ(updated, Build(n));

    effect->SetNeedsUpdate(false);
    // Without an update the camera is still pushed, set and popped, but D1 and D2 are not drawn at
    // all; only N's own mesh remains.
    const Lines idle = {"PUSH_CAMERA -", "SET_CAMERA E", "POP_CAMERA -", "PUSH_BLEND_MODE N", "DRAW_NODE N",
                        "POP_BLEND_MODE N"};
    EXPECT_EQ(idle, Build(n));
    // The effect outlives N, so its owner is reset before N is deleted.
    effect->SetEffectOwner(nullptr);
    delete n;
}

TEST_F(SceneNodeDrawList, CameraPushesAndPopsBalanceWithSeveralEffects)
{
    // Each row says which of the three effects need an update: all, one in each position, none,
    // and the first two together.
    const bool needs[][3] = {{true, true, true},  {true, false, false}, {false, true, false},
                             {false, false, true}, {false, false, false}, {true, true, false}};
    for (const bool* row : needs)
    {
        CVUSceneNode* n = Drawable("N");
        n->SetRenderTarget(Target());
        n->AddChild(Drawable("D"));
        std::vector<CVUSharedPtr<CVUEffect> > effects;
        for (int i = 0; i < 3; ++i)
        {
            effects.push_back(CVUSharedPtr<CVUEffect>(new CVUEffect()));
            effects.back()->SetEffectOwner(n);
            effects.back()->SetNeedsUpdate(row[i]);
        }
        SCOPED_TRACE(testing::Message() << row[0] << row[1] << row[2]);
        const Lines lines = Build(n);
        int depth = 0;
        for (const std::string& line : lines)
        {
            // A running count of saved cameras: a push adds 1, a pop takes 1 away and other lines
            // leave it alone. It may only be 0 or 1, and the end must bring it back to 0.
            depth += line == "PUSH_CAMERA -" ? 1 : line == "POP_CAMERA -" ? -1 : 0;
            ASSERT_GE(depth, 0);
            ASSERT_LE(depth, 1) << "a camera is pushed while another is still saved";
        }
        EXPECT_EQ(0, depth);
        for (CVUSharedPtr<CVUEffect>& effect : effects)
        {
            // The vector keeps the effects alive past the deletion of N, so each one is detached
            // first.
            effect->SetEffectOwner(nullptr);
        }
        delete n;
    }
}

TEST_F(SceneNodeDrawList, CallingTwiceAppendsTwice)
{
    CVUSceneNode* n = Drawable("N");
    std::vector<CVURenderAction> list;
    n->BuildDrawList(list);
    // The first call leaves three actions and the second adds the same three behind them, six in
    // all. A caller that reuses a list must empty it before building again.
    const size_t once = list.size();
    n->BuildDrawList(list);
    ASSERT_EQ(3u, once);
    const Lines expected = {"PUSH_BLEND_MODE N", "DRAW_NODE N", "POP_BLEND_MODE -",
                            "PUSH_BLEND_MODE N", "DRAW_NODE N", "POP_BLEND_MODE -"};
    EXPECT_EQ(expected, DrawListText(list));
    delete n;
}
