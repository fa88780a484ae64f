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
    // What the projection uses in place of a degenerate field of view or near
    // plane (see GetProjectionParameters).
    static const float FALLBACK_FOV;
    static const float FALLBACK_NEAR_PLANE;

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

    // The parameters the projection is computed from: each stored one unless
    // it is degenerate (a field of view outside 0 to 180 degrees, an aspect
    // ratio of 0, a negative near plane, a far plane equal to the near one, or
    // any that is not finite), which is replaced by FALLBACK_FOV, 1,
    // FALLBACK_NEAR_PLANE or DEFAULT_FRUSTUM_DISTANCE (twice the near plane
    // plus one when that is not beyond it). The stored values stay as set.
    static void GetProjectionParameters(float fov, float aspectRatio, float nearPlane, float farPlane,
                                        float* validFov, float* validAspectRatio, float* validNearPlane,
                                        float* validFarPlane);

    virtual CVUString GetDumpTreeString() const override;
    virtual glm::mat4 CalculateProjectionMatrix() const override;

private:
    float m_fNearPlane;
    float m_fFarPlane;
    float m_fAspectRatio;
    float m_fFOV;
};

#endif
