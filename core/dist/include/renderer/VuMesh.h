#ifndef VUMESH_H
#define VUMESH_H

#include <glm/mat4x4.hpp>

#include "utility/VuAABB.h"

// The geometry of a draw. So far it carries the mesh's own transform (applied
// to the vertices before the node's transform) and its axis-aligned box, which
// builders keep equal to the transformed unit shape, so it is already in the
// node's local space.
class CVUMesh
{
public:
    CVUMesh();
    virtual ~CVUMesh();

    const glm::mat4& GetTransform() const { return m_transform; }
    void SetTransform(const glm::mat4& transform) { m_transform = transform; }

    const CVUAABB& GetAxisAlignedBoundingBox() const { return m_boundingBox; }
    void SetAxisAlignedBoundingBox(const CVUAABB& box) { m_boundingBox = box; }

private:
    CVUMesh(const CVUMesh&) = delete;
    CVUMesh& operator=(const CVUMesh&) = delete;

    glm::mat4 m_transform;
    CVUAABB m_boundingBox;
};

#endif
