#ifndef VUPERSPECTIVECAMERASCENENODE_H
#define VUPERSPECTIVECAMERASCENENODE_H

#include "scenetree/VuAbstractCameraSceneNode.h"

// A camera with a perspective projection: vertical field of view in degrees,
// aspect ratio (width over height), near and far planes.
class CVUPerspectiveCameraSceneNode : public CVUAbstractCameraSceneNode
{
    VU_DECLARE_RTTI(CVUPerspectiveCameraSceneNode, CVUAbstractCameraSceneNode, VU_RTTI_INSTANTIABLE)

public:
    static const float DEFAULT_FRUSTUM_DISTANCE;

    CVUPerspectiveCameraSceneNode();
    virtual ~CVUPerspectiveCameraSceneNode();

    // A new camera (owned by the caller) set up by ConfigurePerspective.
    static CVUPerspectiveCameraSceneNode* BuildDefaultCamera(const CVUString& name, float distance, float width,
                                                             float height);
    // Shows a width x height plane at z = 0, its top-left corner at the
    // origin, from the given distance, filling the viewport exactly.
    static void ConfigurePerspective(CVUPerspectiveCameraSceneNode* camera, float distance, float width,
                                     float height);

    // Each setter marks the projection dirty.
    void SetFOV(float fov);
    void SetNearPlane(float nearPlane);
    void SetFarPlane(float farPlane);
    void SetAspectRatio(float aspectRatio);
    float GetFOV() const { return m_fFOV; }
    float GetNearPlane() const { return m_fNearPlane; }
    float GetFarPlane() const { return m_fFarPlane; }
    float GetAspectRatio() const { return m_fAspectRatio; }

    virtual CVUString GetDumpTreeString() const override;
    virtual glm::mat4 CalculateProjectionMatrix() const override;

private:
    float m_fNearPlane;
    float m_fFarPlane;
    float m_fAspectRatio;
    float m_fFOV;
};

#endif
