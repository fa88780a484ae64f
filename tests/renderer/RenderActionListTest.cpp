// Execution of synthetic render-action lists: targets, clipping, cameras,
// blend modes, masks and effect passes, seen through a renderer that records
// what the back end is asked to do.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "renderer/VuShaderFactory.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Runs hand-written action lists through the real list logic, with a renderer whose drawing
// methods only append text to an event list. Tests then compare the events, the render state, the
// stack sizes and the log. Stacks and state carry over from one RenderNodes call to the next, so
// several tests split a bracket over two or more lists to look at the state in between. A list
// that ends with something still open, or pops an empty stack, logs the message below once.
const char* const INCONSISTENT = "Inconsistent render drawlist stack";

// As text, all four values are compared in one expectation and shown together when it fails.
std::string RectText(const VU_RECT_REL& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// The scene renderer with a back end that only records: each draw (by the
// name of its mesh, with the blend mode in force), each clear (with the
// target's viewport and clear colour as the render state holds them) and
// each switch to the main target.
class RecordingRenderer : public CVURendererPriv
{
public:
    // The base class and both members are complete when this body runs, so Init may call the
    // overridden methods.
    RecordingRenderer() { Init(); }

    void Draw(const CVUSharedPtr<CVUMesh>& mesh, const CVUSharedPtr<CVUMaterial>&,
              const CVUSharedPtr<IVUUniformBufferObject>&, const glm::mat4* transform) override
    {
        // An unregistered mesh gets an empty name from the map, so it shows up as a draw without a
        // name instead of being lost.
        std::string text = "draw " + names[mesh.Get()] + " blend " +
                           std::to_string(static_cast<int>(GetRenderState()->m_BlendMode.Get()));
        // Column 3 of the matrix holds the translation. It is added only when x or y is not zero,
        // and cut to whole numbers: a node at (5, 7) gives "at 5,7". A z offset does not show.
        if (transform != nullptr && ((*transform)[3][0] != 0.0f || (*transform)[3][1] != 0.0f))
            text += " at " + std::to_string(static_cast<int>((*transform)[3][0])) + "," +
                    std::to_string(static_cast<int>((*transform)[3][1]));
        events.push_back(text);
    }
    void SetMainRenderTarget() override { events.push_back("main"); }
    // Leaves no event, so the expected lists hold no shader switches.
    void SetActiveShader(const CVUSharedPtr<IVUShaderProgram>&) override {}
    void ClearViewport() override
    {
        // Viewport and clear colour are read at the moment of the call, so an event with the right
        // values also proves that both were set before the clear.
        const CVUViewport& v = GetRenderState()->m_Viewport.Get();
        // Only blue is recorded, rounded to a byte: 1.0 becomes 255. That is enough to tell the
        // blue screen targets from targets cleared to 0.
        const glm::vec4& c = GetRenderState()->m_ClearColor.Get();
        events.push_back("clear " + std::to_string(v.GetX()) + "," + std::to_string(v.GetY()) + "," +
                         std::to_string(v.GetWidth()) + "," + std::to_string(v.GetHeight()) + " colour " +
                         std::to_string(static_cast<int>(c.b * 255.0f + 0.5f)));
    }

    // Swapping empties the event list, so the next check sees only what happened after this call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;
    // The keys are plain pointers and keep no mesh alive. An entry is meaningful only as long as
    // its mesh exists.
    std::map<const CVUMesh*, std::string> names;
};

class RenderActionList : public testing::Test
{
protected:
    // The engine is declared before the renderer, so it exists when the renderer's constructor
    // calls Init, and it is destroyed after the renderer.
    RenderActionList() : m_engine(true, CVUTestEngine::VU_BACK_END_NULL) {}

    ~RenderActionList() override
    {
        // The fixture owns the nodes made by Node. They are deleted in the destructor body, while
        // the engine and the renderer still exist.
        for (CVUSceneNode* node : m_nodes)
            delete node;
    }

    // A node with a mesh (named like the node) and a material of the blend mode.
    CVUSceneNode* Node(const char* name, CVURenderSystem::VU_BLEND_MODE blend = CVURenderSystem::VU_BLEND_PREMULTIPLIED)
    {
        CVUSceneNode* node = new CVUSceneNode();
        node->SetName(name);
        CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
        // The mesh has no buffers, yet drawing it can be observed, because Draw is overridden and
        // only looks up this name.
        m_renderer.names[mesh.Get()] = name;
        node->SetMesh(mesh);
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetBlendMode(blend);
        node->SetMaterial(material, 0);
        m_nodes.push_back(node);
        return node;
    }

    CVUSharedPtr<CVURenderTarget> Screen(int x, int y, int w, int h)
    {
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(x, y, w, h)));
        // Opaque blue, which the events show as colour 255.
        target->SetClearColor(CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
        return target;
    }

    // Refers to the renderer's live state, so tests can change it before a list as well as read it
    // afterwards.
    CVURenderState& State() { return *m_renderer.GetRenderState(); }

    CVUTestEngine m_engine;
    RecordingRenderer m_renderer;
    std::vector<CVUSceneNode*> m_nodes;
};

