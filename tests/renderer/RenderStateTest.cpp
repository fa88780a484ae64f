// The render-state cache: what Apply sends, in which order, and when.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "renderer/VuGL.h"
#include "renderer/VuRenderState.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLContext.h"

namespace
{
// Drives the render state against a fake GL that records each call as text and compares those
// records with expected lists, then repeats the blend table on llvmpipe and reads the values back
// from GL. Assigning a property only marks it; nothing reaches GL until Apply, which sends the
// marked ones in a fixed order. The string builders spell calls exactly as the fake records them,
// so expectations can be made from GL constants. Tests about later changes apply once first,
// because a new state sends its whole set of properties the first time.
std::string Hex(unsigned int value)
{
    // A 32-bit value needs at most 11 characters: the 0x, eight digits and the terminator. There
    // are no leading zeros, so GL_BLEND (0x0BE2) becomes 0xBE2, and the fake must record it the
    // same way.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// The two-factor call is expected for modes whose colour and alpha factors agree; the others are
// expected through FuncSeparate.
std::string Func(GLenum s, GLenum d)
{
    return "glBlendFunc(" + Hex(s) + ", " + Hex(d) + ")";
}

std::string FuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da)
{
    return "glBlendFuncSeparate(" + Hex(s) + ", " + Hex(d) + ", " + Hex(sa) + ", " + Hex(da) + ")";
}

// Unlike the factors, the equations are expected in the separate form even when both are the same.
std::string Equation(GLenum rgb, GLenum alpha)
{
    return "glBlendEquationSeparate(" + Hex(rgb) + ", " + Hex(alpha) + ")";
}

// onOff is the whole name of the call, glEnable or glDisable.
std::string Cap(const char* onOff, GLenum cap)
{
    return std::string(onOff) + "(" + Hex(cap) + ")";
}

// Google Test builds a new fixture object for each test, so each one starts with its own fake and
// a state that has never been applied.
class RenderStateFakeGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // fake that did not start.
        ASSERT_TRUE(m_fake.Init());
        m_state.reset(CVURenderState::Create());
    }

    // Applies and returns what was sent.
    std::vector<std::string> Apply()
    {
        // Calls recorded before this point are dropped, so the result holds one Apply alone. It is
        // returned as a copy and survives the next clear.
        m_fake.calls.clear();
        m_state->Apply();
        return m_fake.calls;
    }

    // Declared before m_state and therefore destroyed after it, so the fake is still there while
    // the state is torn down.
    CVUFakeGL m_fake;
    std::unique_ptr<CVURenderState> m_state;
};

// Both the starting values and the sending order are fixed here: blending and colour writes on;
// scissor, culling, depth test and depth writes off. Other tests lean on the positions: entries 2
// to 4 are the blend function, equation and switch, and the colour mask comes last.
const std::vector<std::string> FIRST_APPLY = {
    "glClearColor(0, 0, 0, 0)",
    "glViewport(0, 0, 0, 0)",
    Func(GL_ONE, GL_ONE_MINUS_SRC_ALPHA),
    Equation(GL_FUNC_ADD, GL_FUNC_ADD),
    Cap("glEnable", GL_BLEND),
    "glBlendColor(0, 0, 0, 0)",
    "glScissor(0, 0, 0, 0)",
    Cap("glDisable", GL_SCISSOR_TEST),
    "glCullFace(" + Hex(GL_BACK) + ")",
    Cap("glDisable", GL_CULL_FACE),
    "glFrontFace(" + Hex(GL_CCW) + ")",
    "glDepthFunc(" + Hex(GL_LEQUAL) + ")",
    Cap("glDisable", GL_DEPTH_TEST),
    "glDepthMask(0)",
    "glColorMask(1, 1, 1, 1)",
};
}  // namespace

TEST_F(RenderStateFakeGL, TheFirstApplySendsEveryPropertyInTheFixedOrder)
{
    EXPECT_EQ(FIRST_APPLY, Apply());
    // The first Apply left every property clean, so a second one with no assignment between them
    // has nothing to send.
    EXPECT_TRUE(Apply().empty());
}

TEST_F(RenderStateFakeGL, ColourWritesStartOnSoThatATargetWithoutAFramebufferDraws)
{
    EXPECT_TRUE(m_state->m_ColorMask.Get());
    const std::vector<std::string> calls = Apply();
    // back() on an empty vector is undefined, so the test has to stop here if nothing was sent.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("glColorMask(1, 1, 1, 1)", calls.back());
}

