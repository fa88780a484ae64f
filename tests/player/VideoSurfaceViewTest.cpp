/*
 * These tests drive a video surface view from template to teardown: the quad it fits, the material
 * it shows, the rectangle it sends to a platform surface, and its behaviour when surfaces are
 * swapped, detached or destroyed. The fixture writes a layout, builds a view from it and usually
 * runs Init, which creates the video node that SetVideoSurface needs. An attached surface then
 * reaches the view through SizeChanged, while Update and UpdateBegin carry the per-frame work.
 * Results are read from the node's mesh and material, from the recording surfaces and from
 * captured log text. Most tests detach the view before a local surface goes out of scope.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../import/ViewTemplateTestSupport.h"
#include "PlayerTestSupport.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetViewTemplate.h"
#include "graphics/VuBitmap.h"
#include "import/VuViewTemplateFactory.h"
#include "player/VuVideoSurfaceView.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"

using namespace playertest;
using namespace viewtest;

namespace
{
class VideoSurfaceView : public testing::Test
{
protected:
    // A view of that size, built from a template, named "Video"; initialised
    // unless asked otherwise.
    std::unique_ptr<CVUVideoSurfaceView> View(float width, float height, bool init = true)
    {
        // The counter gives every view its own layout path, so a test that builds several views in
        // a loop does not load an earlier layout again.
        const std::string name = "Video" + std::to_string(++m_views);
        env.WriteLayout(name, Composition(name, width, height));
        CVUSharedPtr<CVUAssetViewTemplate> asset =
            CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
        EXPECT_TRUE(asset->Load());
        std::unique_ptr<CVUVideoSurfaceView> view(new CVUVideoSurfaceView());
        EXPECT_TRUE(view->BuildFromTemplate(&manager, asset));
        // Set before Init creates the video node, so that node and log names start from the fixed
        // "Video" whatever number the layout got.
        view->SetName(CVUString("Video"));
        if (init)
        {
            EXPECT_TRUE(view->Init());
        }
        return view;
    }

    // The quad's size and offset, and its bounding box.
    static std::string Quad(const CVUVideoSurfaceView& view)
    {
        // glm matrices are indexed by column, so m[0][0] and m[1][1] hold the width and height
        // scale and m[3] holds the offset. The %g format prints six significant digits, which
        // hides tiny float errors from the string comparison.
        const CVUSharedPtr<CVUMesh>& mesh = view.GetVideoNode()->GetMesh();
        const glm::mat4& m = mesh->GetTransform();
        const CVUAABB& box = mesh->GetAxisAlignedBoundingBox();
        char text[160];
        std::snprintf(text, sizeof(text), "%gx%g at (%g, %g) box (%g, %g, %g)-(%g, %g, %g)", m[0][0], m[1][1],
                      m[3][0], m[3][1], box.GetTopLeft().x, box.GetTopLeft().y, box.GetTopLeft().z,
                      box.GetBottomRight().x, box.GetBottomRight().y, box.GetBottomRight().z);
        return text;
    }

    // The engine is declared first so that it exists before the scene manager and outlives it, as
    // members are destroyed in reverse order.
    ViewEngine env;
    CVUSceneManager manager;

private:
    int m_views = 0;
};

TEST_F(VideoSurfaceView, LetterboxingKeepsTheVideoAspectRatio)
{
    struct Row
    {
        glm::vec2 view;
        glm::ivec2 video;
        const char* quad;
    };
    // The quad takes the smaller of the two scale factors and is centred. For 640 x 480 in 1920 x
    // 1080 the factors are 3 and 2.25, so the width is 640 * 2.25 = 1440 and the left offset (1920
    // - 1440) / 2 = 240. For 1920 x 1080 in a 1000 square the height is 1000 * 1080 / 1920 = 562.5
    // and the top offset 218.75.
    const Row rows[] = {
        {{1920, 1080}, {640, 480}, "1440x1080 at (240, 0) box (240, 0, 0)-(1680, 1080, 1)"},
        {{1920, 1080}, {1920, 800}, "1920x800 at (0, 140) box (0, 140, 0)-(1920, 940, 1)"},
        {{1920, 1080}, {1280, 720}, "1920x1080 at (0, 0) box (0, 0, 0)-(1920, 1080, 1)"},
        {{1000, 1000}, {1920, 1080}, "1000x562.5 at (0, 218.75) box (0, 218.75, 0)-(1000, 781.25, 1)"},
    };
    for (const Row& row : rows)
    {
        std::unique_ptr<CVUVideoSurfaceView> view = View(row.view.x, row.view.y);
        RecordingTextureSurface surface(nullptr);
        surface.SetSize(row.video);
        view->SetVideoSurface(&surface);
        EXPECT_EQ(row.quad, Quad(*view)) << row.video.x << "x" << row.video.y;
        // The surface is declared after the view and so dies first in each round; detaching here
        // ends the link while both still exist.
        view->SetVideoSurface(nullptr);
    }
}

TEST_F(VideoSurfaceView, SizeChangesRefitTheQuad)
{
    std::unique_ptr<CVUVideoSurfaceView> view = View(1920, 1080);
    RecordingTextureSurface surface(nullptr);
    view->SetVideoSurface(&surface);
    // Not reported yet: the quad keeps the view's size.
    EXPECT_EQ("1920x1080 at (0, 0) box (0, 0, 0)-(1920, 1080, 0.1)", Quad(*view));
    // This differs from (0, 0) and is announced, but a height of zero gives no aspect ratio to
    // fit, so the quad must stay as it was.
    surface.SetSize(glm::ivec2(640, 0));
    EXPECT_EQ("1920x1080 at (0, 0) box (0, 0, 0)-(1920, 1080, 0.1)", Quad(*view));
    surface.SetSize(glm::ivec2(640, 480));
    // The box depth tells the two states apart: 0.1 while the quad still has its initial size, 1
    // once a video size has been fitted.
    EXPECT_EQ("1440x1080 at (240, 0) box (240, 0, 0)-(1680, 1080, 1)", Quad(*view));
}

TEST_F(VideoSurfaceView, VideoNodeIsNamedAfterTheView)
{
    std::unique_ptr<CVUVideoSurfaceView> view = View(320, 240);
    ASSERT_NE(nullptr, view->GetVideoNode());
    EXPECT_STREQ("Video_VideoNode", view->GetVideoNode()->GetName().GetData());
    EXPECT_EQ(view.get(), view->GetVideoNode()->GetParent());
    // Init makes the node without a material; one appears only when a surface is attached.
    EXPECT_FALSE(view->GetVideoNode()->GetMaterial(0));
}

TEST_F(VideoSurfaceView, TextureSurfaceSharesItsMaterial)
{
    std::unique_ptr<CVUVideoSurfaceView> view = View(320, 240);
    RecordingTextureSurface surface(nullptr);
    // Starting from a different blend mode proves that attaching the surface is what sets
    // premultiplied blending, on the surface's own material and not on a copy.
    surface.GetMaterial()->SetBlendMode(CVURenderSystem::VU_BLEND_NONE);
    view->SetVideoSurface(&surface);
    EXPECT_EQ(surface.GetMaterial().Get(), view->GetVideoNode()->GetMaterial(0).Get());
    EXPECT_EQ(CVURenderSystem::VU_BLEND_PREMULTIPLIED, surface.GetMaterial()->GetBlendMode());
    // Marked changed on every update while the surface is attached.
    for (int frame = 0; frame < 3; ++frame)
    {
        // Clearing the flag each time means a set bit can come only from the UpdateBegin that
        // follows, not from the attach or an earlier frame.
        view->ClearDirtyFlag();
        view->UpdateBegin();
        EXPECT_NE(0u, view->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED) << frame;
    }
    view->SetVideoSurface(nullptr);
    view->ClearDirtyFlag();
    view->UpdateBegin();
    EXPECT_EQ(0u, view->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
}

TEST_F(VideoSurfaceView, PlatformSurfaceGetsAOneTexelMaterial)
{
    struct Row
    {
        unsigned int capabilities;
        const CVUColor& texel;
        CVURenderSystem::VU_BLEND_MODE blend;
    };
    // The two words differ only in bit 0x20. With it the view makes a black texel that subtracts
    // alpha; without it, a transparent texel with blending off.
    const Row rows[] = {{0x2C, CVUColor::Black, CVURenderSystem::VU_BLEND_SUBTRACT_ALPHA},
                        {0x0C, CVUColor::Transparent, CVURenderSystem::VU_BLEND_NONE}};
    for (const Row& row : rows)
    {
        std::unique_ptr<CVUVideoSurfaceView> view = View(320, 240);
        RecordingPlatformSurface surface(row.capabilities);
        view->SetVideoSurface(&surface);
        const CVUSharedPtr<CVUMaterial> material = view->GetVideoNode()->GetMaterial(0);
        // The assertions in this loop stop the test before a missing material, texture or bitmap
        // is dereferenced by the checks after them.
        ASSERT_TRUE(material);
        EXPECT_EQ(row.blend, material->GetBlendMode());
        CVUSharedPtr<CVUAssetTexture> texture = material->GetTexture(0).DynamicCast<CVUAssetTexture>();
        ASSERT_TRUE(texture);
        CVUSharedPtr<CVUBitmap> bitmap = texture->GetBitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(1, bitmap->GetWidth());
        EXPECT_EQ(1, bitmap->GetHeight());
        EXPECT_EQ(row.texel.ToHexString(CVUColor::RGBA), bitmap->GetPixel(0, 0).ToHexString(CVUColor::RGBA))
            << std::hex << row.capabilities;
    }
}

TEST_F(VideoSurfaceView, PlatformRectangleFollowsTheQuadOnEveryUpdate)
{
    std::unique_ptr<CVUVideoSurfaceView> view = View(320, 240);
    // Fractions show how the rectangle is rounded: 10.5 becomes 11 and 20.4 becomes 20, so plain
    // truncation of the position would fail.
    view->SetPosition(10.5f, 20.4f, 0.0f);
    RecordingPlatformSurface surface;
    // The video has the same 4:3 shape as the 320 x 240 view, so the quad fills the view and no
    // bars shift the expected rectangle.
    surface.SetSize(glm::ivec2(640, 480));
    view->SetVideoSurface(&surface);
    view->Update(true);
    view->Update(false);
    // Two updates give two rectangles, so attaching sends none by itself, and the false argument
    // does not suppress the call.
    ASSERT_EQ(2u, surface.rectangles.size());
    for (const VU_RECT_REL& r : surface.rectangles)
    {
        EXPECT_EQ(VU_RECT_REL(11, 20, 320, 240), r) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // Detached: updates no longer move the platform picture.
    view->SetVideoSurface(nullptr);
    view->Update(true);
    EXPECT_EQ(2u, surface.rectangles.size());
}

TEST_F(VideoSurfaceView, SurfaceReplacementAndDetachLogAndKeepOneConnection)
{
    std::unique_ptr<CVUVideoSurfaceView> view = View(1920, 1080);
    RecordingTextureSurface surface(nullptr);
    view->SetVideoSurface(&surface);
    // Capturing starts after the first attach, so the replacement message can come only from the
    // second one.
    CVUTestLogCapture log;
    // Passing the surface that is already attached still takes the replacement path, which must
    // leave the view connected.
    view->SetVideoSurface(&surface);
    EXPECT_TRUE(log.Contains("Replacing video surface on view [Video]"));
    EXPECT_TRUE(surface.SizeChanged.IsConnected(*view));
    const CVUMaterial* shown = view->GetVideoNode()->GetMaterial(0).Get();
    view->SetVideoSurface(nullptr);
    EXPECT_TRUE(log.Contains("Setting video surface on view [Video] to null"));
    // One detach is enough although the surface was attached twice, so the replacement did not
    // leave a second connection behind.
    EXPECT_FALSE(surface.SizeChanged.IsConnected(*view));
    // Detaching leaves the last material on the node; it stops updates but does not clear what the
    // node holds.
    EXPECT_EQ(shown, view->GetVideoNode()->GetMaterial(0).Get());
    // Size changes of a detached surface no longer reach the view.
    surface.SetSize(glm::ivec2(640, 480));
    EXPECT_EQ("1920x1080 at (0, 0) box (0, 0, 0)-(1920, 1080, 0.1)", Quad(*view));
}

// The player owns the surface and may go first: the view forgets the
// destroyed surface at its next update and shows nothing; a new surface
// shows again.
TEST_F(VideoSurfaceView, ASurfaceDestroyedWhileShownLeavesTheViewShowingNothing)
{
    for (bool texture : {true, false})
    {
        SCOPED_TRACE(texture ? "texture surface" : "platform surface");
        std::unique_ptr<CVUVideoSurfaceView> view = View(320, 240);
        // Both branches are cast to the base class because the conditional operator needs one
        // common type.
        CVUVideoSurface* surface = texture ? static_cast<CVUVideoSurface*>(new RecordingTextureSurface(nullptr))
                                           : static_cast<CVUVideoSurface*>(new RecordingPlatformSurface());
        surface->SetSize(glm::ivec2(640, 480));
        view->SetVideoSurface(surface);
        view->Update(true);
        ASSERT_TRUE(view->GetVideoNode()->IsVisible());
        // The surface is deleted while still attached, with no detach first, as happens when its
        // owner goes away before the view.
        delete surface;
        // The view already answers null here, before any update has run, so callers cannot get a
        // dangling pointer in between.
        EXPECT_EQ(nullptr, view->GetVideoSurface());
        view->Update(true);
        view->Update(false);
        EXPECT_EQ(nullptr, view->GetVideoSurface());
        // Hiding the node is what makes the picture disappear, since the material can stay on the
        // node after its surface has gone.
        EXPECT_FALSE(view->GetVideoNode()->IsVisible());
        view->ClearDirtyFlag();
        view->UpdateBegin();
        EXPECT_EQ(0u, view->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
        view->SetVideoSurface(nullptr);  // nothing left to disconnect

        RecordingPlatformSurface next;
        // Attaching a live surface must undo the hiding, and the following update must reach the
        // new surface exactly once.
        view->SetVideoSurface(&next);
        view->Update(true);
        EXPECT_TRUE(view->GetVideoNode()->IsVisible());
        EXPECT_EQ(1u, next.rectangles.size());
        view->SetVideoSurface(nullptr);
    }
}

TEST_F(VideoSurfaceView, ApplyVideoToNodeRefusals)
{
    CVUSceneNode node;
    RecordingTextureSurface surface(nullptr);
    RecordingPlatformSurface platform;
    struct NullMaterialSurface : RecordingTextureSurface
    {
        NullMaterialSurface() : RecordingTextureSurface(nullptr) {}
        // Init lets this override replace the material, so dropping it here leaves a texture
        // surface whose GetMaterial is null.
        void InitMaterial(CVUSharedPtr<CVUMaterial>& material) override { material = CVUSharedPtr<CVUMaterial>(); }
    } noMaterial;
    noMaterial.Init();
    struct Row
    {
        CVUSceneNode* node;
        CVUVideoSurfaceTexture* surface;
        const char* logged;
    };
    // Each row meets a different refusal. Both pointers being null has its own message, so that
    // case must be told apart from the two single-null ones.
    const Row rows[] = {
        {&node, nullptr, "Nothing to do. Video surface is null"},
        {nullptr, &surface, "Nothing to do. Video node is null"},
        {nullptr, nullptr, "Nothing to do. Video node and surface are null."},
        // A surface that does not render to a texture, handed over as one.
        {&node, reinterpret_cast<CVUVideoSurfaceTexture*>(&platform),
         "Material extraction failed. Video surface capabilities do not support render to texture"},
        {&node, &noMaterial, "Material extraction failed. Video surface returned a null material."},
    };
    for (const Row& row : rows)
    {
        // A fresh capture per row keeps a message logged for an earlier row from satisfying the
        // check.
        CVUTestLogCapture log;
        EXPECT_FALSE(CVUVideoSurfaceView::ApplyVideoToNode(row.node, row.surface)) << row.logged;
        EXPECT_TRUE(log.Contains(row.logged)) << row.logged;
    }
    // The same node was used in several rows, and none of the refused calls may have put a
    // material on it.
    EXPECT_FALSE(node.GetMaterial(0));
}

TEST_F(VideoSurfaceView, BaseInitialisationFailureIsReported)
{
    // A layout class that does not exist fails the view's own Init.
    const std::string name = "BadLayout";
    aefilter::AELayout layout = Composition(name, 320, 240);
    // The unknown class name passes both loading and BuildFromTemplate, so the error first shows
    // when Init tries to use the layout.
    AddProperty(&layout, "layout", "CVUNoSuchLayout");
    env.WriteLayout(name, layout);
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
    ASSERT_TRUE(asset->Load());
    CVUVideoSurfaceView view;
    ASSERT_TRUE(view.BuildFromTemplate(&manager, asset));
    CVUTestLogCapture log;
    EXPECT_FALSE(view.Init());
    EXPECT_TRUE(log.Contains("Base class initialization failed"));
    // The video node is made only after the base class has initialised, so a failed Init leaves
    // none behind.
    EXPECT_EQ(nullptr, view.GetVideoNode());
}

TEST_F(VideoSurfaceView, RegisteredForLayouts)
{
    // Layouts name their classes as text, so creating the view from a string through the runtime
    // type registry checks that it is registered there.
    std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>(CVUString("CVUVideoSurfaceView")));
    ASSERT_NE(nullptr, view.get());
    EXPECT_STREQ("CVUVideoSurfaceView", view->GetRuntimeTypeInfo().GetName().GetData());
}

using VideoSurfaceViewDeathTest = VideoSurfaceView;

// The alias reuses the fixture under a suite name ending in DeathTest, which GoogleTest runs ahead
// of other suites. The threadsafe style starts the test binary afresh for the dying statement
// instead of continuing in a plain fork.
TEST_F(VideoSurfaceViewDeathTest, SurfaceBeforeInitStopsTheProcess)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Skipping Init leaves the view without a video node, the one thing SetVideoSurface cannot do
    // without.
    std::unique_ptr<CVUVideoSurfaceView> view = View(320, 240, false);
    RecordingTextureSurface surface(nullptr);
    EXPECT_DEATH(view->SetVideoSurface(&surface),
                 "Assertion failed: Surface size updated, but we don't have a video node\\. Did you call Init\\(\\)\\?");
}

}  // namespace
