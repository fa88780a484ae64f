/*
 * Checks how a surface is created, sized and refused, over either the null renderer or a scripted
 * fake GL. A test fills a Config, passes it to CVUSurface::New and then looks at the surface, the
 * global CVUGL::CurrentAPI table and the captured log. With the null renderer on, New leaves that
 * table alone; otherwise it runs the GL loader, and a failed load gives no surface. The renderer
 * switch and the table are shared by the whole process, so what one test leaves in them is seen by
 * the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "renderer/VuSurfacePriv.h"
#include "renderer/VuGL.h"
#include "renderer/VuSurface.h"
#include "support/VuFakeGL.h"
#include "support/VuTestLogCapture.h"

namespace
{
// The depth is a request: 16 stays 16 under the null renderer but becomes 32 on a GL surface.
CVUSurface::Config MakeConfig(int width, int height, int depth)
{
    CVUSurface::Config config;
    config.nWidth = width;
    config.nHeight = height;
    config.nDepth = depth;
    config.bFlag = false;
    config.pPlatformData = nullptr;
    return config;
}

// Turns the null renderer off again even when an ASSERT leaves the test early. It ends with the
// switch off whatever it was before, so scopes must not be nested.
struct NullRendererScope
{
    NullRendererScope() { CVURendererPriv::SetUseNullRenderer(true); }
    ~NullRendererScope() { CVURendererPriv::SetUseNullRenderer(false); }
};
}

TEST(Surface, NullRendererNeedsNoGLAndKeepsTheConfiguredDepth)
{
    NullRendererScope nullRenderer;
    // Empties the table an earlier test may have loaded; otherwise the bInitialized check below
    // would say nothing about this surface.
    CVUGL::CurrentAPI = CVUGL::API();
    CVUSurface::Config config = MakeConfig(750, 1334, 16);
    std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(750, surface->GetWidth());
    EXPECT_EQ(1334, surface->GetHeight());
    EXPECT_EQ(16, surface->GetDepth());
    EXPECT_EQ(nullptr, surface->GetDevice());
    EXPECT_EQ(nullptr, surface->GetContext());
    EXPECT_EQ(nullptr, surface->GetGraphicsComponents());
    EXPECT_FALSE(CVUGL::CurrentAPI.bInitialized);
    surface->UpdateScreen();

    // Sizes are stored as reported, without checks.
    for (auto size : std::vector<std::pair<int, int>>{{0, 0}, {-3, -7}, {1334, 750}})
    {
        surface->SurfaceWasResized(size.first, size.second);
        EXPECT_EQ(size.first, surface->GetWidth());
        EXPECT_EQ(size.second, surface->GetHeight());
    }
}

TEST(Surface, PrivateSurfaceStartsEmpty)
{
    CVUSurfaceNull priv;
    EXPECT_EQ(0, priv.GetWidth());
    EXPECT_EQ(0, priv.GetHeight());
    // The depth is 32 before any Init, while the size starts at zero.
    EXPECT_EQ(32, priv.GetDepth());
}

TEST(Surface, GLSurfaceRunsTheLoaderAndForcesDepth32)
{
    // Declared before the surface, so it is still in place when the surface is destroyed.
    CVUFakeGL fake;
    fake.version = "OpenGL ES 2.0";
    CVUSurface::Config config = MakeConfig(320, 240, 16);
    std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(32, surface->GetDepth());
    EXPECT_EQ(320, surface->GetWidth());
    EXPECT_TRUE(CVUGL::CurrentAPI.bInitialized);
    // The load drains pending errors once more under the surface's label.
    surface.reset();
    EXPECT_TRUE(CVUGL::CurrentAPI.bInitialized) << "deleting the surface leaves the table loaded";
}

TEST(Surface, ErrorsLeftAfterTheLoadAreReportedUnderTheSurfaceLabel)
{
    CVUFakeGL fake;
    CVUTestLogCapture log;
    fake.version = "OpenGL ES 2.0";
    fake.extensionString = "GL_OES_depth_texture";
    // The loader checks errors after each of its five queries; an error that turns
    // up only afterwards is left to the surface's own check (the sixth call).
    fake.errorAtGetErrorCall = {{6, GL_OUT_OF_MEMORY}};
    CVUSurface::Config config = MakeConfig(8, 8, 32);
    std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, surface);
    // Five checks by the loader, the sixth that returns the error, and a seventh that finds none
    // and ends the draining.
    EXPECT_EQ(7, fake.getErrorCalls);
    EXPECT_EQ(std::vector<std::string>{"CVUSurfaceGLES::OpenglInitDisplay: GL_OUT_OF_MEMORY: There is not enough "
                                       "memory left to execute the command."},
              log.Texts(VU_LOG_SEVERITY_ERROR));
}

TEST(Surface, FailedLoaderGivesNoSurface)
{
    CVUFakeGL fake;
    CVUTestLogCapture log;
    // The fake GL returns no version string, which the loader takes as a missing context.
    fake.nullVersion = true;
    CVUSurface::Config config = MakeConfig(320, 240, 32);
    EXPECT_EQ(nullptr, CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    // The loader reports first, then the surface adds its own error; the last line's tag is the
    // surface's label.
    EXPECT_EQ((std::vector<std::string>{"Missing context. Make sure your context is created and made active/current.",
                                        "Unable to initialize VuGL Wrangler"}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
    EXPECT_EQ("CVUSurfaceGLES::OpenglInitDisplay", log.Lines().back().tag);
    EXPECT_FALSE(CVUGL::CurrentAPI.bInitialized);
}

TEST(SurfaceDeathTest, InitWithoutPublicSurfaceIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // priv is built on its own, with no public surface attached, which is the precondition Init
    // asserts.
    EXPECT_DEATH(
        {
            CVUSurfaceNull priv;
            CVUSurface::Config config = MakeConfig(1, 1, 32);
            priv.Init(&config);
        },
        "Assertion failed: m_pPub is null\\.");
}
