// A real frame: a tiny scene of scene nodes made from the built-in assets,
// drawn through the render-action list and the geometry batch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cstring>

#include "renderer/VuRendererGL2.h"
#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "support/VuTestGLReadBack.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "renderer/VuGL.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuRenderTarget.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "renderer/VuMaterial.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuFakeGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestTinyScene.h"

// Draws the tiny scene through the whole engine and compares the pixels read back with values
// worked out on the CPU. Each test creates an engine on a chosen back end, then the scene, draws,
// reads the screen target and destroys the delete queue while the engine still exists. The null
// back end is checked for making no GL call. The fixture's tests share one GL context, so a test
// that changes its bindings has to restore them, while the context-loss test creates contexts of
// its own.
TEST(RealFrameNull, AFullFrameUnderTheNullBackEndMakesNoGLCallReadsBackGreenAndLeavesEveryPropertyDirty)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    // Anything recorded by Init is dropped, so the check at the end concerns the engine and the
    // scene alone.
    fake.calls.clear();
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_NULL);
        CVUTestTinyScene scene(engine, 64, 64);
        scene.DrawFrame();
        // The second frame catches a GL call that is made only once the first frame is over.
        scene.DrawFrame();
        // One target bracket encloses two nodes, each in its own blend-mode bracket: 2 + 2 * 3 = 8
        // actions.
        const std::vector<std::string> expected = {"PUSH_TARGET", "PUSH_BLEND_MODE", "DRAW_NODE", "POP_BLEND_MODE",
                                                   "PUSH_BLEND_MODE", "DRAW_NODE", "POP_BLEND_MODE", "POP_TARGET"};
        ASSERT_EQ(expected.size(), scene.GetList().size());
        std::unique_ptr<CVUBitmap> green(CVUGPUExportUtilities::ReadPixels(*scene.GetRoot()->GetRenderTarget()));
        ASSERT_NE(nullptr, green);
        ASSERT_EQ(64, green->GetWidth());
        // Four bytes per pixel in the order red, green, blue, alpha, hence the step of 4 in the
        // loop.
        const unsigned char* pixel = reinterpret_cast<const unsigned char*>(green->GetPixels());
        for (int i = 0; i < 64 * 64; ++i, pixel += 4)
            ASSERT_TRUE(pixel[0] == 0 && pixel[1] == 128 && pixel[2] == 0 && pixel[3] == 255) << "pixel " << i;
        const CVURenderState* state =
            static_cast<CVURendererPriv*>(engine.GetRenderSystem()->GetSceneRenderer())->GetRenderState();
        ASSERT_NE(nullptr, state);
        // No state has gone to GL, so each property must still be marked as changed. A cleared
        // flag would mean the null back end claimed to have applied it.
        const bool dirty[] = {state->m_Viewport.IsDirty(),   state->m_ClearColor.IsDirty(),
                              state->m_ScissorTest.IsDirty(), state->m_ScissorRectangle.IsDirty(),
                              state->m_DepthTest.IsDirty(),   state->m_DepthMask.IsDirty(),
                              state->m_DepthFunction.IsDirty(), state->m_Blend.IsDirty(),
                              state->m_ColorMask.IsDirty(),   state->m_BlendMode.IsDirty(),
                              state->m_BlendColor.IsDirty(),  state->m_Culling.IsDirty(),
                              state->m_CullFace.IsDirty(),    state->m_Winding.IsDirty()};
        for (size_t i = 0; i < sizeof(dirty) / sizeof(dirty[0]); ++i)
            EXPECT_TRUE(dirty[i]) << "property " << i;
        // Has to happen before the closing brace, which destroys the scene first and the engine
        // after it.
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    // The message is evaluated only on failure, when the list holds at least one call, so reading
    // calls[0] is valid.
    EXPECT_TRUE(fake.calls.empty()) << fake.calls.size() << " calls, the first " << fake.calls[0];
}

