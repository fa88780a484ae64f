/*
 * Builds a perspective projection from a field of view in degrees, an aspect ratio and two depth
 * planes. ConfigurePerspective derives these from a composition's size and a viewing distance, and
 * the setters store them unchecked. Validation waits until CalculateProjectionMatrix, which works
 * on corrected copies, so the fields and the dump still show what was set.
 */
#include "scenetree/VuPerspectiveCameraSceneNode.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "utility/VuMath.h"

VU_DEFINE_RTTI(CVUPerspectiveCameraSceneNode);

const float CVUPerspectiveCameraSceneNode::DEFAULT_FRUSTUM_DISTANCE = 20000.0f;
const float CVUPerspectiveCameraSceneNode::FALLBACK_FOV = 45.0f;
const float CVUPerspectiveCameraSceneNode::FALLBACK_NEAR_PLANE = 0.1f;

// A field of view of 0 and equal planes are both out of range, so an unconfigured camera projects
// with 45 degrees and a far plane of 20000, while its near plane stays 0.
CVUPerspectiveCameraSceneNode::CVUPerspectiveCameraSceneNode()
    : m_fNearPlane(0.0f), m_fFarPlane(0.0f), m_fAspectRatio(1.0f), m_fFOV(0.0f)
{
    DirtyProjectionMatrix();
}

CVUPerspectiveCameraSceneNode::~CVUPerspectiveCameraSceneNode() {}

// The camera is allocated here and handed back as a raw pointer; nothing in this function keeps
// hold of it.
CVUPerspectiveCameraSceneNode* CVUPerspectiveCameraSceneNode::BuildDefaultCamera(const CVUString& name,
                                                                                 float distance, float width,
                                                                                 float height)
{
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    camera->SetName(name);
    ConfigurePerspective(camera, distance, width, height);
    return camera;
}

void CVUPerspectiveCameraSceneNode::ConfigurePerspective(CVUPerspectiveCameraSceneNode* camera, float distance,
                                                         float width, float height)
{
    if (camera == nullptr)
    {
        return;
    }
    // The angle is chosen so that the given height exactly fills the view at the given distance:
    // height 1000 at distance 500 has a half angle of atan(1), or 45 degrees, and so a field of
    // view of 90.
    const double halfAngle = std::atan((static_cast<double>(height) / 2.0) / static_cast<double>(distance));
    camera->SetFOV(static_cast<float>(2.0 * halfAngle * 180.0 / 3.14159265358979323846));
    // Centring the camera and moving it back by the distance makes the plane z = 0 the one that
    // fills the view.
    camera->SetPosition(glm::vec3(width / 2.0f, height / 2.0f, -distance));
    camera->SetNearPlane(0.1f);
    camera->SetFarPlane(DEFAULT_FRUSTUM_DISTANCE);
    // A height of 0 gives infinity or NaN here, and an angle of 0 above; both are stored and later
    // replaced by 1 and 45 degrees when the matrix is built.
    camera->SetAspectRatio(width / height);
    // Up points along negative y, so y grows downwards in the view.
    camera->SetUpVector(glm::vec3(0.0f, -1.0f, 0.0f));
    // Sizes beyond the range of int (read from a file) give its nearest end.
    camera->SetViewport(CVUViewport(0, 0, VU_TO_INT(width), VU_TO_INT(height)));
}

void CVUPerspectiveCameraSceneNode::SetFOV(float fov)
{
    SetProjectionParameter(m_fFOV, fov);
}

void CVUPerspectiveCameraSceneNode::SetNearPlane(float nearPlane)
{
    SetProjectionParameter(m_fNearPlane, nearPlane);
}

void CVUPerspectiveCameraSceneNode::SetFarPlane(float farPlane)
{
    SetProjectionParameter(m_fFarPlane, farPlane);
}

void CVUPerspectiveCameraSceneNode::SetAspectRatio(float aspectRatio)
{
    SetProjectionParameter(m_fAspectRatio, aspectRatio);
}

void CVUPerspectiveCameraSceneNode::GetProjectionParameters(float fov, float aspectRatio, float nearPlane,
                                                            float farPlane, float* validFov, float* validAspectRatio,
                                                            float* validNearPlane, float* validFarPlane)
{
    // A field of view strictly between 0 and 180 degrees, a finite aspect ratio
    // other than 0, a finite near plane of 0 or more and a finite far plane
    // other than the near one: a parameter that breaks its rule is replaced,
    // the others are kept.
    *validFov = (std::isfinite(fov) && fov > 0.0f && fov < 180.0f) ? fov : FALLBACK_FOV;
    *validAspectRatio = (std::isfinite(aspectRatio) && aspectRatio != 0.0f) ? aspectRatio : 1.0f;
    *validNearPlane = (std::isfinite(nearPlane) && nearPlane >= 0.0f) ? nearPlane : FALLBACK_NEAR_PLANE;
    // The near plane must be settled first, because the far plane is compared with the corrected
    // value. Near and far both at 0.1 give a far plane of 20000; a near plane of 30000 with a NaN
    // far plane gives 60001, which keeps the two apart. A far plane smaller than the near one is
    // accepted as it is.
    if (std::isfinite(farPlane) && farPlane != *validNearPlane)
    {
        *validFarPlane = farPlane;
    }
    else
    {
        *validFarPlane = DEFAULT_FRUSTUM_DISTANCE > *validNearPlane ? DEFAULT_FRUSTUM_DISTANCE
                                                                    : *validNearPlane * 2.0f + 1.0f;
    }
}

glm::mat4 CVUPerspectiveCameraSceneNode::CalculateProjectionMatrix() const
{
    // A degenerate camera (from a file, or a composition of zero size) still
    // gets a valid projection: GLM stops the process on some of them.
    float fov = 0.0f;
    float aspectRatio = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    GetProjectionParameters(m_fFOV, m_fAspectRatio, m_fNearPlane, m_fFarPlane, &fov, &aspectRatio, &nearPlane,
                            &farPlane);
    // The angle is held in degrees, whereas GLM expects radians.
    return glm::perspective(glm::radians(fov), aspectRatio, nearPlane, farPlane);
}

CVUString CVUPerspectiveCameraSceneNode::GetDumpTreeString() const
{
    // The raw fields are printed, not the corrected values used for the matrix.
    CVUString text = CVUAbstractCameraSceneNode::GetDumpTreeString();
    text += "NearPlane=\"";
    text += CVUString::FromFloat(m_fNearPlane);
    text += "\" FarPlane=\"";
    text += CVUString::FromFloat(m_fFarPlane);
    text += "\" FOV=\"";
    text += CVUString::FromFloat(m_fFOV);
    text += "\" ";
    return text;
}
