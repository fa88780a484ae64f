#ifndef VUABSTRACTCAMERASCENENODE_H
#define VUABSTRACTCAMERASCENENODE_H

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "renderer/VuViewport.h"
#include "scenetree/VuSceneNode.h"

// A scene node that turns world coordinates into pixels of its viewport. It
// looks along its own +z axis, or at its target node; with the default up
// vector (0, -1, 0) screen y grows downwards. The three matrices are
// recomputed at the end of an update in which their inputs changed, and only
// while the camera itself is visible; they are never computed on demand.
class CVUAbstractCameraSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUAbstractCameraSceneNode, CVUSceneNode, VU_RTTI_NON_INSTANTIABLE)

public:
    virtual ~CVUAbstractCameraSceneNode();

    // Not owned.
    void SetTarget(CVUSceneNode* target);
    CVUSceneNode* GetTarget() const { return m_pTarget; }
    void RemoveTarget();
    // Takes effect at the next view recomputation.
    void SetUpVector(const glm::vec3& up) { m_UpVector = up; }
    const glm::vec3& GetUpVector() const { return m_UpVector; }
    // Always recomputes the viewport matrix at the next update end.
    void SetViewport(const CVUViewport& viewport);
    const CVUViewport& GetViewport() const { return m_Viewport; }
    void DirtyProjectionMatrix() { m_bProjectionDirty = true; }

    const glm::mat4& GetViewMatrix() const { return m_ViewMatrix; }
    const glm::mat4& GetProjectionMatrix() const { return m_ProjectionMatrix; }
    const glm::mat4& GetCameraMatrix() const { return m_CameraMatrix; }

    bool IsViewMatrixDirty() const;
    glm::mat4 CalculateViewMatrix() const;
    bool IsViewportMatrixDirty() const;
    glm::mat4 CalculateViewportMatrix() const;
    // The logical parent's world transform, or the identity without parent.
    glm::mat4 GetViewportWorldMatrix() const;

    virtual void UpdateEnd() override;
    virtual CVUString GetDumpTreeString() const override;
    virtual glm::mat4 CalculateProjectionMatrix() const = 0;

protected:
    CVUAbstractCameraSceneNode();

    // Stores a projection parameter and marks the projection dirty, without
    // comparing it with the old value.
    void SetProjectionParameter(float& parameter, float value)
    {
        DirtyProjectionMatrix();
        parameter = value;
    }

private:
    CVUSceneNode* m_pTarget;
    glm::mat4 m_CameraMatrix;
    glm::mat4 m_ProjectionMatrix;
    glm::mat4 m_ViewMatrix;
    CVUViewport m_Viewport;
    glm::mat4 m_ViewportMatrix;
    bool m_bViewportChanged;
    bool m_bProjectionDirty;
    bool m_bTargetChanged;
    glm::vec3 m_UpVector;
};

#endif
