// Render targets and viewports, their framebuffer assets in the asset
// manager, and pixel read-back, under the null back end and on llvmpipe.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGL.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Each test gets its own engine and looks straight into that engine's asset manager, so
// registrations can be counted and searched without leftovers from the test before.
class RenderTarget : public ::testing::Test
{
protected:
    RenderTarget() : m_engine(), m_pManager(m_engine.GetFramework()->GetAssetManager()) {}

    // Searches by pointer identity, not by ID: a removed asset has its ID set back to INVALID_ID,
    // so an ID lookup could not tell which asset was meant.
    bool IsRegistered(const CVUSharedPtr<CVUAssetFramebuffer>& framebuffer) const
    {
        for (const CVUSharedPtr<CVUAsset>& asset : m_pManager->GetAssets())
        {
            if (asset.Get() == framebuffer.Get())
            {
                return true;
            }
        }
        return false;
    }

    // Must stay declared before m_pManager. Members are initialised in declaration order, and the
    // constructor reads the manager out of this engine.
    CVUTestEngine m_engine;
    // Borrowed from the engine's framework and not deleted here.
    CVUAssetManager* m_pManager;
};

// A pixel as its bytes R, G, B, A.
std::vector<int> Bytes(const CVUBitmap& bitmap, int x, int y)
{
    // The offset is counted in whole pixels before the cast to bytes. In a bitmap 3 wide, (2, 19)
    // is pixel 19 * 3 + 2 = 59, the last of 60. Nothing checks the range, so a caller has to stay
    // within the bitmap's width and height.
    const unsigned char* pixel = reinterpret_cast<const unsigned char*>(bitmap.GetPixels() + y * bitmap.GetWidth() + x);
    return std::vector<int>(pixel, pixel + 4);
}
}  // namespace

TEST(Viewport, EqualOnlyWhenAllFourFieldsAre)
{
    const CVUViewport a(1, 2, 30, 40);
    EXPECT_EQ(CVUViewport(1, 2, 30, 40), a);
    EXPECT_NE(CVUViewport(1, 3, 30, 40), a);
    // EXPECT_NE above has already used operator!=. Naming both operators on one unequal pair shows
    // that they give opposite answers.
    EXPECT_TRUE(CVUViewport(1, 3, 30, 40) != a);
    EXPECT_FALSE(CVUViewport(1, 3, 30, 40) == a);
    CVUViewport b;
    // A default viewport is all zeros, and Init then replaces the four fields in place.
    EXPECT_EQ(CVUViewport(0, 0, 0, 0), b);
    b.Init(1, 2, 30, 40);
    EXPECT_EQ(a, b);
}

TEST_F(RenderTarget, ANewTargetClearsWhenPushedToOpaqueBlackAtUnitRatios)
{
    // The factory returns a raw pointer that the caller owns, hence the smart pointer around each
    // call in these tests.
    std::unique_ptr<CVUScreenRenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 32, 16)));
    EXPECT_EQ(CVURenderTarget::VU_RENDER_TARGET_SCREEN, target->GetTargetType());
    EXPECT_EQ(CVUViewport(0, 0, 32, 16), target->GetViewport());
    EXPECT_TRUE(target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR));
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, false);
    EXPECT_FALSE(target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR));
    // Switching the clear attribute off leaves the clear colour alone; it is still opaque black
    // here.
    EXPECT_EQ(CVUColor(0.0f, 0.0f, 0.0f, 1.0f), target->GetClearColor());
    EXPECT_FLOAT_EQ(1.0f, target->GetDeviceHorizontalPixelRatio());
    EXPECT_FLOAT_EQ(1.0f, target->GetDeviceVerticalPixelRatio());
    // With both ratios at 1 the diagonal is expected to be 1 as well, not the 1.414 of a plain
    // hypotenuse.
    EXPECT_FLOAT_EQ(1.0f, target->GetDeviceDiagonalPixelRatio());

    // The screen's framebuffer: no attachments, the viewport's size, registered.
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = target->GetFramebufferAsset();
    ASSERT_TRUE(framebuffer);
    EXPECT_FALSE(framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR));
    EXPECT_FALSE(framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH));
    VU_UINT32 width = 0;
    VU_UINT32 height = 0;
    framebuffer->GetDimensions(width, height);
    EXPECT_EQ(32u, width);
    EXPECT_EQ(16u, height);
    EXPECT_TRUE(IsRegistered(framebuffer));
    // The asset and the target must hand out the same GPU object, so that binding through either
    // one reaches the same framebuffer.
    EXPECT_EQ(framebuffer->GetGPUObject(), target->GetFramebuffer());
}

