/*
 * Moves a camera and its target node to centre on other nodes, to scroll and to glide back.
 * SetDynamicCamera saves the starting pose; the immediate methods write to the camera, while the
 * animated ones shift a destination that Update approaches frame by frame. Centring also sets the
 * reference view, around which scrolling is limited by the range. Once Update finds the camera at
 * its saved pose, it lets the camera go.
 */
#include "scenetree/VuCameraController.h"

#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "thread/VuTime.h"
#include "utility/VuMatrixUtilities.h"

namespace
{
const char* const LOG_TAG = "CVUCameraController";
const char* const NO_CAMERA = "Assertion failed: No dynamic camera specified, did you forget to call SetDynamicCamera?";
// A camera without a target node is taken to look one unit along negative z.
const glm::vec3 LOOK_AHEAD(0.0f, 0.0f, -1.0f);

bool SameWithinEpsilon(const glm::vec3& a, const glm::vec3& b)
{
    const float epsilon = glm::epsilon<float>();
    return std::fabs(a.x - b.x) < epsilon && std::fabs(a.y - b.y) < epsilon && std::fabs(a.z - b.z) < epsilon;
}

// Bits 1, 2 and 4 stand for x, y and z and mean that the axis keeps its saved value.
// CENTER_VERTICALLY gives 1 + 4 = 5: x and z stay and y follows the node. An unlisted rule gives
// 0, so all three axes follow.
VU_UINT32 KeepFlags(CVUCameraController::CAMERA_CENTER_RULES rule)
{
    switch (rule)
    {
        case CVUCameraController::CENTER_VERTICALLY:
            return 1u | 4u;
        case CVUCameraController::CENTER_HORIZONTALLY:
            return 2u | 4u;
        case CVUCameraController::CENTER_BOTH:
            return 4u;
        default:
            return 0u;
    }
}

// One step of at most `step` from `from` towards `to`, never past it.
glm::vec3 StepTowards(const glm::vec3& from, const glm::vec3& to, float step)
{
    const glm::vec3 remaining = to - from;
    const float squared = glm::dot(remaining, remaining);
    // Comparing squares avoids a root. At distance 3 a step of 5 ends exactly on the goal, while a
    // step of 1 goes on below. The zero test keeps normalize away from a vector without length.
    if (step * step > squared || squared == 0.0f)
    {
        return to;
    }
    return from + glm::normalize(remaining) * step;
}
}  // namespace

CVUCameraController::CVUCameraController() : m_pDynamicCamera(nullptr), m_fSpeed(0.0f), m_fRange(0.0f) {}

CVUCameraController::~CVUCameraController() {}

void CVUCameraController::Fail(const char* message)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "%s", message);
    abort();
}

// Like PlaceCamera, this uses the camera without testing it, so callers check for null first.
glm::vec3 CVUCameraController::GetCameraTarget() const
{
    const CVUSceneNode* target = m_pDynamicCamera->GetTarget();
    return target != nullptr ? target->GetPosition() : m_pDynamicCamera->GetPosition() + LOOK_AHEAD;
}

void CVUCameraController::PlaceCamera(const glm::vec3& position, const glm::vec3& target)
{
    m_pDynamicCamera->SetPosition(position);
    CVUSceneNode* targetNode = m_pDynamicCamera->GetTarget();
    if (targetNode != nullptr)
    {
        targetNode->SetPosition(target);
    }
}

void CVUCameraController::SetDynamicCamera(CVUAbstractCameraSceneNode* camera)
{
    if (m_pDynamicCamera != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "A dynamic camera is already set, its initial state will be restored immediately.");
    }
    // The old camera must be put back before m_savedView is overwritten with the new camera's
    // pose.
    RestoreDynamicCamera();
    if (camera != nullptr)
    {
        m_savedView.m_position = camera->GetPosition();
        const CVUSceneNode* target = camera->GetTarget();
        m_savedView.m_target = target != nullptr ? target->GetPosition() : camera->GetPosition() + LOOK_AHEAD;
        m_savedView.m_upVector = camera->GetUpVector();
    }
    m_pDynamicCamera = camera;
    m_fSpeed = 0.0f;
    m_destinationView = m_savedView;
}

void CVUCameraController::RestoreDynamicCamera()
{
    if (m_pDynamicCamera == nullptr)
    {
        return;
    }
    PlaceCamera(m_savedView.m_position, m_savedView.m_target);
    m_pDynamicCamera->SetUpVector(m_savedView.m_upVector);
    m_destinationView = m_savedView;
    m_fSpeed = 0.0f;
}

// Nothing moves here: later Update calls carry the camera home at the current speed and then let
// it go. With a speed of zero it stays where it is.
void CVUCameraController::ReleaseDynamicCamera()
{
    m_destinationView = m_savedView;
}

void CVUCameraController::SetDynamicCameraRange(VU_FLOAT range)
{
    // The negated comparison also rejects a value that is not a number, which a plain test for
    // less than zero would let through.
    if (!(range >= 0.0f))
    {
        Fail("Assertion failed: A negative range is not supported.");
    }
    m_fRange = range;
}

