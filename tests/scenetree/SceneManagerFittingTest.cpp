/*
 * Tests how the scene manager fits a 1920 x 1080 view into a rectangle. A scale type and two
 * alignments go in, and the result is read back from the view's camera, render target, scale and
 * clipping box. The cases share a fixture holding the manager and a helper that builds a view with
 * a camera. Beyond the arithmetic they cover remembered fitting properties, refused input, refits
 * after a surface resize and a failed scene load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/VuTestFrameworkScope.h"
#include "renderer/VuRendererPriv.h"
#include "framework/VuAppContext.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace
{
typedef CVUSceneManager M;

// A 1920 x 1080 view with a screen target and a perspective camera at z -1000.
CVUSceneView* MakeView(const char* name, CVUPerspectiveCameraSceneNode** cameraOut = nullptr)
{
    CVUSceneView* view = new CVUSceneView();
    view->SetName(name);
    view->SetSize(glm::vec3(1920.0f, 1080.0f, 0.0f), false);
    view->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    CVUSceneNode* holder = new CVUSceneNode();
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    // The distance of 1000 puts the camera at (960, 540, -1000), facing the middle of the scene;
    // the expected angles below are worked out from it.
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 1920.0f, 1080.0f);
    camera->SetNearPlane(5.0f);
    camera->SetFarPlane(3000.0f);
    // The camera is found below a plain child too.
    holder->AddChild(camera);
    view->AddChild(holder);
    if (cameraOut != nullptr)
    {
        *cameraOut = camera;
    }
    return view;
}

class SceneManagerFitting : public testing::Test
{
protected:
    // A framework the case makes goes with the fixture.
    CVUTestFrameworkGuard frameworkGuard;

    SceneManagerFitting() : manager(new CVUSceneManager()) { CVURendererPriv::SetUseNullRenderer(true); }
    // The manager goes first, because it deletes the scenes still registered with it and should do
    // so while the render system exists. The resize test leaves its surface in the context, so
    // that pointer is cleared here. The member frameworkGuard goes after this body.
    ~SceneManagerFitting() override
    {
        delete manager;
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        delete CVURenderSystem::PeekInstance();
    }

    CVUSceneManager* manager;
};

// Compares axis by axis, so a failure shows which one is off. A tolerance of 0 asks for exact
// equality.
void ExpectVec(const glm::vec3& expected, const glm::vec3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
}  // namespace

TEST_F(SceneManagerFitting, ScaleTypesAndAlignments)
{
    struct Case
    {
        M::SCALE_TYPE scale;
        M::V_ALIGN_TYPE vAlign;
        M::H_ALIGN_TYPE hAlign;
        glm::vec3 position;
        float fov;
        float aspect;
        glm::vec3 ratios;  // horizontal, vertical, diagonal
        glm::vec3 viewScale;
        // STRETCH_VIEW scales the view by 1440 / 1080 = 1.3333 in y to fill the height that a
        // ratio of 0.5333 makes visible. The camera sits below the view and takes the inverse,
        // 0.75, to cancel that scale.
        glm::vec3 cameraScale;
        // True for the FIT rows, where the scene leaves bars: at a ratio of 0.5333 its 1080 units
        // cover 576 of the 768 pixels.
        bool clipped;
    };
    const glm::vec3 one(1.0f);
    // The axis ratios are 1024 / 1920 = 0.5333 and 768 / 1080 = 0.7111. FILL uses the larger for
    // both axes, FIT the smaller, STRETCH keeps each, and NONE uses 1. FIT therefore shows 768 /
    // 0.5333 = 1440 units of height, an angle of 2 * atan(720 / 1000) = 71.508 degrees. FILL shows
    // 1024 / 0.7111 = 1440 units across, so aligned left the camera is at x 720. The diagonal
    // ratio of STRETCH is 1280 / 2202.9 = 0.58105.
    const Case cases[] = {
        {M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER, {960, 540, -1000}, 56.738f, 1.3333333f,
         glm::vec3(0.7111111f), one, one, false},
        {M::VU_SCALE_FIT, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER, {960, 540, -1000}, 71.508f, 1.3333333f,
         glm::vec3(0.5333333f), one, one, true},
        {M::VU_SCALE_FIT, M::VU_V_ALIGN_TOP, M::VU_H_ALIGN_CENTER, {960, 720, -1000}, 71.508f, 1.3333333f,
         glm::vec3(0.5333333f), one, one, true},
        {M::VU_SCALE_STRETCH, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER, {960, 540, -1000}, 56.738f, 1.7777778f,
         {0.5333333f, 0.7111111f, 0.5810504f}, one, one, false},
        {M::VU_SCALE_NONE, M::VU_V_ALIGN_TOP, M::VU_H_ALIGN_LEFT, {512, 384, -1000}, 42.014f, 1.3333333f, one, one,
         one, false},
        {M::VU_SCALE_STRETCH_VIEW, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER, {960, 540, -1000}, 71.508f,
         1.3333333f, glm::vec3(0.5333333f), {1, 1.3333333f, 1}, {1, 0.75f, 1}, false},
        {static_cast<M::SCALE_TYPE>(7), M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER, {960, 540, -1000}, 56.738f,
         1.7777778f, {0.5333333f, 0.7111111f, 0.5810504f}, one, one, false},
        {M::VU_SCALE_STRETCH, static_cast<M::V_ALIGN_TYPE>(5), static_cast<M::H_ALIGN_TYPE>(5), {100, 200, -1000},
         56.738f, 1.7777778f, {0.5333333f, 0.7111111f, 0.5810504f}, one, one, false},
        {M::VU_SCALE_STRETCH, M::VU_V_ALIGN_BOTTOM, M::VU_H_ALIGN_RIGHT, {960, 540, -1000}, 56.738f, 1.7777778f,
         {0.5333333f, 0.7111111f, 0.5810504f}, one, one, false},
        {M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_LEFT, {720, 540, -1000}, 56.738f, 1.3333333f,
         glm::vec3(0.7111111f), one, one, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " v " << c.vAlign << " h " << c.hAlign);
        CVUPerspectiveCameraSceneNode* camera = nullptr;
        std::unique_ptr<CVUSceneView> view(MakeView("view", &camera));
        // Moving the camera off centre shows what alignment writes: the row with the unknown
        // alignments 5 and 5 keeps x 100 and y 200. The unknown scale type 7 gives the STRETCH
        // results.
        camera->SetPosition(glm::vec3(100.0f, 200.0f, -1000.0f));
        camera->SetRotation(glm::vec3(0.0f, 0.0f, 30.0f));
        // The origin 10, 20 shows up in the viewport alone; the camera position is in scene units
        // and is not shifted by it.
        manager->UpdateScene(view.get(), VU_RECT_REL(10, 20, 1024, 768), c.scale, c.vAlign, c.hAlign);

        ExpectVec(c.position, camera->GetPosition(), 1e-3f);
        EXPECT_NEAR(c.fov, camera->GetFOV(), 1e-3f);
        EXPECT_NEAR(c.aspect, camera->GetAspectRatio(), 1e-6f);
        EXPECT_EQ(5.0f, camera->GetNearPlane());
        EXPECT_EQ(3000.0f, camera->GetFarPlane());
        const CVUSharedPtr<CVURenderTarget> target = view->GetRenderTarget();
        EXPECT_NEAR(c.ratios.x, target->GetDeviceHorizontalPixelRatio(), 1e-6f);
        EXPECT_NEAR(c.ratios.y, target->GetDeviceVerticalPixelRatio(), 1e-6f);
        EXPECT_NEAR(c.ratios.z, target->GetDeviceDiagonalPixelRatio(), 1e-6f);
        EXPECT_EQ(CVUViewport(10, 20, 1024, 768), target->GetViewport());
        ExpectVec(c.viewScale, view->GetScale(), 1e-6f);
        ExpectVec(c.cameraScale, camera->GetScale(), 1e-6f);
        EXPECT_EQ(c.clipped, view->GetClipping());
        if (c.clipped)
        {
            ExpectVec(glm::vec3(0.0f), view->GetClippingBox().GetTopLeft(), 0.0f);
            ExpectVec(glm::vec3(1920.0f, 1080.0f, 0.0f), view->GetClippingBox().GetBottomRight(), 0.0f);
        }
        // Without a target node the camera's rotation is cleared.
        ExpectVec(glm::vec3(0.0f), camera->GetRotation(), 0.0f);

        M::SCALE_TYPE scale;
        M::V_ALIGN_TYPE vAlign;
        M::H_ALIGN_TYPE hAlign;
        // The values come back as given, even the unknown 7 and 5, so a refit has the same request
        // to work from.
        EXPECT_TRUE(manager->GetSceneUpdateProperties(view.get(), scale, vAlign, hAlign));
        EXPECT_EQ(c.scale, scale);
        EXPECT_EQ(c.vAlign, vAlign);
        EXPECT_EQ(c.hAlign, hAlign);
    }
}

TEST_F(SceneManagerFitting, FitOfTheScenesOwnAspectSetsNoClipping)
{
    CVUPerspectiveCameraSceneNode* camera = nullptr;
    std::unique_ptr<CVUSceneView> view(MakeView("view", &camera));
    // 960 / 1920 and 540 / 1080 are both 0.5, so FIT leaves no bars, and the full height of 1080
    // keeps the angle at 56.738.
    manager->UpdateScene(view.get(), VU_RECT_REL(0, 0, 960, 540), M::VU_SCALE_FIT, M::VU_V_ALIGN_CENTER,
                         M::VU_H_ALIGN_CENTER);
    EXPECT_FALSE(view->GetClipping());
    EXPECT_NEAR(1.7777778f, camera->GetAspectRatio(), 1e-6f);
    EXPECT_NEAR(56.738f, camera->GetFOV(), 1e-3f);
    EXPECT_NEAR(0.5f, view->GetRenderTarget()->GetDeviceDiagonalPixelRatio(), 1e-6f);
}

TEST_F(SceneManagerFitting, CameraTargetIsMovedInFrontOfTheCamera)
{
    CVUPerspectiveCameraSceneNode* camera = nullptr;
    std::unique_ptr<CVUSceneView> view(MakeView("view", &camera));
    CVUSceneNode* target = new CVUSceneNode();
    view->AddChild(target);
    camera->SetTarget(target);
    camera->SetRotation(glm::vec3(0.0f, 0.0f, 30.0f));
    // NONE at the top left shows 1024 x 768 units, which puts the camera at x 512, y 384. The
    // target gets the same x and y, and z 0, 1000 in front of it.
    manager->UpdateScene(view.get(), VU_RECT_REL(0, 0, 1024, 768), M::VU_SCALE_NONE, M::VU_V_ALIGN_TOP,
                         M::VU_H_ALIGN_LEFT);
    ExpectVec(glm::vec3(512.0f, 384.0f, 0.0f), target->GetPosition(), 1e-3f);
    // With a target the camera keeps its rotation.
    EXPECT_EQ(30.0f, camera->GetRotation().z);
}

TEST_F(SceneManagerFitting, ViewNeverFittedAnswersTheDefaults)
{
    std::unique_ptr<CVUSceneView> view(MakeView("view"));
    // The start values differ from the defaults, so the checks show that the outputs are written
    // even though the call returns false.
    M::SCALE_TYPE scale = M::VU_SCALE_FILL;
    M::V_ALIGN_TYPE vAlign = M::VU_V_ALIGN_TOP;
    M::H_ALIGN_TYPE hAlign = M::VU_H_ALIGN_LEFT;
    EXPECT_FALSE(manager->GetSceneUpdateProperties(view.get(), scale, vAlign, hAlign));
    EXPECT_EQ(M::VU_SCALE_STRETCH, scale);
    EXPECT_EQ(M::VU_V_ALIGN_CENTER, vAlign);
    EXPECT_EQ(M::VU_H_ALIGN_CENTER, hAlign);
}

TEST_F(SceneManagerFitting, ZeroSizesAreReportedAndLeaveTheViewUnfitted)
{
    struct Case
    {
        glm::vec3 sceneSize;
        VU_RECT_REL rect;
        const char* line;
    };
    const Case cases[] = {
        {{1920, 0, 0}, VU_RECT_REL(0, 0, 1024, 768), "Cannot fit scene 'view' of size 1920x0 to a rectangle of 1024x768"},
        {{0, 1080, 0}, VU_RECT_REL(0, 0, 1024, 768), "Cannot fit scene 'view' of size 0x1080 to a rectangle of 1024x768"},
        {{1920, 1080, 0}, VU_RECT_REL(0, 0, 0, 768), "Cannot fit scene 'view' of size 1920x1080 to a rectangle of 0x768"},
        {{1920, 1080, 0}, VU_RECT_REL(0, 0, 1024, 0), "Cannot fit scene 'view' of size 1920x1080 to a rectangle of 1024x0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CVUPerspectiveCameraSceneNode* camera = nullptr;
        std::unique_ptr<CVUSceneView> view(MakeView("view", &camera));
        // Resized only after MakeView has placed the camera, which therefore still has its 1920 x
        // 1080 position and angle. A change to either would come from the fit.
        view->SetSize(c.sceneSize, false);
        const float fov = camera->GetFOV();
        CVUTestLogCapture capture;
        manager->UpdateScene(view.get(), c.rect, M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER);
        EXPECT_EQ(1, capture.Count(c.line));
        EXPECT_EQ(fov, camera->GetFOV());
        ExpectVec(glm::vec3(960.0f, 540.0f, -1000.0f), camera->GetPosition(), 0.0f);
        EXPECT_EQ(CVUViewport(), view->GetRenderTarget()->GetViewport());
        // The properties are remembered for a later refit.
        M::SCALE_TYPE scale;
        M::V_ALIGN_TYPE vAlign;
        M::H_ALIGN_TYPE hAlign;
        EXPECT_TRUE(manager->GetSceneUpdateProperties(view.get(), scale, vAlign, hAlign));
        EXPECT_EQ(M::VU_SCALE_FILL, scale);
    }
}

TEST_F(SceneManagerFitting, NullViewAndViewWithoutCamera)
{
    CVUTestLogCapture capture;
    manager->UpdateScene(nullptr, VU_RECT_REL(0, 0, 10, 10), M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                         M::VU_H_ALIGN_CENTER);
    manager->UpdateScene(nullptr);
    EXPECT_EQ(2, capture.Count("Attempted to update a scene using a null pointer."));

    // This view stays with the test and is never added to the manager. Having no camera leaves
    // nothing remembered, unlike a zero size, so the query below returns false.
    CVUSceneView view;
    view.SetSize(glm::vec3(100.0f, 100.0f, 0.0f), false);
    manager->UpdateScene(&view, VU_RECT_REL(0, 0, 10, 10), M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                         M::VU_H_ALIGN_CENTER);
    M::SCALE_TYPE scale;
    M::V_ALIGN_TYPE vAlign;
    M::H_ALIGN_TYPE hAlign;
    EXPECT_FALSE(manager->GetSceneUpdateProperties(&view, scale, vAlign, hAlign));
}

TEST_F(SceneManagerFitting, SurfaceResizeRefitsEveryViewWithItsOwnProperties)
{
    CVUSurface::Config config = {1024, 768, 32, false, nullptr};
    std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    ASSERT_NE(nullptr, surface);
    // The calls below that pass no rectangle take their size from this surface, so it must be set
    // before the first fit.
    CVUAppContext::GetInstance()->SetSurface(surface.get());

    CVUPerspectiveCameraSceneNode* stagedCamera = nullptr;
    CVUPerspectiveCameraSceneNode* unstagedCamera = nullptr;
    CVUSceneView* staged = MakeView("staged", &stagedCamera);
    CVUSceneView* unstaged = MakeView("unstaged", &unstagedCamera);
    // A valid scene root but not a view: the refit passes over it and its viewport stays at the
    // default. The unstaged view, in contrast, is refitted like the staged one.
    CVUSceneNode* plain = new CVUSceneNode();
    plain->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    ASSERT_TRUE(manager->AddScene("staged", staged, 0, M::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("unstaged", unstaged, 0, M::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("plain", plain, 0, M::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->UnstageScene("unstaged"));

    manager->UpdateScene(staged, M::VU_SCALE_NONE, M::VU_V_ALIGN_TOP, M::VU_H_ALIGN_LEFT);
    // Never fitted: the defaults (stretch, centred).
    ExpectVec(glm::vec3(512.0f, 384.0f, -1000.0f), stagedCamera->GetPosition(), 1e-3f);

    // The surface changes before the manager is told, because the refit uses the new size. NONE
    // then centres the camera at 400, 300, and the view never fitted stretches to 800 / 1920 =
    // 0.4167 across.
    surface->SurfaceWasResized(800, 600);
    manager->OnSurfaceSizeChanged();
    ExpectVec(glm::vec3(400.0f, 300.0f, -1000.0f), stagedCamera->GetPosition(), 1e-3f);
    EXPECT_EQ(CVUViewport(0, 0, 800, 600), staged->GetRenderTarget()->GetViewport());
    EXPECT_NEAR(1.7777778f, unstagedCamera->GetAspectRatio(), 1e-6f);
    EXPECT_EQ(CVUViewport(0, 0, 800, 600), unstaged->GetRenderTarget()->GetViewport());
    EXPECT_NEAR(800.0f / 1920.0f, unstaged->GetRenderTarget()->GetDeviceHorizontalPixelRatio(), 1e-6f);
    EXPECT_EQ(CVUViewport(), plain->GetRenderTarget()->GetViewport());
}

TEST_F(SceneManagerFitting, LoadSceneWithoutACompositionReportsAndReturnsNull)
{
    CVUTestLogCapture capture;
    EXPECT_EQ(nullptr, manager->LoadScene("Missing.layout", VU_RECT_REL(0, 0, 100, 100), M::VU_SCALE_STRETCH_VIEW,
                                          M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL));
    bool found = false;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.text == "Failed to import the composition. Template Name: Missing.layout")
        {
            found = true;
            EXPECT_EQ("CVUSceneManager", line.tag);
            EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
        }
    }
    // Without this check a missing line would pass unnoticed, since the tag and severity checks
    // run only for a matching text.
    EXPECT_TRUE(found);
    EXPECT_EQ(0u, manager->GetSceneCount());
}