// A flat box at z = 0, given by its two opposite corners.
CVUAABB Box(float x0, float y0, float x1, float y1)
{
    CVUAABB box;
    box.SetCorners(glm::vec3(x0, y0, 0.0f), glm::vec3(x1, y1, 0.0f));
    return box;
}

// The node may be left out for actions that need none, such as pushing or popping the camera.
CVURenderAction A(VU_NODE_DRAW_TYPE type, CVUSceneNode* node = nullptr)
{
    return CVURenderAction(type, node);
}
}  // namespace

TEST_F(RenderActionList, ActionsAboveTheRangeOnlyTurnTheScissorTestOff)
{
    CVUSceneNode* n = Node("N");
    State().m_ScissorTest = true;
    // Starts with the test on and not marked as changed, so finding it off afterwards is the work
    // of RenderNodes.
    State().m_ScissorTest.ResetDirty();
    CVUTestLogCapture log;
    // None of the three values leads to a draw, a stack change or a log line, even though each
    // comes with a valid node.
    m_renderer.RenderNodes({A(static_cast<VU_NODE_DRAW_TYPE>(18), n), A(static_cast<VU_NODE_DRAW_TYPE>(0), n),
                            A(static_cast<VU_NODE_DRAW_TYPE>(1000), n)});
    EXPECT_TRUE(m_renderer.events.empty());
    EXPECT_FALSE(State().m_ScissorTest.Get());
    EXPECT_EQ(0u, m_renderer.GetTargetStackSize());
    EXPECT_EQ(glm::mat4(1.0f), m_renderer.GetViewProjection());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RenderActionList, AClearOnPushScreenTargetIsBoundClearedDrawnIntoAndLeftForTheMainTarget)
{
    CVUSceneNode* s = Node("S");
    s->SetRenderTarget(Screen(0, 0, 64, 32));
    CVUSceneNode* n = Node("N");
    CVUTestLogCapture log;
    m_renderer.RenderNodes({A(VU_PUSH_TARGET, s), A(VU_DRAW_NODE, n), A(VU_POP_TARGET, s)});
    // No blend mode is pushed, so the draw sees the one the state starts with, printed as 0.
    const std::vector<std::string> expected = {"clear 0,0,64,32 colour 255", "draw N blend 0", "main"};
    EXPECT_EQ(expected, m_renderer.Take());
    // The current target still names the popped one although the stack is empty; the switch away
    // from it is the "main" event.
    EXPECT_EQ(s->GetRenderTarget().Get(), m_renderer.GetCurrentTarget().Get());
    EXPECT_EQ("0,0,64,32", RectText(State().m_ScissorRectangle.Get()));
    EXPECT_EQ(0u, m_renderer.GetTargetStackSize());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RenderActionList, ATargetLeftOpenIsReportedOnceAndStaysForTheNextList)
{
    CVUSceneNode* s = Node("S");
    s->SetRenderTarget(Screen(0, 0, 64, 64));
    CVUTestLogCapture log;
    // The push has no matching pop. It is reported when the list ends, but the entry stays on the
    // stack.
    m_renderer.RenderNodes({A(VU_PUSH_TARGET, s), A(VU_DRAW_NODE, s)});
    EXPECT_EQ(1, log.Count(INCONSISTENT));
    EXPECT_EQ(1u, m_renderer.GetTargetStackSize());
    log.Clear();
    // The pop balances a push from the earlier list, so it is not taken for a pop of an empty
    // stack.
    m_renderer.RenderNodes({A(VU_POP_TARGET, s)});
    EXPECT_EQ(0u, m_renderer.GetTargetStackSize());
    EXPECT_EQ(0, log.Count(INCONSISTENT));
}

