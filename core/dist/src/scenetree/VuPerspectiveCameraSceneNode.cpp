#include "scenetree/VuPerspectiveCameraSceneNode.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

VU_DEFINE_RTTI(CVUPerspectiveCameraSceneNode);

const float CVUPerspectiveCameraSceneNode::DEFAULT_FRUSTUM_DISTANCE = 20000.0f;

CVUPerspectiveCameraSceneNode::CVUPerspectiveCameraSceneNode()
    : m_fNearPlane(0.0f), m_fFarPlane(0.0f), m_fAspectRatio(1.0f), m_fFOV(0.0f)
{
    DirtyProjectionMatrix();
}

CVUPerspectiveCameraSceneNode::~CVUPerspectiveCameraSceneNode() {}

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
    const double halfAngle = std::atan((static_cast<double>(height) / 2.0) / static_cast<double>(distance));
    camera->SetFOV(static_cast<float>(2.0 * halfAngle * 180.0 / 3.14159265358979323846));
    camera->SetPosition(glm::vec3(width / 2.0f, height / 2.0f, -distance));
    camera->SetNearPlane(0.1f);
    camera->SetFarPlane(DEFAULT_FRUSTUM_DISTANCE);
    camera->SetAspectRatio(width / height);
    camera->SetUpVector(glm::vec3(0.0f, -1.0f, 0.0f));
    camera->SetViewport(CVUViewport(0, 0, static_cast<int>(width), static_cast<int>(height)));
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

glm::mat4 CVUPerspectiveCameraSceneNode::CalculateProjectionMatrix() const
{
    return glm::perspective(glm::radians(m_fFOV), m_fAspectRatio, m_fNearPlane, m_fFarPlane);
}

CVUString CVUPerspectiveCameraSceneNode::GetDumpTreeString() const
{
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