CVUCameraController::CameraViewProperties CVUCameraController::DefineCameraForTarget(CVUSceneNode* node,
                                                                                     VU_UINT32 keepFlags)
{
    const glm::vec3 world = CVUMatrixUtilities::TransformVector(node->GetWorldTransform(), glm::vec3(0.0f));
    // Target and position move together, which keeps the viewing direction and distance. From a
    // saved position (0, 0, -500) and target (0, 0, 0), centring both ways on a node at (100, 50,
    // 0) gives (100, 50, -500) and (100, 50, 0).
    const glm::vec3 look = m_savedView.m_target - m_savedView.m_position;
    CameraViewProperties pose;
    for (int axis = 0; axis < 3; ++axis)
    {
        const bool keep = (keepFlags & (1u << axis)) != 0;
        pose.m_position[axis] = keep ? m_savedView.m_position[axis] : world[axis];
    }
    pose.m_target = pose.m_position + look;
    pose.m_upVector = m_savedView.m_upVector;
    return pose;
}

void CVUCameraController::CenterCameraOn(CVUSceneNode* node, CAMERA_CENTER_RULES rule, const glm::vec3& offset)
{
    if (m_pDynamicCamera == nullptr)
    {
        Fail(NO_CAMERA);
    }
    if (node == nullptr)
    {
        Fail("Assertion failed: Cannot center on null target");
    }
    // The offset stays out of the reference view, so ScrollBy measures its range from the node's
    // centre and not from the shifted camera.
    m_referenceView = DefineCameraForTarget(node, KeepFlags(rule));
    PlaceCamera(m_referenceView.m_position + offset, m_referenceView.m_target + offset);
    m_pDynamicCamera->SetUpVector(m_referenceView.m_upVector);
}

void CVUCameraController::AnimateCenterCameraOn(CVUSceneNode* node, CAMERA_CENTER_RULES rule, VU_FLOAT speed,
                                                const glm::vec3& offset)
{
    if (m_pDynamicCamera == nullptr)
    {
        Fail(NO_CAMERA);
    }
    if (node == nullptr)
    {
        Fail("Assertion failed: Cannot center on null target");
    }
    m_fSpeed = speed;
    m_destinationView = DefineCameraForTarget(node, KeepFlags(rule));
    m_destinationView.m_position += offset;
    m_destinationView.m_target += offset;
    // The offset is already included here, so the scroll range lies around the shifted view.
    m_referenceView = m_destinationView;
}

void CVUCameraController::ScrollBy(const glm::vec3& delta)
{
    if (m_pDynamicCamera == nullptr)
    {
        Fail("Assertion failed: Attempting to scroll null camera. No effect.");
    }
    // Both arguments are read before the camera moves; without a target node, the second depends
    // on the camera's position.
    PlaceCamera(m_pDynamicCamera->GetPosition() + delta, GetCameraTarget() + delta);
    const glm::vec3 away = m_pDynamicCamera->GetPosition() - m_referenceView.m_position;
    if (glm::dot(away, away) > m_fRange * m_fRange)
    {
        // With a range of 100, a distance of (300, 400, 0) is 500 long and is cut to (60, 80, 0).
        // A zero distance never gets here, as it cannot exceed the squared range.
        const glm::vec3 limited = glm::normalize(away) * m_fRange;
        PlaceCamera(m_referenceView.m_position + limited, m_referenceView.m_target + limited);
    }
}

void CVUCameraController::AnimateScrollBy(const glm::vec3& delta)
{
    if (m_pDynamicCamera == nullptr)
    {
        Fail("Assertion failed: Attempting to animate scrolling of null camera. No effect.");
    }
    // Only the destination shifts; Update covers the way at the speed last given to
    // AnimateCenterCameraOn, which is zero for a newly set camera.
    m_destinationView.m_position += delta;
    m_destinationView.m_target += delta;
    const glm::vec3 away = m_destinationView.m_position - m_referenceView.m_position;
    if (glm::dot(away, away) > m_fRange * m_fRange)
    {
        const glm::vec3 limited = glm::normalize(away) * m_fRange;
        m_destinationView.m_position = m_referenceView.m_position + limited;
        m_destinationView.m_target = m_referenceView.m_target + limited;
    }
}

// Returns true when the camera or its target moved in this call, or when the camera was let go,
// and false when there is no camera or nothing moved.
bool CVUCameraController::Update()
{
    if (m_pDynamicCamera == nullptr)
    {
        return false;
    }
    const glm::vec3 position = m_pDynamicCamera->GetPosition();
    const glm::vec3 target = GetCameraTarget();
    const float seconds = static_cast<float>(CVUFramework::GetInstance()->GetTime()->GetFrameTime()) / 1000.0f;
    // Speed is in units per second and the frame time in milliseconds: a speed of 500 over 16 ms
    // gives a step of 8.
    const float step = m_fSpeed * seconds;
    m_pDynamicCamera->SetPosition(StepTowards(position, m_destinationView.m_position, step));
    CVUSceneNode* targetNode = m_pDynamicCamera->GetTarget();
    if (targetNode != nullptr)
    {
        targetNode->SetPosition(StepTowards(target, m_destinationView.m_target, step));
    }
    const glm::vec3 newPosition = m_pDynamicCamera->GetPosition();
    const glm::vec3 newTarget = GetCameraTarget();
    // Being at the saved pose counts as having returned, even if no move came before.
    // SetDynamicCamera(nullptr) then restores the exact pose and up vector and forgets the camera,
    // so it must be set again before further use.
    if (SameWithinEpsilon(newPosition, m_savedView.m_position) && SameWithinEpsilon(newTarget, m_savedView.m_target))
    {
        SetDynamicCamera(nullptr);
        return true;
    }
    return !SameWithinEpsilon(newPosition, position) || !SameWithinEpsilon(newTarget, target);
}