TEST_F(RenderActionList, PopsOfEmptyStacksAreSkippedAndReportedOnce)
{
    CVUSceneNode* n = Node("N");
    CVUTestLogCapture log;
    // Three different stacks are popped while empty, with a single report for all of them. The
    // draw at the end shows that the list is carried on.
    m_renderer.RenderNodes({A(VU_POP_TARGET, n), A(VU_POP_CLIPPING, n), A(VU_POP_CAMERA), A(VU_DRAW_NODE, n)});
    EXPECT_EQ(1, log.Count(INCONSISTENT));
    EXPECT_EQ(std::vector<std::string>{"draw N blend 0"}, m_renderer.Take());
    EXPECT_EQ(glm::mat4(1.0f), m_renderer.GetViewProjection());
}

TEST_F(RenderActionList, AnOffscreenTargetIsClearedOnItsFirstPushOnlyAScreenTargetEveryTime)
{
    CVUSharedPtr<CVURenderTarget> offscreen(
        CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 16, 8));
    struct Case
    {
        const char* name;
        CVUSharedPtr<CVURenderTarget> target;
        int clears;
    };
    const Case cases[] = {{"off-screen", offscreen, 1}, {"screen", Screen(0, 0, 16, 8), 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUSceneNode* t = Node("T");
        t->SetRenderTarget(c.target);
        // Starts the renderer afresh for each case, so the second does not depend on what the
        // first left behind.
        m_renderer.Init();
        // The same target is pushed twice in one list: the off-screen one is cleared once, so its
        // content survives the second push, and the screen one twice.
        m_renderer.RenderNodes({A(VU_PUSH_TARGET, t), A(VU_POP_TARGET, t), A(VU_PUSH_TARGET, t), A(VU_POP_TARGET, t)});
        int clears = 0;
        for (const std::string& event : m_renderer.Take())
            clears += event.compare(0, 5, "clear") == 0 ? 1 : 0;
        EXPECT_EQ(c.clears, clears);
    }
}

TEST_F(RenderActionList, NestedClipBoxesIntersectAndRestore)
{
    // The identity view-projection maps world (-1..1) onto the 64 x 64 viewport.
    CVUSceneNode* s = Node("S");
    s->SetRenderTarget(Screen(0, 0, 64, 64));
    CVUSceneNode* outer = Node("O");
    // A world coordinate c lands on pixel (c + 1) * 32, so -1..0 becomes 0..32 on both axes.
    outer->SetClippingBox(Box(-1.0f, -1.0f, 0.0f, 0.0f));
    CVUSceneNode* inner = Node("I");
    // Becomes 48..64, which has no pixel in common with the outer box.
    inner->SetClippingBox(Box(0.5f, 0.5f, 1.0f, 1.0f));
    CVUSceneNode* left = Node("L");
    left->SetClippingBox(Box(-3.0f, -1.0f, -2.0f, 1.0f));

    m_renderer.RenderNodes({A(VU_PUSH_TARGET, s), A(VU_PUSH_CLIPPING, outer)});
    EXPECT_EQ("0,0,32,32", RectText(State().m_ScissorRectangle.Get()));
    m_renderer.RenderNodes({A(VU_PUSH_CLIPPING, inner)});
    // An empty intersection is a rectangle without area and the scissor test stays on, so nothing
    // passes. Turning the test off here would draw everything.
    EXPECT_EQ("0,0,0,0", RectText(State().m_ScissorRectangle.Get()));
    EXPECT_TRUE(State().m_ScissorTest.Get());
    m_renderer.RenderNodes({A(VU_POP_CLIPPING, inner)});
    EXPECT_EQ("0,0,32,32", RectText(State().m_ScissorRectangle.Get()));
    EXPECT_TRUE(State().m_ScissorTest.Get());
    // With the outer box popped, this one is alone on the stack. Its rectangle is not cut to the
    // viewport, so x may be negative.
    m_renderer.RenderNodes({A(VU_POP_CLIPPING, outer), A(VU_PUSH_CLIPPING, left)});
    // x from -64 to -32: negative, ending at the box's right edge.
    EXPECT_EQ("-64,0,32,64", RectText(State().m_ScissorRectangle.Get()));
    // The log is captured only from here on, since the lists above leave brackets open on purpose.
    // This last list closes them all and must log nothing.
    CVUTestLogCapture log;
    m_renderer.RenderNodes({A(VU_POP_CLIPPING, left), A(VU_POP_TARGET, s)});
    EXPECT_FALSE(State().m_ScissorTest.Get());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RenderActionList, AfterATargetPopTheClippingOfTheRestoredTargetIsInForce)
{
    // Clipping pushed for the screen, then a nested target with clipping of
    // its own: after its pop, the screen's rectangle comes back (re-projected
    // with the screen's viewport), not the nested box.
    CVUSceneNode* s = Node("S");
    s->SetRenderTarget(Screen(0, 0, 64, 64));
    CVUSceneNode* inner = Node("T");
    inner->SetRenderTarget(Screen(0, 0, 32, 32));
    CVUSceneNode* clipS = Node("CS");
    clipS->SetClippingBox(Box(-1.0f, -1.0f, 0.0f, 1.0f));
    CVUSceneNode* clipT = Node("CT");
    clipT->SetClippingBox(Box(0.0f, 0.0f, 1.0f, 1.0f));
    // The screen's box covers the left half, 0,0,32,64 on its own viewport. Projected with the
    // nested 32 x 32 viewport it would be 0,0,16,32, so the check also tells which viewport was
    // used.
    m_renderer.RenderNodes({A(VU_PUSH_TARGET, s), A(VU_PUSH_CLIPPING, clipS), A(VU_PUSH_TARGET, inner),
                            A(VU_PUSH_CLIPPING, clipT), A(VU_POP_CLIPPING, clipT), A(VU_POP_TARGET, inner)});
    EXPECT_EQ("0,0,32,64", RectText(State().m_ScissorRectangle.Get()));
    EXPECT_TRUE(State().m_ScissorTest.Get());
    // Closes the two brackets that the first list left open for the checks.
    m_renderer.RenderNodes({A(VU_POP_CLIPPING, clipS), A(VU_POP_TARGET, s)});
}