TEST_F(RenderTarget, OffscreenTargetsGetTheAttachmentsOfTheirType)
{
    struct Case
    {
        VU_UINT32 type;
        bool colour;
        bool depth;
    };
    // The types are written as raw numbers, so the loop also pins the enum's values: 2 is colour
    // only, 3 depth only, 4 both and 5 neither. Type 5 still gets a registered framebuffer, just
    // without attachments.
    for (const Case& c : {Case{2, true, false}, Case{3, false, true}, Case{4, true, true}, Case{5, false, false}})
    {
        std::unique_ptr<CVUOffscreenRenderTarget> target(CVURenderTarget::CreateOffscreenTarget(
            static_cast<CVURenderTarget::VU_RENDER_TARGET_TYPE>(c.type), 24, 8));
        ASSERT_TRUE(target) << c.type;
        EXPECT_EQ(c.type, static_cast<VU_UINT32>(target->GetTargetType()));
        EXPECT_EQ(CVUViewport(0, 0, 24, 8), target->GetViewport());
        CVUSharedPtr<CVUAssetFramebuffer> framebuffer = target->GetFramebufferAsset();
        ASSERT_TRUE(framebuffer) << c.type;
        EXPECT_EQ(c.colour, framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR)) << c.type;
        EXPECT_EQ(c.depth, framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH)) << c.type;
        EXPECT_TRUE(IsRegistered(framebuffer)) << c.type;
        EXPECT_TRUE(target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR));

        // Resizing reaches the framebuffer, never the viewport.
        target->SetTargetSize(48, 16);
        VU_UINT32 width = 0;
        VU_UINT32 height = 0;
        // The handle was taken before the resize and already reports 48 by 16, so the asset is
        // changed in place and not swapped for a new one.
        framebuffer->GetDimensions(width, height);
        EXPECT_EQ(48u, width);
        EXPECT_EQ(16u, height);
        EXPECT_EQ(CVUViewport(0, 0, 24, 8), target->GetViewport());
    }
}

TEST_F(RenderTarget, DestroyingATargetTakesItsFramebufferOutOfTheManager)
{
    // The engine may hold assets of its own, so the counts below are relative to this one.
    const size_t before = m_pManager->GetAssets().size();
    CVUSharedPtr<CVURenderTarget> offscreen(
        CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 4, 4));
    CVUSharedPtr<CVURenderTarget> screen(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 4, 4)));
    // This extra reference keeps the asset alive after its target is gone, which lets the test
    // look at its ID and search for it.
    CVUSharedPtr<CVUAssetFramebuffer> kept = offscreen->GetFramebufferAsset();
    // One framebuffer for each of the two targets.
    EXPECT_EQ(before + 2, m_pManager->GetAssets().size());
    // Drops the one reference to the target, so its destructor runs here and unregisters the
    // framebuffer.
    offscreen.Reset();
    EXPECT_FALSE(IsRegistered(kept));
    EXPECT_EQ(CVUAsset::INVALID_ID, kept->GetID());
    // A screenshot's target leaves nothing behind either.
    kept = screen->GetFramebufferAsset();
    screen.Reset();
    EXPECT_FALSE(IsRegistered(kept));
    EXPECT_EQ(before, m_pManager->GetAssets().size());
    // A replaced asset is neither registered nor unregistered by the target.
    std::unique_ptr<CVUOffscreenRenderTarget> target(
        CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 4, 4));
    CVUSharedPtr<CVUAssetFramebuffer> original = target->GetFramebufferAsset();
    // kept is the framebuffer of the destroyed screen target: alive through this handle but no
    // longer registered.
    target->SetFramebufferAsset(kept);
    EXPECT_TRUE(IsRegistered(original));
    EXPECT_EQ(kept, target->GetFramebufferAsset());
    // The target now holds kept and will not unregister the original when it goes, so the test
    // does it by hand.
    m_pManager->RemoveAsset(original);
}

