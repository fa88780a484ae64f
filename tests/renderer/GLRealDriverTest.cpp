/*
 * Starts surfaces on a real driver and draws through the loaded commands, to confirm what the fake
 * cannot: that the commands reach an actual framebuffer. Each test makes a context first, then a
 * surface, whose creation loads the global record from the current context; without a current
 * context no surface is made. Pixels are read back to check the drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "renderer/VuGL.h"
#include "renderer/VuSurface.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

// Mesa's llvmpipe through EGL's surfaceless platform: the real driver, headless.

TEST(GLRealDriver, SurfaceStartsOnLlvmpipeWithEveryWrappedCommand)
{
    CVUTestGLContext context(32, 16);
    ASSERT_TRUE(context.IsValid()) << context.GetError();
    CVUTestLogCapture log;

    CVUSurface::Config config = {32, 16, 16, false, nullptr};
    std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, surface);
    // The config asks for 16 in its third field, yet the surface reports a depth of 32.
    EXPECT_EQ(32, surface->GetDepth());
    EXPECT_EQ(1, log.Count("Detected OpenGL ES 3.2"));
    EXPECT_TRUE(CVUGL::CurrentAPI.bIsES);
    EXPECT_TRUE(CVUGL::CurrentAPI.versionFlags[CVUGL::GL_ES_VERSION_3_2_FLAG]);
    EXPECT_FALSE(CVUGL::CurrentAPI.versionFlags[CVUGL::GL_VERSION_1_0_FLAG]);
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());

    int wrapped = 0;
// Applied to each name in the list of wrapped commands: it checks that the command's slot is
// filled and counts it. The total checked afterwards catches a list that has grown or shrunk.
#define VU_EXPECT_LOADED(NAME)                                                                       \
    EXPECT_NE(nullptr, CVUGL::CurrentAPI.procs[CVUGL::gl##NAME##_PROC]) << "gl" #NAME;                \
    ++wrapped;
    VU_GL_WRAPPED_COMMANDS(VU_EXPECT_LOADED)
#undef VU_EXPECT_LOADED
    EXPECT_EQ(78, wrapped);

    // The driver's list was read in indexed form and matched against the ES list.
    EXPECT_FALSE(CVUGL::CurrentAPI.extensions.empty());
    EXPECT_TRUE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_OES_depth_texture_FLAG]);
    EXPECT_FALSE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_ARB_multitexture_FLAG]);

    // A real call through the wrappers reaches the drawable.
    VuGLClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    // One pixel is enough after a clear. Reading it back also makes the driver finish the drawing.
    VuGLReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    EXPECT_EQ(255, pixel[3]);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());

    // A second surface reloads from a fresh table.
    std::unique_ptr<CVUSurface> second(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, log.Count("Detected OpenGL ES 3.2"));
    // The record is global and would outlast this context, so it is emptied before the context is
    // destroyed at the end of the test.
    CVUGL::CurrentAPI = CVUGL::API();
}

TEST(GLRealDriver, NoCurrentContextGivesNoSurface)
{
    CVUTestGLContext context(8, 8);
    ASSERT_TRUE(context.IsValid()) << context.GetError();
    // The context stays valid but is no longer current, which is the state the loader has to
    // detect.
    context.ReleaseCurrent();
    CVUTestLogCapture log;
    CVUSurface::Config config = {8, 8, 32, false, nullptr};
    EXPECT_EQ(nullptr, CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    EXPECT_EQ(1, log.Count("Missing context. Make sure your context is created and made active/current."));
    EXPECT_EQ(1, log.Count("Unable to initialize VuGL Wrangler"));
    EXPECT_FALSE(CVUGL::CurrentAPI.bInitialized);
}

// The third argument turns the pbuffer off, so drawing goes to a framebuffer object, and the
// current binding is therefore not 0.
TEST(GLRealDriver, SurfacelessFixtureDrawsIntoItsFramebuffer)
{
    CVUTestGLContext context(16, 8, false);
    ASSERT_TRUE(context.IsValid()) << context.GetError();
    EXPECT_FALSE(context.UsesPbuffer());
    CVUSurface::Config config = {16, 8, 32, false, nullptr};
    std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, surface);
    GLint framebuffer = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_NE(0, framebuffer);
    VuGLClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    // The far corner of the 16 by 8 area, at 15 and 7, shows that the clear covered the full size.
    VuGLReadPixels(15, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[2]);
    CVUGL::CurrentAPI = CVUGL::API();
}
