#ifndef VUMASK_H
#define VUMASK_H

#include <glm/mat4x4.hpp>

#include "smartptr/VuSharedPtr.h"

class CVUAssetTexture;
class CVUMaterial;
class CVUMesh;

// An image that limits where a scene node is drawn: a quad of the image's
// size with its own material (the image in slot 0, the RGB program) and a
// model matrix that follows the node, the mask's own transform times the
// node's world matrix. Drawing thread only.
class CVUMask
{
public:
    CVUMask();
    virtual ~CVUMask();

    // A new material and a new quad of the image's size (zero size and no
    // texture for an empty image).
    void SetImage(const CVUSharedPtr<CVUAssetTexture>& image);
    const CVUSharedPtr<CVUMesh>& GetMesh() const { return m_pMesh; }
    CVUSharedPtr<CVUMaterial> GetMaterial() const { return m_pMaterial; }

    void SetTransform(const glm::mat4& transform) { m_transform = transform; }
    const glm::mat4& GetTransform() const { return m_transform; }
    const glm::mat4& GetModelMatrix() const { return m_modelMatrix; }

    // Stores transform x world.
    void CalculateModelMatrix(const glm::mat4& world);

private:
    CVUMask(const CVUMask&) = delete;
    CVUMask& operator=(const CVUMask&) = delete;

    CVUSharedPtr<CVUMesh> m_pMesh;
    CVUSharedPtr<CVUMaterial> m_pMaterial;
    glm::mat4 m_modelMatrix;
    glm::mat4 m_transform;
};

#endif