TEST_F(RenderTarget, ReadBackUnderTheNullBackEndIsGreenOfTheRequestedSize)
{
    std::unique_ptr<CVUScreenRenderTarget> screen(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 8, 8)));
    // Starts after the target is made, so that the lines checked below come from the reads.
    CVUTestLogCapture log;
    // The screen is never too small, whatever the rectangle.
    std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*screen, CVUViewport(5, 5, 3, 20), true));
    ASSERT_TRUE(bitmap);
    // From y = 5, 20 rows would run to 25 on a screen 8 high, yet the bitmap keeps the full 3 by
    // 20 that was asked for.
    EXPECT_EQ(3, bitmap->GetWidth());
    EXPECT_EQ(20, bitmap->GetHeight());
    // The null back end has no pixels to read and fills the bitmap with one green. The first and
    // the last pixel are checked to show that the fill reaches both ends.
    EXPECT_EQ(std::vector<int>({0, 128, 0, 255}), Bytes(*bitmap, 0, 0));
    EXPECT_EQ(std::vector<int>({0, 128, 0, 255}), Bytes(*bitmap, 2, 19));
    // Without a rectangle the target's whole viewport is read, here 8 by 8.
    bitmap.reset(CVUGPUExportUtilities::ReadPixels(*screen));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(8, bitmap->GetWidth());
    EXPECT_TRUE(log.Lines().empty());

    // An offscreen target is read from its framebuffer, no larger.
    std::unique_ptr<CVUOffscreenRenderTarget> offscreen(
        CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 8, 4));
    // Five rows are asked of a buffer four high: the result is null and one error is logged, not a
    // bitmap cut down to fit.
    bitmap.reset(CVUGPUExportUtilities::ReadPixels(*offscreen, CVUViewport(0, 0, 8, 5), false));
    EXPECT_FALSE(bitmap);
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("VuGPUExportUtilities::ReadPixels", lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
    EXPECT_EQ("Specified viewport exceeds the size of the buffer", lines[0].text);
    // Its x and y take no part in the test.
    bitmap.reset(CVUGPUExportUtilities::ReadPixels(*offscreen, CVUViewport(100, 100, 8, 4), false));
    // Only the size is compared: 8 by 4 fits 8 by 4, although a rectangle starting at 100 lies
    // wholly outside.
    EXPECT_TRUE(bitmap);
    // An empty rectangle gives no bitmap, with an error.
    log.Clear();
    bitmap.reset(CVUGPUExportUtilities::ReadPixels(*screen, CVUViewport(0, 0, 0, 4), false));
    EXPECT_FALSE(bitmap);
    // The log was cleared before this read; otherwise the size error from above would make the
    // count two.
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
}

TEST(RenderTargetDeathTest, ZeroSizesAndTheScreenTypeStopTheProcess)
{
    // In this style the child process runs the test binary afresh up to the dying statement
    // instead of carrying on from a bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checks run in this order.
    EXPECT_DEATH(CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_SCREEN, 0, 0),
                 "CVURenderTarget: Assertion failed: Target width should be set");
    // Each call puts one more argument right than the last. (SCREEN, 0, 0) breaks all three rules
    // and reports the width, (SCREEN, 4, 0) reports the height, and (SCREEN, 4, 4) has only the
    // type left to fail on.
    EXPECT_DEATH(CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_SCREEN, 4, 0),
                 "CVURenderTarget: Assertion failed: Target height should be set");
    EXPECT_DEATH(CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_SCREEN, 4, 4),
                 "CVURenderTarget: Assertion failed: Target type should not be SCREEN");
    // Creation with 4 by 4 has to succeed here. The message's prefix is CVUOffscreenRenderTarget
    // and not CVURenderTarget, which shows that it was the resize that stopped the process.
    EXPECT_DEATH(
        {
            std::unique_ptr<CVUOffscreenRenderTarget> target(
                CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 4, 4));
            target->SetTargetSize(0, 4);
        },
        "CVUOffscreenRenderTarget: Assertion failed: Target width should be set\\.");
    EXPECT_DEATH(
        {
            std::unique_ptr<CVUOffscreenRenderTarget> target(
                CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 4, 4));
            target->SetTargetSize(4, 0);
        },
        "CVUOffscreenRenderTarget: Assertion failed: Target height should be set\\.");
}