namespace
{
typedef std::vector<unsigned int> Image;

// Red goes into the lowest byte, so on a little-endian machine the value has the same layout as
// the R, G, B, A bytes that ReadScreen copies. Blue, Pack(0, 0, 255, 255), is 0xFFFF0000.
// Components must not exceed 255, as they are not masked and would spill into the next channel.
unsigned int Pack(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The frame the tiny scene must give on 64 x 64, bottom row first.
Image ExpectedTinyFrame()
{
    // The whole image starts as the blue background; the loop overwrites the areas that nodes
    // cover.
    Image image(64 * 64, Pack(0, 0, 255, 255));
    for (int row = 0; row < 64; ++row)
    {
        for (int column = 0; column < 64; ++column)
        {
            // The lower left quarter is a checkerboard of 16-pixel tiles: row 0, column 0 is 34
            // and row 0, column 16 is 136. The lower right quarter is red at 0.2 over blue, 255 *
            // 0.2 = 51 and 255 * 0.8 = 204. Rows from 48 up are the top of the picture, so the
            // green square sits in the upper left corner.
            unsigned int& pixel = image[static_cast<size_t>(row) * 64 + column];
            if (row < 32 && column < 32)
                pixel = ((row < 16) == (column < 16)) ? Pack(34, 34, 34, 255) : Pack(136, 136, 136, 255);
            else if (row < 32)
                pixel = Pack(51, 0, 204, 255);
            else if (row >= 48 && column < 16)
                pixel = Pack(0, 255, 0, 255);
        }
    }
    return image;
}

// ReadPixels of the scene's screen target, bottom row first.
Image ReadScreen(const CVUTestTinyScene& scene)
{
    std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*scene.GetRoot()->GetRenderTarget()));
    // A missing bitmap or one of another size leaves the zeros in place. Each expected pixel has
    // alpha 255, so the comparison then fails on the whole frame instead of the copy reading out
    // of bounds.
    Image pixels(64 * 64, 0);
    if (bitmap && bitmap->GetWidth() == 64 && bitmap->GetHeight() == 64)
        std::memcpy(pixels.data(), bitmap->GetPixels(), pixels.size() * 4);
    return pixels;
}

// Compares whole frames; a mismatch saves the frame read back and the
// expected one beside it for inspection.
void ExpectFrame(const Image& expected, const Image& actual, const char* name)
{
    // Both images must have the same length, as the loop runs over the expected one and indexes
    // the other with it.
    int wrong = 0;
    int first = -1;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (expected[i] != actual[i])
        {
            // Keeps the lowest mismatching index; -1 means none so far.
            if (first < 0)
                first = static_cast<int>(i);
            ++wrong;
        }
    }
    // Index 130, for example, is reported as column 2, row 2. The switch to hexadecimal comes
    // after these two numbers, so it affects the pixel values alone.
    EXPECT_EQ(0, wrong) << "first wrong pixel: column " << first % 64 << ", row " << first / 64 << std::hex
                        << " is 0x" << (first >= 0 ? actual[first] : 0) << ", expected 0x"
                        << (first >= 0 ? expected[first] : 0);
    if (wrong == 0)
        return;
    // The first round writes the frame read back, the second the expected one.
    for (int which = 0; which < 2; ++which)
    {
        const Image& source = which == 0 ? actual : expected;
        CVUBitmap bitmap;
        bitmap.Create(64, 64);
        // Copies 64 * 64 * 4 = 16384 bytes, which is what the bitmap just created holds at four
        // bytes per pixel.
        std::memcpy(bitmap.GetPixels(), source.data(), source.size() * 4);
        const std::string path = std::string(name) + (which == 0 ? ".actual.png" : ".expected.png");
        CVUBitmapUtilities::SavePNG(&bitmap, path.c_str());
    }
}

// Gives its tests the shared GL context. The fixture does not delete it, so GL state left behind
// by one test is seen by the next.
class RealFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pContext = CVUTestGLContext::Shared();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // context.
        ASSERT_NE(nullptr, m_pContext) << "no llvmpipe context";
    }

    CVUTestGLContext* m_pContext = nullptr;
};
}  // namespace

