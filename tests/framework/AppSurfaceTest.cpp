/*
 * Follows a surface and its resources through an application's life: before Init, on loss and
 * replacement, on resize, and in the services that Init sets up. Before Init a surface or screen
 * is merely stored in the context; afterwards losing or regaining the surface also reaches the
 * assets. A surface has to be cleared with null before another is set. The remaining tests cover
 * the registered decoders, the dev panel and font loading, where failures are read from the
 * result, the id and the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "asset/VuAssetHardware.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "debug/VuDevPanel.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "framework/VuScreen.h"
#include "graphics/VuTextEngine.h"
#include "renderer/VuRenderSystem.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuStdLib.h"

namespace
{
// A GPU-backed asset that counts the surface-loss requests it gets.
class CountingHardwareAsset : public CVUAssetHardware
{
public:
    bool Prepare() override { return true; }
    bool RequestInvalidate() override
    {
        ++invalidations;
        return true;
    }
    bool RequestRestore() override
    {
        ++restorations;
        return true;
    }
    bool RequestHardwareLoad() override { return true; }
    // An empty pointer is enough, since the test counts requests and draws nothing.
    CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override { return CVUSharedPtr<IVUGPUObject>(); }

    int invalidations = 0;
    int restorations = 0;
};

// Needs one line to match in tag, severity and full text; lines logged by other parts do not
// matter.
bool HasLine(const CVUTestLogCapture& capture, const std::string& tag, VU_LOG_SEVERITY severity,
             const std::string& text)
{
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.tag == tag && line.severity == severity && line.text == text)
        {
            return true;
        }
    }
    return false;
}
}  // namespace

TEST(AppSurface, BeforeInitSurfaceAndScreenOnlyReachTheContext)
{
    std::unique_ptr<CVUSurface> surface = NewNullSurface(64, 32);
    TestApp app;
    EXPECT_TRUE(app.SetSurface(surface.get()));
    EXPECT_EQ(surface.get(), CVUAppContext::GetInstance()->GetSurface());
    // Clearing is accepted before Init as well and empties the context again.
    EXPECT_TRUE(app.SetSurface(nullptr));
    EXPECT_EQ(nullptr, CVUAppContext::GetInstance()->GetSurface());
    // Peek does not create the framework, so null shows that setting a surface has not started it
    // early.
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());

    EXPECT_TRUE(app.SetScreenProperties(640, 1136, 326, 326));
    CVUScreen* screen = CVUAppContext::GetInstance()->GetScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(1136, screen->GetHeightPixels());
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
}

TEST(AppSurfaceDeathTest, SecondSurfaceWithoutClearingStops)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    std::unique_ptr<CVUSurface> other = NewNullSurface(10, 10);
    // The fixture has already set a surface, and replacing it without a null in between is fatal.
    EXPECT_DEATH(fixture.app->SetSurface(other.get()), "Assertion failed: Surface was not previously invalidated");
}

TEST(AppSurface, LostAndRegainedSurfaceInvalidatesAndRestoresOnce)
{
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUSharedPtr<CountingHardwareAsset> asset(new CountingHardwareAsset());
    // Once it is in the manager, the asset receives the surface requests; the pointer kept here
    // lets the test read its counters.
    ASSERT_TRUE(CVUFramework::GetInstance()->GetAssetManager()->AddAsset(asset));

    EXPECT_TRUE(fixture.app->SetSurface(nullptr));
    EXPECT_EQ(1, asset->invalidations);
    EXPECT_EQ(0, asset->restorations);
    // Without a surface the frame is skipped, even though the application stays initialised.
    EXPECT_FALSE(fixture.app->Update(true, true));

    std::unique_ptr<CVUSurface> other = NewNullSurface(200, 100);
    EXPECT_TRUE(fixture.app->SetSurface(other.get()));
    // Setting the new surface must not invalidate a second time: one loss and one return give one
    // request of each sort.
    EXPECT_EQ(1, asset->invalidations);
    EXPECT_EQ(1, asset->restorations);
    EXPECT_TRUE(fixture.app->IsInitialized());
    EXPECT_EQ(other.get(), CVUAppContext::GetInstance()->GetSurface());
    EXPECT_TRUE(fixture.app->Update(true, true));
    // The second surface was declared after the fixture and so is destroyed before it. The
    // application has to let go of it first, or it would shut down holding a dangling pointer.
    fixture.app->SetSurface(nullptr);
}

TEST(AppSurface, ResizeReachesSurfaceSignalAndHookInOrder)
{
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    struct Listener : public CVUSignalHandler
    {
        void OnResized(int width, int height)
        {
            seenWidth = width;
            seenHeight = height;
            // Read inside the callback, so a height of 200 proves that the surface was resized
            // before the signal went out.
            surfaceHeight = CVUAppContext::GetInstance()->GetSurface()->GetHeight();
        }
        int seenWidth = 0, seenHeight = 0, surfaceHeight = 0;
    } listener;
    fixture.app->SurfaceResized.Connect(listener, &Listener::OnResized);
    fixture.app->SurfaceWasResized(300, 200);
    EXPECT_EQ(300, listener.seenWidth);
    EXPECT_EQ(200, listener.seenHeight);
    EXPECT_EQ(200, listener.surfaceHeight);
}

TEST(AppSurface, FrameworkStageRegistersTheDecodersAndTheDevPanel)
{
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUAssetLoader* loader = CVUFramework::GetInstance()->GetAssetLoader();
    // Pins the number of registered decoders, so adding or removing one means changing this
    // figure.
    EXPECT_EQ(11u, loader->GetDecoderCount());
    // The eight-byte PNG signature, then the length 13 and the name of the IHDR chunk. The type is
    // recognised from these bytes alone, with no file name given.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    EXPECT_STREQ("png", loader->ProbeExtension(png, sizeof(png)).GetData());
    // Looks the classes up by name, which works only if their type information has been
    // registered.
    EXPECT_NE(nullptr, VuGetTypeInfo("CVUAssetDecoderTimelineSource"));
    EXPECT_NE(nullptr, VuGetTypeInfo("CVUAssetDecoderTemplate"));

    CVUDevPanel* panel = fixture.app->GetDevPanel();
    ASSERT_NE(nullptr, panel);
    CVUTestLogCapture capture;
    // Init has already made the panel. A second call keeps that one and logs an error instead of
    // replacing it.
    fixture.app->InitializeDevPanel();
    EXPECT_EQ(panel, fixture.app->GetDevPanel());
    EXPECT_TRUE(HasLine(capture, "CVUAppPriv::InitializeDevPanel", VU_LOG_SEVERITY_ERROR,
                        "The dev panel is already initialized."));
}

TEST(AppSurface, LoadFontFailuresAndPaths)
{
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUTestLogCapture capture;
    // Any value other than -1 will do: it shows that a failed load overwrites the id.
    VU_UID id = 5;
    EXPECT_FALSE(fixture.app->LoadFont(static_cast<const VU_UINT8*>(nullptr), 10, &id));
    EXPECT_EQ(-1, id);
    // Null data is refused without a log line, unlike the missing file below, which logs an error.
    EXPECT_TRUE(capture.Lines().empty());

    id = 5;
    EXPECT_FALSE(fixture.app->LoadFont(CVUString("no-such-font.ttf"), &id, true));
    EXPECT_EQ(-1, id);
    EXPECT_TRUE(HasLine(capture, "CVUAppPriv::LoadFont", VU_LOG_SEVERITY_ERROR, "Unable to load font."));
    const std::string absolute = std::string(VU_TEST_FONT_DIR) + "/DejaVuSans.ttf";
    // Climbing above the root stays at the root, so this relative path names the font
    // from any current directory.
    const std::string relative = "../../../../../../../../../../../.." + absolute;
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    // With true, a relative path is joined to the local directory, and the font reports the joined
    // path.
    ASSERT_TRUE(fixture.app->LoadFont(CVUString(relative.c_str()), &id, true));
    EXPECT_EQ(std::string(VuGetLocalDirectory().GetData()) + "/" + relative,
              engine->GetFontInfo(id).path.GetData());
    // With false the path is used as given, so it is resolved from the current directory.
    ASSERT_TRUE(fixture.app->LoadFont(CVUString(relative.c_str()), &id, false));
    EXPECT_EQ(relative, engine->GetFontInfo(id).path.GetData());
    // An absolute path is left alone even with true; joining it to the local directory would name
    // a different file.
    ASSERT_TRUE(fixture.app->LoadFont(CVUString(absolute.c_str()), &id, true));
    EXPECT_EQ(absolute, engine->GetFontInfo(id).path.GetData());

    // Present but not a font. The id still holds the last loaded font, so -1 afterwards shows that
    // this failure resets it too.
    const VU_UINT8 junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(fixture.app->LoadFont(junk, sizeof(junk), &id));
    EXPECT_EQ(-1, id);
}