TEST_F(RenderActionList, ACameraBracketLeavesTheViewProjectionAsItWas)
{
    // Not the identity, so a pop that merely reset the matrix would be noticed.
    const glm::mat4 before = glm::translate(glm::mat4(1.0f), glm::vec3(0.25f, 0.5f, 0.0f));
    m_renderer.SetViewProjection(before);
    CVUOrthographicCameraSceneNode camera;
    // Both camera actions run inside the bracket, so the pop has to undo whatever either of them
    // did to the matrix.
    m_renderer.RenderNodes({A(VU_PUSH_CAMERA), A(VU_APPLY_CAMERA, &camera), A(VU_SET_CAMERA, &camera),
                            A(VU_POP_CAMERA)});
    EXPECT_EQ(before, m_renderer.GetViewProjection());
    EXPECT_EQ(0u, m_renderer.GetCameraStackSize());
}

TEST_F(RenderActionList, ApplyingACameraWithNothingSavedStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CVUOrthographicCameraSceneNode camera;
    // The same action is accepted in the test above, where a camera push comes before it.
    EXPECT_DEATH(m_renderer.RenderNodes({A(VU_APPLY_CAMERA, &camera)}),
                 "Assertion failed: ApplyCamera was called without prior camera being saved!");
}

TEST_F(RenderActionList, MasksAreDrawnWithMaskWriteAndTheNodeThroughThem)
{
    CVUSceneNode* n = Node("N", CVURenderSystem::VU_BLEND_ALPHA);
    for (const char* name : {"M1", "M2"})
    {
        CVUMask* mask = new CVUMask();
        // A null texture will do, since the recorded draw needs only the mask's mesh and the blend
        // mode.
        mask->SetImage(CVUSharedPtr<CVUAssetTexture>());
        m_renderer.names[mask->GetMesh().Get()] = name;
        n->AddMask(mask);
    }
    m_renderer.RenderNodes({A(VU_PUSH_BLEND_MODE, n), A(VU_DRAW_MASKED_NODE, n)});
    // The masks come first, in the order they were added, with mode 4; the node follows with mode
    // 5, which is the masked mode still in force afterwards.
    const std::vector<std::string> expected = {"draw M1 blend 4", "draw M2 blend 4", "draw N blend 5"};
    EXPECT_EQ(expected, m_renderer.Take());
    EXPECT_EQ(CVURenderSystem::VU_BLEND_MASKED, State().m_BlendMode.Get());
    // The modes unwind in two steps: this pop returns to the node's own alpha mode, and the one
    // further down to the premultiplied mode from before the push.
    m_renderer.RenderNodes({A(VU_POP_MASK_BLEND_MODE, n)});
    EXPECT_EQ(CVURenderSystem::VU_BLEND_ALPHA, State().m_BlendMode.Get());
    m_renderer.RenderNodes({A(VU_POP_BLEND_MODE, n)});
    EXPECT_EQ(CVURenderSystem::VU_BLEND_PREMULTIPLIED, State().m_BlendMode.Get());
}