TEST_F(RealFrame, TheTinySceneIsDrawnPixelForPixel)
{
    // Both variants are held to the same expected image: flipping the quad must not change a
    // pixel.
    for (bool flipped : {false, true})
    {
        SCOPED_TRACE(flipped ? "flipped quad" : "quad");
        // Declared outside the engine's scope, so errors logged while the scene and engine are
        // torn down count too.
        CVUTestLogCapture log;
        {
            CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
            CVUTestTinyScene scene(engine, 64, 64, flipped);
            scene.DrawFrame();
            ExpectFrame(ExpectedTinyFrame(), ReadScreen(scene), flipped ? "RealFrameFlipped" : "RealFrame");
            const std::vector<std::string> expected = {"PUSH_TARGET", "PUSH_BLEND_MODE", "DRAW_NODE",
                                                       "POP_BLEND_MODE", "PUSH_BLEND_MODE", "DRAW_NODE",
                                                       "POP_BLEND_MODE", "POP_TARGET"};
            EXPECT_EQ(expected.size(), scene.GetList().size());
            CVUAppLifecycleDeleteQueue::DestroyInstance();
        }
        EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty()) << log.Texts(VU_LOG_SEVERITY_ERROR)[0];
    }
}

// The renderer takes whatever framebuffer is bound when the engine is created as its screen. The
// test binds one backed by a texture beforehand and then looks for the frame in that texture.
TEST_F(RealFrame, AFramebufferBoundAsTheScreenBeforeTheBindingIsReadGetsTheFrame)
{
    GLuint texture = 0;
    GLuint framebuffer = 0;
    VuGLGenTextures(1, &texture);
    VuGLBindTexture(GL_TEXTURE_2D, texture);
    VuGLTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    VuGLGenFramebuffers(1, &framebuffer);
    // Remembers the binding in force, which need not be 0, so that it can be put back at the end.
    GLint previous = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    VuGLBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    VuGLFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), VuGLCheckFramebufferStatus(GL_FRAMEBUFFER));
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        // The id is already set once the engine exists, before a scene or a frame.
        EXPECT_EQ(framebuffer, CVURendererGL2::SCREEN_FBO_ID);
        CVUTestTinyScene scene(engine, 64, 64);
        scene.DrawFrame();
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    // The texture belongs to the test, so its content can still be read after the engine is gone.
    ExpectFrame(ExpectedTinyFrame(), VuTestReadBackTexture(texture, 64, 64), "RealFrameInFramebuffer");
    VuGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    VuGLDeleteFramebuffers(1, &framebuffer);
    VuGLDeleteTextures(1, &texture);
    // The id is static and outlives this engine. Left alone, it would go on naming the framebuffer
    // just deleted.
    CVURendererGL2::SCREEN_FBO_ID = static_cast<GLuint>(previous);
}

// The context is destroyed and replaced halfway, so the shared one cannot be used: other tests
// still need it.
TEST(RealFrameContextLoss, ASurfaceDroppedAndSetAgainOnANewContextDrawsTheSameFrame)
{
    std::unique_ptr<CVUTestGLContext> context(new CVUTestGLContext(64, 64));
    ASSERT_TRUE(context->IsValid()) << context->GetError();
    ASSERT_TRUE(CVUGL::Init());
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUTestTinyScene scene(engine, 64, 64);
        scene.DrawFrame();
        ExpectFrame(ExpectedTinyFrame(), ReadScreen(scene), "RealFrameFirstContext");

        // Clearing the surface invalidates every GPU object without a GL call.
        CVUAssetManager* manager = engine.GetFramework()->GetAssetManager();
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        manager->InvalidateHardwareAssets();
        // Runs a frame while there is no surface, with the old context still alive.
        engine.RunFrame();
        // The old context is released in a statement of its own. The next line alone would
        // construct the new context before destroying the old one.
        context.reset();
        context.reset(new CVUTestGLContext(64, 64));
        ASSERT_TRUE(context->IsValid()) << context->GetError();

        // Setting it again: the renderer starts afresh, the assets come back.
        scene.RecreateSurface();
        // Order matters: the new context exists, then the renderer is initialised, then the assets
        // are restored, and only then is a frame drawn.
        ASSERT_TRUE(static_cast<CVURendererPriv*>(engine.GetRenderSystem()->GetSceneRenderer())->Init());
        manager->RestoreHardwareAssets();
        scene.DrawFrame();
        ExpectFrame(ExpectedTinyFrame(), ReadScreen(scene), "RealFrameSecondContext");
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    // The engine and the scene are gone by now, so the context outlives everything that used it.
    context.reset();
}