// Assigning a value that equals the starting one must not cancel the first send, because GL itself
// may hold something else. The assignments also run in another order than FIRST_APPLY, which shows
// that the order of sending does not follow the order of assigning.
TEST_F(RenderStateFakeGL, InitialValuesAssignedBeforeTheFirstApplyAreStillSent)
{
    CVURenderState& s = *m_state;
    s.m_Viewport = CVUViewport();
    s.m_ClearColor = glm::vec4(0.0f);
    s.m_ScissorTest = false;
    s.m_ScissorRectangle = VU_RECT_REL();
    s.m_DepthTest = false;
    s.m_DepthMask = false;
    s.m_DepthFunction = CVURenderSystem::VU_DEPTH_LEQUAL;
    s.m_Blend = true;
    s.m_ColorMask = true;
    s.m_BlendMode = CVURenderSystem::VU_BLEND_PREMULTIPLIED;
    s.m_BlendColor = glm::vec4(0.0f);
    s.m_Culling = false;
    s.m_CullFace = CVURenderSystem::VU_CULL_BACK;
    s.m_Winding = CVURenderSystem::VU_WINDING_CCW;
    EXPECT_EQ(FIRST_APPLY, Apply());
}

TEST_F(RenderStateFakeGL, OnlyChangesAreSentAndARestoredValueIsSentAgain)
{
    Apply();
    CVURenderState& s = *m_state;
    // The held values: nothing to send.
    s.m_Viewport = CVUViewport();
    // An alpha of 1e-8 counts as equal to the held 0, so tiny rounding differences in the clear
    // colour do not cause a send.
    s.m_ClearColor = glm::vec4(0.0f, 0.0f, 0.0f, 1e-8f);
    s.m_BlendColor = glm::vec4(0.0f);
    s.m_DepthFunction = CVURenderSystem::VU_DEPTH_LEQUAL;
    // Asked before Apply, which would clear the flag and hide a wrong mark.
    EXPECT_FALSE(s.m_ClearColor.IsDirty());
    EXPECT_TRUE(Apply().empty());

    // Changed and changed back before Apply: still sent, with the old value.
    s.m_Viewport = CVUViewport(1, 2, 3, 4);
    // The first assignment marks the viewport and this one does not take the mark back. Dirty
    // means that a different value was assigned since the last Apply, not that the value differs
    // from what GL holds.
    s.m_Viewport = CVUViewport();
    s.m_ClearColor = glm::vec4(1.0f);
    s.m_ClearColor = glm::vec4(0.0f);
    s.m_BlendColor = glm::vec4(0.5f);
    s.m_BlendColor = glm::vec4(0.0f);
    // The viewport was assigned first, yet the clear colour leads, as in FIRST_APPLY.
    const std::vector<std::string> expected = {"glClearColor(0, 0, 0, 0)", "glViewport(0, 0, 0, 0)",
                                               "glBlendColor(0, 0, 0, 0)"};
    EXPECT_EQ(expected, Apply());
}

TEST_F(RenderStateFakeGL, PushAndPopRestoreTheBlendMode)
{
    Apply();
    CVURenderState& s = *m_state;
    // Popping with nothing pushed keeps the current mode and marks nothing.
    s.m_BlendMode.Pop();
    EXPECT_EQ(CVURenderSystem::VU_BLEND_PREMULTIPLIED, s.m_BlendMode.Get());
    EXPECT_FALSE(s.m_BlendMode.IsDirty());

    s.m_BlendMode.Push(CVURenderSystem::VU_BLEND_MASK_WRITE);
    // The stack counts saved values, not the current one, so one push gives 1.
    EXPECT_EQ(1u, s.m_BlendMode.GetStackSize());
    // Cleans the pushed mode, so the dirty flag checked after the Pop can only come from the Pop
    // itself.
    Apply();
    s.m_BlendMode.Pop();
    EXPECT_EQ(CVURenderSystem::VU_BLEND_PREMULTIPLIED, s.m_BlendMode.Get());
    EXPECT_TRUE(s.m_BlendMode.IsDirty());
    EXPECT_EQ(0u, s.m_BlendMode.GetStackSize());

    // Popping back to the same mode changes nothing.
    Apply();
    s.m_BlendMode.Push(CVURenderSystem::VU_BLEND_PREMULTIPLIED);
    s.m_BlendMode.Pop();
    EXPECT_FALSE(s.m_BlendMode.IsDirty());
}

