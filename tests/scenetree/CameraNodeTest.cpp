/*
 * Checks the camera scene nodes from outside: a test sets parameters, calls Update(false) and
 * reads back the view, projection or combined camera matrix. Setters only store values and mark
 * work as pending, so nothing shows in a matrix before the next update of a visible camera.
 * Expected projections come from glm, and expected pixels from pushing world points through the
 * camera matrix. Later tests look at when recomputation happens, using a counting subclass, the
 * dirty queries, or a changed up vector that shows up only if the view was rebuilt. Type
 * registration and the dump text are checked as well.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

#include "asset/VuAssetViewTemplate.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "smartptr/VuRtti.h"
#include "view/VuSceneView.h"

namespace
{
// Pixel of a world point through a camera matrix, after the division by w.
glm::vec2 Pixel(const glm::mat4& camera, const glm::vec3& world)
{
    // The point gets w = 1 so that translation applies. The division below needs a non-zero p.w,
    // so callers pass points that do not lie in the camera's own plane.
    const glm::vec4 p = camera * glm::vec4(world, 1.0f);
    return glm::vec2(p.x / p.w, p.y / p.w);
}

// Compares element by element, so a failure names the exact cell. glm matrices are indexed column
// first, hence [c][r]. A tolerance of 0 demands equal values.
void ExpectMat(const glm::mat4& expected, const glm::mat4& actual, float tolerance)
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(expected[c][r], actual[c][r], tolerance) << "column " << c << " row " << r;
        }
    }
}
}  // namespace

TEST(CameraNode, DefaultPerspectiveFillsTheViewportWithTheComposition)
{
    // The returned node belongs to the caller. Only EXPECT checks follow, which do not leave the
    // test early, so the delete at the end of this block is reached.
    CVUPerspectiveCameraSceneNode* camera = CVUPerspectiveCameraSceneNode::BuildDefaultCamera("cam", 1000.0f,
                                                                                             1920.0f, 1080.0f);
    EXPECT_EQ(CVUString("cam"), camera->GetName());
    // The vertical angle that spans the height at the given distance: 2 * atan(540 / 1000) =
    // 56.738 degrees.
    EXPECT_NEAR(56.738f, camera->GetFOV(), 5e-4f);
    EXPECT_EQ(glm::vec3(960.0f, 540.0f, -1000.0f), camera->GetPosition());
    EXPECT_FLOAT_EQ(0.1f, camera->GetNearPlane());
    EXPECT_FLOAT_EQ(20000.0f, camera->GetFarPlane());
    EXPECT_NEAR(1.7778f, camera->GetAspectRatio(), 1e-4f);
    EXPECT_EQ(CVUViewport(0, 0, 1920, 1080), camera->GetViewport());
    EXPECT_EQ(CVUString("false"), camera->GetProperties().at("layoutable"));
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_CAMERA), camera->GetNodeType());

    camera->Update(false);
    // At distance 1000 the view spans exactly 1080 units of height, so the plane z = 0 maps one
    // unit to one pixel: the world origin lands on pixel (0, 0) and (1920, 1080, 0) on the
    // opposite corner.
    const glm::vec2 topLeft = Pixel(camera->GetCameraMatrix(), glm::vec3(0.0f));
    const glm::vec2 bottomRight = Pixel(camera->GetCameraMatrix(), glm::vec3(1920.0f, 1080.0f, 0.0f));
    EXPECT_NEAR(0.0f, topLeft.x, 1e-2f);
    EXPECT_NEAR(0.0f, topLeft.y, 1e-2f);
    EXPECT_NEAR(1920.0f, bottomRight.x, 1e-2f);
    EXPECT_NEAR(1080.0f, bottomRight.y, 1e-2f);
    delete camera;

    CVUPerspectiveCameraSceneNode narrow;
    // The viewport holds whole pixels and the fraction is cut off, not rounded: 1919.9 gives 1919.
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(&narrow, 1000.0f, 1919.9f, 1080.0f);
    EXPECT_EQ(1919, narrow.GetViewport().GetWidth());
}

TEST(CameraNode, ViewWithoutTargetLooksAlongPlusZWithYDown)
{
    CVUPerspectiveCameraSceneNode camera;
    camera.SetPosition(glm::vec3(100.0f, 50.0f, -300.0f));
    camera.Update(false);
    // Relative to the camera the point is at (10, 20, 305). The default up vector (0, -1, 0) turns
    // y into -20, and view space has the GL convention of looking down -z, so the depth becomes
    // -305.
    const glm::vec4 seen = camera.GetViewMatrix() * glm::vec4(110.0f, 70.0f, 5.0f, 1.0f);
    EXPECT_NEAR(10.0f, seen.x, 1e-4f);
    EXPECT_NEAR(-20.0f, seen.y, 1e-4f);
    EXPECT_NEAR(-305.0f, seen.z, 1e-3f);
}

TEST(CameraNode, ProjectionsMatchTheGLForms)
{
    CVUPerspectiveCameraSceneNode perspective;
    perspective.SetFOV(60.0f);
    perspective.SetAspectRatio(1.5f);
    perspective.SetNearPlane(1.0f);
    perspective.SetFarPlane(500.0f);
    perspective.Update(false);
    // The node stores its angle in degrees while glm expects radians, hence the conversion here.
    ExpectMat(glm::perspective(glm::radians(60.0f), 1.5f, 1.0f, 500.0f), perspective.GetProjectionMatrix(), 1e-6f);

    CVUOrthographicCameraSceneNode ortho;
    ortho.SetLeft(-10.0f);
    ortho.SetRight(30.0f);
    ortho.SetBottom(5.0f);
    ortho.SetTop(25.0f);
    ortho.Update(false);
    ExpectMat(glm::ortho(-10.0f, 30.0f, 5.0f, 25.0f), ortho.GetProjectionMatrix(), 1e-6f);
}

TEST(CameraNode, DegenerateOrthographicPlanesGiveNoInfinities)
{
    CVUOrthographicCameraSceneNode ortho;
    ortho.Update(false);
    // Coinciding planes, such as left and right both at 0, would make 2 / (right - left) a
    // division by zero. The identity is expected instead, compared with no tolerance.
    ExpectMat(glm::mat4(1.0f), ortho.GetProjectionMatrix(), 0.0f);
}

// Cameras from files (and the default camera of a composition of zero size)
// can hold any number: each degenerate parameter is replaced for the
// projection, which stays finite, and the stored values are kept.
TEST(CameraNode, DegeneratePerspectiveParametersGiveAValidProjection)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        // What the setters are given; the want fields on the next line are the values the
        // projection has to be built from.
        float fov, aspect, nearPlane, farPlane;
        float wantFov, wantAspect, wantNear, wantFar;
    };
    // The first row is valid and passes through unchanged. Angles of 0, 180, -30 and NaN become
    // 45, and aspects of 0, NaN and infinity become 1. A near plane of 0 is kept, but -5 and NaN
    // become 0.1. A far plane that is infinite or not beyond the near one becomes 20000; in the
    // last row that would still lie in front of the near plane at 30000, so 60001, which is 2 *
    // 30000 + 1, is expected.
    const Row rows[] = {
        {60.0f, 1.5f, 1.0f, 500.0f, 60.0f, 1.5f, 1.0f, 500.0f},
        {0.0f, 1.5f, 1.0f, 500.0f, 45.0f, 1.5f, 1.0f, 500.0f},
        {180.0f, nan, 1.0f, 500.0f, 45.0f, 1.0f, 1.0f, 500.0f},
        {-30.0f, 0.0f, 1.0f, 500.0f, 45.0f, 1.0f, 1.0f, 500.0f},
        {nan, inf, nan, 500.0f, 45.0f, 1.0f, 0.1f, 500.0f},
        {60.0f, 2.0f, 0.0f, 0.0f, 60.0f, 2.0f, 0.0f, 20000.0f},
        {60.0f, 2.0f, -5.0f, inf, 60.0f, 2.0f, 0.1f, 20000.0f},
        {60.0f, 2.0f, 30000.0f, 30000.0f, 60.0f, 2.0f, 30000.0f, 60001.0f},
    };
    for (const Row& r : rows)
    {
        CVUPerspectiveCameraSceneNode camera;
        camera.SetFOV(r.fov);
        camera.SetAspectRatio(r.aspect);
        camera.SetNearPlane(r.nearPlane);
        camera.SetFarPlane(r.farPlane);
        camera.Update(false);
        ExpectMat(glm::perspective(glm::radians(r.wantFov), r.wantAspect, r.wantNear, r.wantFar),
                  camera.GetProjectionMatrix(), 1e-6f);
        for (int c = 0; c < 4; ++c)
        {
            for (int k = 0; k < 4; ++k)
            {
                // Tested on its own, so that finiteness does not depend on the glm matrix used for
                // comparison.
                EXPECT_TRUE(std::isfinite(camera.GetProjectionMatrix()[c][k])) << r.fov << " " << r.aspect;
            }
        }
        // The getter must still return what was set, not the replacement. NaN differs from itself,
        // so that row needs the isnan branch.
        EXPECT_TRUE(camera.GetFOV() == r.fov || (std::isnan(r.fov) && std::isnan(camera.GetFOV())));
    }
}

TEST(CameraNode, DefaultPerspectiveOfSizesBeyondTheIntRangeClampsTheViewport)
{
    CVUPerspectiveCameraSceneNode camera;
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(&camera, 1000.0f, 1e20f,
                                                        std::numeric_limits<float>::quiet_NaN());
    // A width of 1e20 is limited to the largest 32-bit int, and a NaN height becomes 0.
    EXPECT_EQ(CVUViewport(0, 0, 2147483647, 0), camera.GetViewport());
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(&camera, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(CVUViewport(0, 0, 0, 0), camera.GetViewport());
    camera.Update(false);
    // With all sizes zero the projection falls back to 45 degrees and an aspect of 1, as in the
    // table of the previous test.
    ExpectMat(glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 20000.0f), camera.GetProjectionMatrix(), 1e-6f);
}

TEST(CameraNode, HiddenCameraKeepsItsMatricesUntilShown)
{
    CVUPerspectiveCameraSceneNode camera;
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(&camera, 1000.0f, 640.0f, 480.0f);
    camera.Hide();
    camera.Update(false);
    camera.Update(false);
    // Updates while hidden compute nothing, so both matrices are still the identity they started
    // with.
    ExpectMat(glm::mat4(1.0f), camera.GetCameraMatrix(), 0.0f);
    ExpectMat(glm::mat4(1.0f), camera.GetProjectionMatrix(), 0.0f);
    camera.Show();
    camera.Update(false);
    // A single update after Show is enough: the skipped updates did not clear the pending work.
    EXPECT_NE(glm::mat4(1.0f), camera.GetProjectionMatrix());
    EXPECT_NE(glm::mat4(1.0f), camera.GetCameraMatrix());
}

TEST(CameraNode, MovingTheParentRecomposesTheCameraMatrix)
{
    CVUSceneNode parent;
    // Allocated with new because a parent node deletes its children along with itself; a camera on
    // the stack would be destroyed twice.
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 640.0f, 480.0f);
    parent.AddChild(camera);
    parent.Update(false);
    parent.Update(false);
    const glm::mat4 before = camera->GetCameraMatrix();
    parent.SetPosition(glm::vec3(40.0f, 0.0f, 0.0f));
    parent.Update(false);
    // The camera moved with its parent, and the parent's world matrix is the
    // outermost factor: the composition stays where it was on screen, shifted by 40.
    const glm::vec2 a = Pixel(before, glm::vec3(0.0f));
    // Seen from the moved camera, x = 40 is where x = 0 was before, so the view cancels the move
    // and the remaining 40 pixels come from the parent's matrix alone.
    const glm::vec2 b = Pixel(camera->GetCameraMatrix(), glm::vec3(40.0f, 0.0f, 0.0f));
    EXPECT_NEAR(a.x + 40.0f, b.x, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
}

TEST(CameraNode, TargetChangesAreTracked)
{
    // Declared before the camera and therefore destroyed after it, so the camera does not hold a
    // pointer to a target that is gone.
    CVUSceneNode target;
    target.SetPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    CVUPerspectiveCameraSceneNode camera;
    camera.SetTarget(&target);
    EXPECT_EQ(&target, camera.GetTarget());
    camera.Update(false);
    camera.Update(false);
    // Looking from the origin at (0, 0, 100): the same as looking along +z.
    const glm::vec4 seen = camera.GetViewMatrix() * glm::vec4(3.0f, 4.0f, 10.0f, 1.0f);
    EXPECT_NEAR(3.0f, seen.x, 1e-4f);
    EXPECT_NEAR(-4.0f, seen.y, 1e-4f);
    EXPECT_NEAR(-10.0f, seen.z, 1e-4f);
    camera.RemoveTarget();
    EXPECT_EQ(nullptr, camera.GetTarget());
}

TEST(CameraNode, KindsAreRegisteredByName)
{
    const char* const names[] = {"CVUAbstractCameraSceneNode", "CVUPerspectiveCameraSceneNode",
                                 "CVUOrthographicCameraSceneNode", "CVUAdjustmentLayerSceneNode", "CVUSceneView",
                                 "CVUAssetViewTemplate"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const CVURuntimeTypeInfo* type = VuGetTypeInfo(name);
        // Must be an ASSERT, since the next line dereferences the pointer. The trace above tells
        // which name was not found.
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(CVUString(name), type->GetName());
    }
    // Created through the base type by its name alone; the caller owns the result.
    CVUSceneNode* made = VuRTTINew<CVUSceneNode>("CVUPerspectiveCameraSceneNode");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_CAMERA), made->GetNodeType());
    delete made;
    CVUSceneView view;
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_VIEW), view.GetNodeType());
}

TEST(CameraNode, UpVectorWaitsForTheNextViewRecomputation)
{
    CVUPerspectiveCameraSceneNode camera;
    camera.Update(false);
    camera.Update(false);
    const glm::mat4 before = camera.GetViewMatrix();
    camera.SetUpVector(glm::vec3(0.0f, 1.0f, 0.0f));
    camera.Update(false);
    // Setting the up vector does not mark the view, so the matrix stays exactly equal even after
    // an update.
    EXPECT_EQ(before, camera.GetViewMatrix());
    // A move recomputes the view, now with y up.
    camera.SetPosition(glm::vec3(0.0f, 0.0f, -1.0f));
    camera.Update(false);
    // With y up the point keeps y = 2; the default up vector would give -2.
    const glm::vec4 seen = camera.GetViewMatrix() * glm::vec4(0.0f, 2.0f, 0.0f, 1.0f);
    EXPECT_NEAR(2.0f, seen.y, 1e-5f);
}

namespace
{
// Counts projection computations, the one recomputation a test can observe
// from outside.
class CountingOrthographicCamera : public CVUOrthographicCameraSceneNode
{
public:
    // Counts and then delegates, so the camera behaves like its base class. The method is const,
    // which is why the counter is mutable.
    glm::mat4 CalculateProjectionMatrix() const override
    {
        ++m_nProjections;
        return CVUOrthographicCameraSceneNode::CalculateProjectionMatrix();
    }
    mutable int m_nProjections = 0;
};
}  // namespace

TEST(CameraNode, OrthographicPlanesGiveTheTwoDimensionalOrtho)
{
    CVUOrthographicCameraSceneNode ortho;
    ortho.SetLeft(0.0f);
    ortho.SetRight(100.0f);
    ortho.SetBottom(50.0f);
    ortho.SetTop(0.0f);
    ortho.Update(false);
    const glm::mat4& p = ortho.GetProjectionMatrix();
    // Worked out by hand: 2 / (100 - 0) = 0.02 and 2 / (0 - 50) = -0.04. The offsets are -(100 +
    // 0) / 100 = -1 and -(0 + 50) / (0 - 50) = 1, so x = 0 maps to -1 and y = 0 to 1.
    EXPECT_FLOAT_EQ(0.02f, p[0][0]);
    EXPECT_FLOAT_EQ(-0.04f, p[1][1]);
    EXPECT_FLOAT_EQ(-1.0f, p[2][2]);
    EXPECT_FLOAT_EQ(-1.0f, p[3][0]);
    EXPECT_FLOAT_EQ(1.0f, p[3][1]);
}

TEST(CameraNode, UnchangedCameraRecomputesNothing)
{
    CountingOrthographicCamera camera;
    camera.SetRight(100.0f);
    camera.SetBottom(50.0f);
    camera.SetViewport(CVUViewport(0, 0, 100, 50));
    camera.Update(false);
    camera.Update(false);
    // Two updates, one computation: the first clears the projection's mark and the second finds
    // nothing to do.
    EXPECT_EQ(1, camera.m_nProjections);
    EXPECT_FALSE(camera.IsViewMatrixDirty());
    EXPECT_FALSE(camera.IsViewportMatrixDirty());
    const glm::mat4 matrix = camera.GetCameraMatrix();
    for (int frame = 0; frame < 3; ++frame)
    {
        camera.Update(false);
    }
    EXPECT_EQ(1, camera.m_nProjections);
    EXPECT_EQ(matrix, camera.GetCameraMatrix());

    // A setter marks the projection even with the same value.
    camera.SetRight(100.0f);
    camera.Update(false);
    EXPECT_EQ(2, camera.m_nProjections);
}

TEST(CameraNode, SameTargetChangesNothingAndRemovingItAlwaysRecomputes)
{
    CVUSceneNode target;
    target.SetPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    CVUPerspectiveCameraSceneNode camera;
    camera.SetTarget(&target);
    camera.Update(false);
    // The target shares no tree with the camera, so it has to be updated by hand. Alternating the
    // two lets both settle before the view is stored.
    target.Update(false);
    camera.Update(false);
    target.Update(false);
    const glm::mat4 view = camera.GetViewMatrix();

    // The new up vector shows whether the view was recomputed.
    camera.SetUpVector(glm::vec3(0.0f, 1.0f, 0.0f));
    camera.SetTarget(&target);
    camera.Update(false);
    // Setting the target it already has leaves the view alone, so the new up vector is still
    // waiting.
    EXPECT_EQ(view, camera.GetViewMatrix());

    camera.RemoveTarget();
    camera.Update(false);
    const glm::vec4 seen = camera.GetViewMatrix() * glm::vec4(0.0f, 2.0f, 0.0f, 1.0f);
    // Without a target the camera still looks along +z, so only the y-up result, 2 instead of -2,
    // proves that the view was rebuilt.
    EXPECT_NEAR(2.0f, seen.y, 1e-5f);
}

TEST(CameraNode, EqualViewportStillMarksTheViewportMatrix)
{
    CVUPerspectiveCameraSceneNode camera;
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(&camera, 500.0f, 320.0f, 240.0f);
    camera.Update(false);
    camera.Update(false);
    EXPECT_FALSE(camera.IsViewportMatrixDirty());
    // The viewport setter does not compare values: handing back the current one marks the matrix
    // too.
    camera.SetViewport(camera.GetViewport());
    EXPECT_TRUE(camera.IsViewportMatrixDirty());
    camera.Update(false);
    EXPECT_FALSE(camera.IsViewportMatrixDirty());
}

TEST(CameraNode, DumpAppendsTargetUpVectorAndPlanes)
{
    CVUOrthographicCameraSceneNode ortho;
    ortho.SetRight(100.0f);
    ortho.SetBottom(50.0f);
    // The qualified call bypasses the override and gives the plain node's text, which the camera's
    // dump must start with.
    const std::string base(ortho.CVUSceneNode::GetDumpTreeString());
    const std::string dump(ortho.GetDumpTreeString());
    ASSERT_EQ(0u, dump.find(base));
    // The numbers are formatted with the same FromFloat, so this fixes names, order and spacing,
    // including the trailing blank, but not how a float is written.
    EXPECT_EQ("Target=\"No Target Specified\" UpVector=\"(" + std::string(CVUString::FromFloat(0.0f)) + "," +
                  std::string(CVUString::FromFloat(-1.0f)) + "," + std::string(CVUString::FromFloat(0.0f)) +
                  ")\" Left=\"" + std::string(CVUString::FromFloat(0.0f)) + "\" Right=\"" +
                  std::string(CVUString::FromFloat(100.0f)) + "\" Bottom=\"" +
                  std::string(CVUString::FromFloat(50.0f)) + "\" Top=\"" + std::string(CVUString::FromFloat(0.0f)) +
                  "\" ",
              dump.substr(base.size()));

    CVUSceneNode target;
    target.SetName("hero");
    CVUPerspectiveCameraSceneNode perspective;
    perspective.SetTarget(&target);
    const std::string text(perspective.GetDumpTreeString());
    // A target appears by its node name, in place of the fixed text used when there is none.
    EXPECT_NE(std::string::npos, text.find("Target=\"hero\" UpVector=\"("));
    const size_t nearAt = text.find("NearPlane=\"");
    // The leading quote closes the value of the attribute before it, so the pattern matches only
    // directly after another attribute.
    const size_t farAt = text.find("\" FarPlane=\"");
    const size_t fovAt = text.find("\" FOV=\"");
    ASSERT_NE(std::string::npos, nearAt);
    EXPECT_LT(nearAt, farAt);
    EXPECT_LT(farAt, fovAt);
}