TEST_F(RenderActionList, EffectPassesThatNeedNoUpdateOnlySetTheBlendColour)
{
    CVUSceneNode* n = Node("N");
    n->SetOpacity(0.4f);
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    effect->SetEffectOwner(n);
    // With nothing to update no pass is drawn, but the blend colour still has to carry the node's
    // opacity, 0.4, in its alpha.
    effect->SetNeedsUpdate(false);
    m_renderer.RenderNodes({A(VU_DRAW_EFFECT_PASSES, n)});
    EXPECT_TRUE(m_renderer.Take().empty());
    EXPECT_EQ(glm::vec4(0.0f, 0.0f, 0.0f, 0.4f), State().m_BlendColor.Get());
    // The effect is a local and goes before the node, which the fixture deletes later, so the two
    // are separated first.
    effect->SetEffectOwner(nullptr);
}

TEST_F(RenderActionList, ANullEffectTargetKeepsItsBracketPairedAndTheEnclosingTargetInPlace)
{
    CVUSceneNode* s = Node("S");
    s->SetRenderTarget(Screen(0, 0, 64, 64));
    CVUSceneNode* n = Node("N");
    // No SetEffect call is made, so the effect has no target to push.
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    effect->SetEffectOwner(n);
    CVUTestLogCapture log;
    // The push without a target must still count as one. If it left no entry, its pop would take
    // the screen target off the stack instead.
    m_renderer.RenderNodes({A(VU_PUSH_TARGET, s), A(VU_PUSH_EFFECT_TARGET, n), A(VU_DRAW_NODE, n),
                            A(VU_POP_EFFECT_TARGET, n)});
    // Only the screen target is left open, on purpose.
    EXPECT_EQ(1, log.Count(INCONSISTENT));
    log.Clear();
    EXPECT_EQ(1u, m_renderer.GetTargetStackSize());
    EXPECT_EQ(s->GetRenderTarget().Get(), m_renderer.GetCurrentTarget().Get());
    // There is no second clear and no "main": the node is drawn straight into the screen target.
    const std::vector<std::string> expected = {"clear 0,0,64,64 colour 255", "draw N blend 0"};
    EXPECT_EQ(expected, m_renderer.Take());
    m_renderer.RenderNodes({A(VU_POP_TARGET, s)});
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    effect->SetEffectOwner(nullptr);
}

TEST_F(RenderActionList, EffectPassesDrawWithTheViewProjectionAloneIntoTheirTargets)
{
    CVUSharedPtr<CVUAssetShaderProgram> program =
        CVUShaderFactory::CreateAssetFromSource("void main() {}", "void main() {}");
    // The passes refer to the program by name, so it has to be with the asset manager and named
    // before SetEffect is called.
    m_engine.GetFramework()->GetAssetManager()->AddAsset(program);
    program->SetName("TestPass");
    CVUSceneNode* moved = Node("T");
    // Drawn first, so that its translation would show up in the pass events if it leaked into
    // them.
    moved->SetPosition(5.0f, 7.0f, 0.0f);
    CVUSceneNode* n = Node("N");
    CVUEffect::EFFECT_CONFIG config;
    config.m_uPassCount = 2;
    config.m_uWidth = 8;
    config.m_uHeight = 4;
    config.m_programNames = {"TestPass", "TestPass"};
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(n, config));
    // Registers the effect's own mesh, so that the pass draws appear as Q and not without a name.
    m_renderer.names[effect->GetMesh().Get()] = "Q";
    n->SetOpacity(0.5f);
    effect->SetNeedsUpdate(true);
    m_renderer.RenderNodes({A(VU_DRAW_NODE, moved), A(VU_DRAW_EFFECT_PASSES, n)});
    // Pass 0 with the owner's own material into target 0, pass 1 into target 1,
    // each cleared on its push; neither takes the translation drawn before.
    const std::vector<std::string> expected = {"draw T blend 0 at 5,7", "clear 0,0,8,4 colour 0", "draw Q blend 0",
                                               "main", "clear 0,0,8,4 colour 0", "draw Q blend 0", "main"};
    EXPECT_EQ(expected, m_renderer.Take());
    // Drawing the passes clears the flag, so a further list would only set the blend colour, as in
    // the test without an update.
    EXPECT_FALSE(effect->GetNeedsUpdate());
    EXPECT_EQ(glm::vec4(0.0f, 0.0f, 0.0f, 0.5f), State().m_BlendColor.Get());
    effect->SetEffectOwner(nullptr);
}