TEST_F(RenderStateFakeGL, ModeSevenSwitchesBlendingOffAndModeZeroOnInTheSameApply)
{
    Apply();
    m_state->m_BlendMode = CVURenderSystem::VU_BLEND_NONE;
    // Factors and equations have no effect while blending is off, so only the switch is sent.
    EXPECT_EQ(std::vector<std::string>({Cap("glDisable", GL_BLEND)}), Apply());
    m_state->m_BlendMode = CVURenderSystem::VU_BLEND_PREMULTIPLIED;
    // Coming back from VU_BLEND_NONE, function and equation go out before blending is enabled, all
    // within one Apply.
    const std::vector<std::string> expected = {Func(GL_ONE, GL_ONE_MINUS_SRC_ALPHA),
                                               Equation(GL_FUNC_ADD, GL_FUNC_ADD), Cap("glEnable", GL_BLEND)};
    EXPECT_EQ(expected, Apply());
    // Mode 8 leaves the device alone.
    m_state->m_BlendMode = CVURenderSystem::VU_BLEND_UNCHANGED;
    EXPECT_TRUE(Apply().empty());
}

TEST_F(RenderStateFakeGL, EachBlendModeSendsItsFunctionsAndEquations)
{
    struct Row
    {
        CVURenderSystem::VU_BLEND_MODE mode;
        // Goes into the blend colour. It decides the function only under VU_BLEND_CONSTANT_ALPHA,
        // which is why that mode has three rows.
        float alpha;
        std::string function;
        std::string equation;
    };
    // In the constant alpha rows the destination factor is one minus the alpha. Alpha 1 gives 0,
    // sent as GL_ZERO; alpha 0 gives 1, sent as GL_ONE; 0.5 lies between and needs
    // GL_ONE_MINUS_CONSTANT_ALPHA.
    const Row rows[] = {
        {CVURenderSystem::VU_BLEND_PREMULTIPLIED, 1.0f, Func(GL_ONE, GL_ONE_MINUS_SRC_ALPHA),
         Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_SUBTRACT_ALPHA, 1.0f, FuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE),
         Equation(GL_FUNC_ADD, GL_FUNC_REVERSE_SUBTRACT)},
        {CVURenderSystem::VU_BLEND_ALPHA, 1.0f, Func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
         Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_ADDITIVE, 1.0f, Func(GL_ONE, GL_ONE), Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_MASK_WRITE, 1.0f, FuncSeparate(GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ZERO),
         Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_MASKED, 1.0f, Func(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA),
         Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_CONSTANT_ALPHA, 1.0f, Func(GL_ONE, GL_ZERO), Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_CONSTANT_ALPHA, 0.0f, Func(GL_ONE, GL_ONE), Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
        {CVURenderSystem::VU_BLEND_CONSTANT_ALPHA, 0.5f, Func(GL_ONE, GL_ONE_MINUS_CONSTANT_ALPHA),
         Equation(GL_FUNC_ADD, GL_FUNC_ADD)},
    };
    for (const Row& row : rows)
    {
        // A new state for each row sends every property, which keeps the blend calls at the same
        // positions. A reused one would send only what changed.
        std::unique_ptr<CVURenderState> state(CVURenderState::Create());
        state->m_BlendColor = glm::vec4(0.0f, 0.0f, 0.0f, row.alpha);
        state->m_BlendMode = row.mode;
        m_fake.calls.clear();
        state->Apply();
        // Guards the indexing below. Entries 0 and 1 are the clear colour and the viewport, so the
        // blend calls start at 2.
        ASSERT_GE(m_fake.calls.size(), 5u);
        EXPECT_EQ(row.function, m_fake.calls[2]) << "mode " << row.mode << " alpha " << row.alpha;
        EXPECT_EQ(row.equation, m_fake.calls[3]) << "mode " << row.mode;
        EXPECT_EQ(Cap("glEnable", GL_BLEND), m_fake.calls[4]);
    }
}

