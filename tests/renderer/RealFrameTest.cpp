// A real frame: a tiny scene of scene nodes made from the built-in assets,
// drawn through the render-action list and the geometry batch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VuRendererPriv.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuFakeGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestTinyScene.h"

TEST(RealFrameNull, AFullFrameUnderTheNullBackEndMakesNoGLCallAndLeavesEveryPropertyDirty)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    fake.calls.clear();
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_NULL);
        CVUTestTinyScene scene(engine, 64, 64);
        scene.DrawFrame();
        scene.DrawFrame();
        const std::vector<std::string> expected = {"PUSH_TARGET", "PUSH_BLEND_MODE", "DRAW_NODE", "POP_BLEND_MODE",
                                                   "PUSH_BLEND_MODE", "DRAW_NODE", "POP_BLEND_MODE", "POP_TARGET"};
        ASSERT_EQ(expected.size(), scene.GetList().size());
        const CVURenderState* state =
            static_cast<CVURendererPriv*>(engine.GetRenderSystem()->GetSceneRenderer())->GetRenderState();
        ASSERT_NE(nullptr, state);
        const bool dirty[] = {state->m_Viewport.IsDirty(),   state->m_ClearColor.IsDirty(),
                              state->m_ScissorTest.IsDirty(), state->m_ScissorRectangle.IsDirty(),
                              state->m_DepthTest.IsDirty(),   state->m_DepthMask.IsDirty(),
                              state->m_DepthFunction.IsDirty(), state->m_Blend.IsDirty(),
                              state->m_ColorMask.IsDirty(),   state->m_BlendMode.IsDirty(),
                              state->m_BlendColor.IsDirty(),  state->m_Culling.IsDirty(),
                              state->m_CullFace.IsDirty(),    state->m_Winding.IsDirty()};
        for (size_t i = 0; i < sizeof(dirty) / sizeof(dirty[0]); ++i)
            EXPECT_TRUE(dirty[i]) << "property " << i;
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    EXPECT_TRUE(fake.calls.empty()) << fake.calls.size() << " calls, the first " << fake.calls[0];
}