TEST_F(RealFrame, AProgramWhoseRelinkFailedKeepsDrawingAsBefore)
{
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    CVUTestTinyScene scene(engine, 64, 64);
    scene.DrawFrame();
    const Image before = ReadScreen(scene);
    ExpectFrame(ExpectedTinyFrame(), before, "RealFrameBeforeRelink");

    // This is the manager's built-in solid program, so breaking its shader affects the nodes drawn
    // with it, not a private copy.
    CVUSharedPtr<CVUAssetShaderProgram> solid = engine.GetFramework()
                                                    ->GetAssetManager()
                                                    ->GetAsset(CVUAssetManager::VU_PROGRAM_3D_SOLID)
                                                    .DynamicCast<CVUAssetShaderProgram>();
    ASSERT_TRUE(solid);
    for (const CVUSharedPtr<CVUAssetShaderObject>& object : solid->GetShaderObjects())
    {
        if (object->GetType() == CVUAssetShaderObject::SHADER_TYPE_FRAGMENT)
        {
            // The assignment has no right-hand side, which is not valid GLSL, so compiling it must
            // fail.
            const char broken[] = "void main() { gl_FragColor = ; }";
            // The length leaves out the terminating zero of the array.
            object->SetCode(reinterpret_cast<const VU_UINT8*>(broken), sizeof(broken) - 1,
                            CVUAssetShaderObject::CODE_TYPE_SOURCE);
        }
    }
    CVUTestLogCapture log;
    EXPECT_FALSE(solid->GetGPUObject()->Load(solid));
    // The program had loaded before, so the status says that a reload failed and the earlier
    // program stays usable.
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_RELOAD_FAILED, solid->GetGPUObject()->GetStatus());
    // The frame must still equal the first one, where B's quarter is (51, 0, 204), so an opacity
    // of 0.2 has to leave those pixels as they were.
    scene.GetB()->SetOpacity(0.2f);
    scene.DrawFrame();
    // Compared with the frame read before the reload, not with the computed one, so this checks
    // directly that nothing changed.
    ExpectFrame(before, ReadScreen(scene), "RealFrameAfterRelink");
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}

TEST_F(RealFrame, AHalfTransparentSolidBlendsOverTheBackgroundByItsAlphaAndOpacity)
{
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    CVUTestTinyScene scene(engine, 64, 64);
    // B, over the opaque blue background, draws a solid's material instead.
    const CVUColor colour(1.0f, 0.5f, 0.0f, 0.5f);
    // The solid is made only for its material. It is not added to the tiny scene, where B keeps
    // its own place and size.
    CVUSceneManager manager;
    std::unique_ptr<CVUSceneNode> solid(CVUSceneNodeUtility::CreateSolid(&manager, colour, 1.0f, 1.0f));
    ASSERT_NE(nullptr, solid);
    scene.GetB()->SetMaterial(solid->GetMaterial(0), 0);
    for (float opacity : {1.0f, 0.5f})
    {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity);
        scene.GetB()->SetOpacity(opacity);
        scene.DrawFrame();
        const Image frame = ReadScreen(scene);
        // Premultiplied over: the colour weighted by its coverage, the blue by the rest.
        const double coverage = 0.5 * opacity;
        // At opacity 1 the coverage is 0.5, giving about (127.5, 63.75, 127.5). At opacity 0.5 it
        // is 0.25, giving about (63.75, 31.9, 191.25). Alpha stays at 255 because the background
        // is opaque.
        const double expected[4] = {255.0 * coverage, 255.0 * 0.5 * coverage, 255.0 * (1.0 - coverage), 255.0};
        for (int row = 0; row < 32; ++row)
        {
            // Rows 0 to 31 and columns 32 to 63 are the lower right quarter, the area B covers.
            for (int column = 32; column < 64; ++column)
            {
                const unsigned int pixel = frame[static_cast<size_t>(row) * 64 + column];
                for (int channel = 0; channel < 4; ++channel)
                {
                    // Shifting by 8 * channel undoes the packing, red first. The tolerance of 1
                    // allows for rounding to whole bytes, as the expected values are fractions.
                    ASSERT_NEAR(expected[channel], static_cast<double>((pixel >> (8 * channel)) & 0xFFu), 1.0)
                        << "column " << column << ", row " << row << ", channel " << channel;
                }
            }
        }
    }
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}