TEST_F(RenderStateFakeGL, UnsentSettingsAreMarkedButSendNothing)
{
    Apply();
    // These three values have no GL call of their own. Assigning them still marks the property,
    // since it differs from the held one.
    m_state->m_CullFace = CVURenderSystem::VU_CULL_NONE;
    m_state->m_Winding = CVURenderSystem::VU_WINDING_UNCHANGED;
    m_state->m_DepthFunction = CVURenderSystem::VU_DEPTH_UNCHANGED;
    EXPECT_TRUE(m_state->m_CullFace.IsDirty());
    EXPECT_TRUE(m_state->m_Winding.IsDirty());
    EXPECT_TRUE(m_state->m_DepthFunction.IsDirty());
    EXPECT_TRUE(Apply().empty());
    // Apply clears the mark even though nothing was sent, so the setting is not looked at again on
    // later calls.
    EXPECT_FALSE(m_state->m_CullFace.IsDirty());

    m_state->m_DepthFunction = CVURenderSystem::VU_DEPTH_ALWAYS;
    m_state->m_Winding = CVURenderSystem::VU_WINDING_CW;
    // The winding goes out before the depth function although it was assigned after it.
    const std::vector<std::string> expected = {"glFrontFace(" + Hex(GL_CW) + ")",
                                               "glDepthFunc(" + Hex(GL_ALWAYS) + ")"};
    EXPECT_EQ(expected, Apply());
}

TEST_F(RenderStateFakeGL, ANewBlendColorUnderModeSixReselectsTheFunction)
{
    m_state->m_BlendMode = CVURenderSystem::VU_BLEND_CONSTANT_ALPHA;
    m_state->m_BlendColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    Apply();
    // The mode stays the same, but its destination factor depends on this alpha: 1 chose GL_ZERO,
    // while 0.5 needs GL_ONE_MINUS_CONSTANT_ALPHA. A change of colour therefore has to send the
    // function again.
    m_state->m_BlendColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    // There is no glEnable in the list, because blending is already on from the first Apply.
    const std::vector<std::string> expected = {Func(GL_ONE, GL_ONE_MINUS_CONSTANT_ALPHA),
                                               Equation(GL_FUNC_ADD, GL_FUNC_ADD), "glBlendColor(0, 0, 0, 0.5)"};
    EXPECT_EQ(expected, Apply());
    // Under any other mode a colour change sends only the colour.
    m_state->m_BlendMode = CVURenderSystem::VU_BLEND_ALPHA;
    Apply();
    m_state->m_BlendColor = glm::vec4(0.25f);
    EXPECT_EQ(std::vector<std::string>({"glBlendColor(0.25, 0.25, 0.25, 0.25)"}), Apply());
}