TEST(RenderTargetLlvmpipe, ReadBackGivesTheBottomRowFirstAndOffscreenTargetsTheirClearColour)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    GLint before = 0;
    // The context is shared with other tests, so the binding found here has to be back in place at
    // the end.
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    {
        // The inner scope destroys the targets and then the engine, in reverse order of
        // declaration, before the binding is compared for the last time.
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        // Runs before the rows are painted, since a frame drawn afterwards could paint over them.
        engine.RunFrame();

        // Row 0 (the lowest) red, row 1 blue, each cleared through a scissor.
        VuGLEnable(GL_SCISSOR_TEST);
        // The scissor box counts from the lower left corner and limits glClear, so this clears one
        // row at y = 0 and the next box the row at y = 1.
        VuGLScissor(0, 0, 64, 1);
        VuGLClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        VuGLClear(GL_COLOR_BUFFER_BIT);
        VuGLScissor(0, 1, 64, 1);
        VuGLClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        VuGLClear(GL_COLOR_BUFFER_BIT);
        // Left on, the scissor would also limit the offscreen clear further down to row 1.
        VuGLDisable(GL_SCISSOR_TEST);
        std::unique_ptr<CVUScreenRenderTarget> screen(
            CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 64, 64)));
        std::unique_ptr<CVUBitmap> rows(CVUGPUExportUtilities::ReadPixels(*screen, CVUViewport(0, 0, 4, 2), true));
        ASSERT_TRUE(rows);
        EXPECT_EQ(4, rows->GetWidth());
        EXPECT_EQ(2, rows->GetHeight());
        for (int x = 0; x < 4; ++x)
        {
            // Red in bitmap row 0 means the rows keep GL's order, lowest first, with no vertical
            // flip.
            EXPECT_EQ(std::vector<int>({255, 0, 0, 255}), Bytes(*rows, x, 0)) << x;
            EXPECT_EQ(std::vector<int>({0, 0, 255, 255}), Bytes(*rows, x, 1)) << x;
        }

        std::unique_ptr<CVUOffscreenRenderTarget> offscreen(
            CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH, 16, 8));
        // Gives the engine up to four frames in which to load the new framebuffer's GPU object,
        // stopping early if RunFrame returns false. The status check below tells whether that was
        // enough.
        for (int frame = 0; frame < 4 && engine.RunFrame(); ++frame)
        {
        }
        CVUSharedPtr<IVUGPUObject> framebuffer = offscreen->GetFramebuffer();
        ASSERT_TRUE(framebuffer);
        EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, framebuffer->GetStatus());
        // Binds the object, so that the completeness check and the clear act on it and not on the
        // screen.
        framebuffer->Use();
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), VuGLCheckFramebufferStatus(GL_FRAMEBUFFER));
        // Full green reads back as 0, 255, 0, 255, which cannot be mistaken for the null back
        // end's 0, 128, 0, 255.
        VuGLClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        VuGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Back to GL's initial clear colour, so that green does not leak into later users of the
        // shared context.
        VuGLClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // Back on the screen through the renderer, which records the binding.
        CVURendererGL2* renderer = static_cast<CVURendererGL2*>(engine.GetRenderSystem()->GetSceneRenderer());
        renderer->SetMainRenderTarget();
        // The screen is bound at this point, so green can come back only if ReadPixels switches to
        // the offscreen framebuffer itself.
        std::unique_ptr<CVUBitmap> cleared(CVUGPUExportUtilities::ReadPixels(*offscreen));
        ASSERT_TRUE(cleared);
        EXPECT_EQ(16, cleared->GetWidth());
        EXPECT_EQ(8, cleared->GetHeight());
        EXPECT_EQ(std::vector<int>({0, 255, 0, 255}), Bytes(*cleared, 0, 0));
        EXPECT_EQ(std::vector<int>({0, 255, 0, 255}), Bytes(*cleared, 15, 7));
        // The target's framebuffer stays bound.
        GLint bound = 0;
        VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_NE(before, bound);
        // Undoes the binding the read left behind. Going through the renderer keeps its record in
        // step with the GL.
        renderer->SetMainRenderTarget();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
    }
    GLint after = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(before, after);
}
