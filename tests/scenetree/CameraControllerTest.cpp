/*
 * Drives the camera controller frame by frame and checks where the camera stands after centring,
 * scrolling, releasing and switching cameras. A camera has to be handed over with SetDynamicCamera
 * before anything else can move it. Plain calls place it at once, while the Animate variants need
 * clock steps followed by Update. The controller remembers the camera's state at the handover,
 * measures later centring from it, and restores it when the camera is released or replaced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/VuFramework.h"
#include "scenetree/VuCameraController.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

namespace
{
typedef CVUCameraController C;

const glm::vec3 START(0.0f, 0.0f, -500.0f);
const glm::vec3 ZERO(0.0f);

void ExpectVec(const glm::vec3& expected, const glm::vec3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A camera at (0, 0, -500) looking along -z and a node 1000 units away in
// the x-y plane, at (600, 800); the frame clock is stepped by hand.
class CameraController : public testing::Test
{
protected:
    CameraController() : clock(CVUFramework::GetInstance()->GetTime())
    {
        camera.SetPosition(START);
        node.SetPosition(glm::vec3(600.0f, 800.0f, 0.0f));
    }
    // The clock belongs to the framework singleton and is merely borrowed here; deleting the
    // singleton after each test keeps frame time from carrying over.
    ~CameraController() override { delete CVUFramework::GetInstance(); }

    // One frame of the given length; the controller's answer.
    bool Frame(VU_UINT64 ms)
    {
        // The clock has to move first, because the controller takes the length of its step from
        // the frame time.
        clock->UpdateTime(ms);
        return controller.Update();
    }

    CVUTime* clock;
    CVUPerspectiveCameraSceneNode camera;
    CVUSceneNode node;
    C controller;
};
}  // namespace

// The node is sqrt(600 * 600 + 800 * 800) = 1000 units away, so 500 units per second takes two
// seconds, or 20 frames of 100 ms.
TEST_F(CameraController, AnimatedCentringMovesAtConstantSpeedAndStopsOverTheNode)
{
    controller.SetDynamicCamera(&camera);
    controller.AnimateCenterCameraOn(&node, C::CENTER_BOTH, 500.0f, ZERO);
    for (int frame = 1; frame <= 20; ++frame)
    {
        EXPECT_TRUE(Frame(100));
        const glm::vec3 position = camera.GetPosition();
        // 50 units per 100 ms along the straight line, z kept.
        EXPECT_NEAR(50.0f * frame, std::sqrt(position.x * position.x + position.y * position.y), 1e-2f);
        // 600 / 800: the camera stays on the straight line.
        EXPECT_NEAR(0.75f, position.x / position.y, 1e-4f);
        EXPECT_EQ(-500.0f, position.z);
    }
    ExpectVec(glm::vec3(600.0f, 800.0f, -500.0f), camera.GetPosition(), 1e-3f);
    // The answer of this frame is left unchecked and only the position is compared; from the next
    // frame on, the controller must report that it is idle.
    Frame(100);
    EXPECT_EQ(glm::vec3(600.0f, 800.0f, -500.0f), camera.GetPosition());
    EXPECT_FALSE(Frame(100));
    EXPECT_FALSE(Frame(100));
    EXPECT_EQ(&camera, controller.GetDynamicCamera());
}

TEST_F(CameraController, WithoutSpeedTheCameraStaysWhereItWasPut)
{
    controller.SetDynamicCamera(&camera);
    controller.CenterCameraOn(&node, C::CENTER_BOTH, ZERO);
    ExpectVec(glm::vec3(600.0f, 800.0f, -500.0f), camera.GetPosition(), 0.0f);
    EXPECT_FALSE(Frame(100));
    ExpectVec(glm::vec3(600.0f, 800.0f, -500.0f), camera.GetPosition(), 0.0f);
}

TEST_F(CameraController, ScrollingStaysWithinTheRange)
{
    controller.SetDynamicCamera(&camera);
    controller.SetDynamicCameraRange(100.0f);
    controller.CenterCameraOn(&node, C::CENTER_BOTH, ZERO);
    // A scroll to y = 1100 would be 300 from the centred position and is held at 800 + 100 = 900.
    controller.ScrollBy(glm::vec3(0.0f, 300.0f, 0.0f));
    ExpectVec(glm::vec3(600.0f, 900.0f, -500.0f), camera.GetPosition(), 1e-3f);
    // The scroll starts from the limited position: 900 - 40 = 860, and not 1100 - 40. The result
    // is about 67 units from the centre, so it is not limited.
    controller.ScrollBy(glm::vec3(-30.0f, -40.0f, 0.0f));
    ExpectVec(glm::vec3(570.0f, 860.0f, -500.0f), camera.GetPosition(), 1e-3f);

    // An animated scroll limits the destination the same way.
    controller.AnimateCenterCameraOn(&node, C::CENTER_BOTH, 1000.0f, ZERO);
    controller.AnimateScrollBy(glm::vec3(0.0f, -500.0f, 0.0f));
    // The way to (600, 700) is about 163 units, two frames at 100 units each; the remaining frames
    // show that the camera stays there.
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame(100);
    }
    ExpectVec(glm::vec3(600.0f, 700.0f, -500.0f), camera.GetPosition(), 1e-3f);
}

TEST_F(CameraController, ReleaseEasesBackAndLetsTheCameraGo)
{
    controller.SetDynamicCamera(&camera);
    controller.AnimateCenterCameraOn(&node, C::CENTER_BOTH, 500.0f, ZERO);
    // Twenty frames to arrive and a few more to settle, so the release starts from rest at the
    // node.
    for (int frame = 0; frame < 25; ++frame)
    {
        Frame(100);
    }
    controller.ReleaseDynamicCamera();
    CVUTestLogCapture capture;
    int frames = 0;
    // The cap ends the loop if the camera is never let go.
    while (controller.GetDynamicCamera() != nullptr && frames < 100)
    {
        EXPECT_TRUE(Frame(100));
        ++frames;
    }
    // Two seconds back at 500 units per second, give or take the last rounding step.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    EXPECT_EQ(START, camera.GetPosition());
    // Arriving back goes through the same restore as replacing a camera, and so logs the same
    // message.
    EXPECT_EQ(1, capture.Count("A dynamic camera is already set, its initial state will be restored immediately."));
    EXPECT_FALSE(controller.Update());
}

TEST_F(CameraController, CentringVerticallyMovesOnlyYAndCarriesTheTargetNode)
{
    CVUSceneNode lookAt;
    lookAt.SetPosition(glm::vec3(0.0f, 0.0f, 0.0f));
    camera.SetTarget(&lookAt);
    controller.SetDynamicCamera(&camera);
    controller.CenterCameraOn(&node, C::CENTER_VERTICALLY, glm::vec3(1.0f, 2.0f, 3.0f));
    // Only y is taken from the node; the offset is added on all three axes: 0 + 1, 800 + 2, -500 +
    // 3.
    ExpectVec(glm::vec3(1.0f, 802.0f, -497.0f), camera.GetPosition(), 1e-4f);
    // The target moves by the same (1, 802, 3) as the camera, which keeps the viewing direction.
    ExpectVec(glm::vec3(1.0f, 802.0f, 3.0f), lookAt.GetPosition(), 1e-4f);

    controller.CenterCameraOn(&node, C::CENTER_HORIZONTALLY, ZERO);
    // y is back at 0 and not at 802: centring starts from the remembered position, not from the
    // current one.
    ExpectVec(glm::vec3(600.0f, 0.0f, -500.0f), camera.GetPosition(), 1e-4f);
    // A value outside the named rules takes all three axes from the node, so z becomes 0 and the
    // target moves 500 along z.
    controller.CenterCameraOn(&node, static_cast<C::CAMERA_CENTER_RULES>(9), ZERO);
    ExpectVec(glm::vec3(600.0f, 800.0f, 0.0f), camera.GetPosition(), 1e-4f);
    ExpectVec(glm::vec3(600.0f, 800.0f, 500.0f), lookAt.GetPosition(), 1e-4f);
}

TEST_F(CameraController, TakingASecondCameraRestoresTheFirst)
{
    CVUPerspectiveCameraSceneNode second;
    controller.SetDynamicCamera(&camera);
    controller.CenterCameraOn(&node, C::CENTER_BOTH, ZERO);
    // Changed after the handover, so the restore must bring back the up vector as well as the
    // position.
    camera.SetUpVector(glm::vec3(1.0f, 0.0f, 0.0f));
    CVUTestLogCapture capture;
    controller.SetDynamicCamera(&second);
    EXPECT_EQ(1, capture.Count("A dynamic camera is already set, its initial state will be restored immediately."));
    EXPECT_EQ(START, camera.GetPosition());
    EXPECT_EQ(glm::vec3(0.0f, -1.0f, 0.0f), camera.GetUpVector());
    EXPECT_EQ(&second, controller.GetDynamicCamera());
}

TEST_F(CameraController, BrokenPreconditionsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(controller.CenterCameraOn(&node, C::CENTER_BOTH, ZERO),
                 "No dynamic camera specified, did you forget to call SetDynamicCamera\\?");
    // Needed for the null target check: without a camera, the missing-camera message would come
    // first.
    controller.SetDynamicCamera(&camera);
    EXPECT_DEATH(controller.AnimateCenterCameraOn(nullptr, C::CENTER_BOTH, 10.0f, ZERO),
                 "Assertion failed: Cannot center on null target");
    EXPECT_DEATH(controller.SetDynamicCameraRange(-1.0f), "Assertion failed: A negative range is not supported.");
}