// The same table on the real driver, read back from GL.
TEST(RenderStateLlvmpipe, BlendModesReadBackAndAScissoredClearColoursOnlyItsSquare)
{
    // The null back end makes no GL calls, and this test reads back what GL was told.
    CVURendererPriv::SetUseNullRenderer(false);
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context) << "no llvmpipe context";

    struct Row
    {
        CVURenderSystem::VU_BLEND_MODE mode;
        // GL reports colour and alpha factors separately, so a mode sent with the two-factor call
        // reads back the same pair twice.
        GLint srcRGB, dstRGB, srcAlpha, dstAlpha, eqRGB, eqAlpha;
    };
    const Row rows[] = {
        {CVURenderSystem::VU_BLEND_PREMULTIPLIED, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
         GL_FUNC_ADD, GL_FUNC_ADD},
        {CVURenderSystem::VU_BLEND_SUBTRACT_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE, GL_FUNC_ADD,
         GL_FUNC_REVERSE_SUBTRACT},
        {CVURenderSystem::VU_BLEND_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
         GL_FUNC_ADD, GL_FUNC_ADD},
        {CVURenderSystem::VU_BLEND_ADDITIVE, GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD},
        {CVURenderSystem::VU_BLEND_MASK_WRITE, GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD},
        {CVURenderSystem::VU_BLEND_MASKED, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
         GL_FUNC_ADD, GL_FUNC_ADD},
        {CVURenderSystem::VU_BLEND_CONSTANT_ALPHA, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD},
    };
    // One state serves all the rows, so after the first row each Apply sends only the change from
    // the previous mode.
    std::unique_ptr<CVURenderState> state(CVURenderState::Create());
    // Alpha 1 is what makes the constant alpha row expect GL_ONE and GL_ZERO.
    state->m_BlendColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    for (const Row& row : rows)
    {
        state->m_BlendMode = row.mode;
        state->Apply();
        GLint values[6] = {};
        // Must keep the same order as expected below, since the two arrays are compared by index.
        const GLenum names[6] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,        GL_BLEND_SRC_ALPHA,
                                 GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
        for (int i = 0; i < 6; ++i)
        {
            VuGLGetIntegerv(names[i], &values[i]);
        }
        const GLint expected[6] = {row.srcRGB, row.dstRGB, row.srcAlpha, row.dstAlpha, row.eqRGB, row.eqAlpha};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(expected[i], values[i]) << "mode " << row.mode << " value " << i;
        }
        GLint blend = 0;
        VuGLGetIntegerv(GL_BLEND, &blend);
        EXPECT_EQ(1, blend);
    }

    // A clear through the applied state colours exactly the scissor square.
    state->m_Viewport = CVUViewport(0, 0, 64, 64);
    state->m_ColorMask = true;
    // The first clear runs with the scissor off and sets all 64 x 64 pixels to zero, so pixels
    // left by earlier use of the shared context cannot affect the count.
    state->m_ClearColor = glm::vec4(0.0f);
    state->m_ScissorTest = false;
    state->Apply();
    VuGLClear(GL_COLOR_BUFFER_BIT);
    state->m_ClearColor = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
    state->m_ScissorRectangle = VU_RECT_REL(8, 8, 16, 16);
    state->m_ScissorTest = true;
    // glClear uses what GL holds, so the new colour and scissor must be applied before it.
    state->Apply();
    VuGLClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> pixels(64 * 64 * 4);
    VuGLReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int inside = 0;
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const unsigned char* p = &pixels[(y * 64 + x) * 4];
            // The rectangle starts at 8 and is 16 wide and high, so it covers 8 to 23 on both
            // axes.
            const bool in = x >= 8 && x < 24 && y >= 8 && y < 24;
            // The clear colour in bytes: 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.6 x 255 = 153.
            const unsigned char want[4] = {static_cast<unsigned char>(in ? 51 : 0),
                                           static_cast<unsigned char>(in ? 102 : 0),
                                           static_cast<unsigned char>(in ? 153 : 0),
                                           static_cast<unsigned char>(in ? 255 : 0)};
            if (p[0] != want[0] || p[1] != want[1] || p[2] != want[2] || p[3] != want[3])
            {
                ++wrong;
            }
            inside += in ? 1 : 0;
        }
    }
    // 16 x 16 pixels. This checks the test's own square, so that wrong being 0 cannot come from an
    // empty one.
    EXPECT_EQ(256, inside);
    EXPECT_EQ(0, wrong);

    // Leave the shared context as it was found.
    std::unique_ptr<CVURenderState> reset(CVURenderState::Create());
    // A new state sends every property on its first Apply, which also switches the scissor test
    // off again. Depth writes start off in the state but on in GL, so they are set here.
    reset->m_ColorMask = true;
    reset->m_DepthMask = true;
    reset->m_Viewport = CVUViewport(0, 0, 64, 64);
    reset->Apply();
    // The reset state has just enabled blending, its starting value, while GL starts with it off.
    // This must come after that Apply.
    VuGLDisable(GL_BLEND);
}

// The fake driver the GPU tests script: names from glGen..., scripted
// integers, and a record of every wrapped command.
TEST_F(RenderStateFakeGL, TheFakeDriverHandsOutNamesAndAnswersItsScript)
{
    m_fake.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 16;
    m_fake.integers[GL_FRAMEBUFFER_BINDING] = 7;
    // Drops what was recorded during set-up, so the list compared at the end starts with the first
    // query.
    m_fake.calls.clear();
    GLint units = 0;
    GLint framebuffer = 0;
    VuGLGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(16, units);
    EXPECT_EQ(7, framebuffer);
    GLuint textures[2] = {};
    GLuint buffer = 0;
    VuGLGenTextures(2, textures);
    VuGLGenBuffers(1, &buffer);
    EXPECT_EQ(1u, textures[0]);
    EXPECT_EQ(2u, textures[1]);
    // Textures and buffers draw from one counter, so a name belongs to a single object in a
    // recorded call.
    EXPECT_EQ(3u, buffer);
    VuGLBindTexture(GL_TEXTURE_2D, textures[0]);
    // The glGen entries record how many names were asked for; the names themselves show up when
    // they are bound.
    const std::vector<std::string> expected = {"glGetIntegerv(" + Hex(GL_MAX_TEXTURE_IMAGE_UNITS) + ")",
                                               "glGetIntegerv(" + Hex(GL_FRAMEBUFFER_BINDING) + ")",
                                               "glGenTextures(2)", "glGenBuffers(1)",
                                               "glBindTexture(" + Hex(GL_TEXTURE_2D) + ", 1)"};
    EXPECT_EQ(expected, m_fake.calls);
}
