#ifndef VUMESHFACTORY_H
#define VUMESHFACTORY_H

#include <glm/vec2.hpp>

#include "renderer/VuMesh.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuTypes.h"

class CVUBitmapNPatch;

// Builds the ready-made geometry of the engine: unit quads over the shared
// quad buffers, rectangle quads with a buffer of their own, and nine-patch
// grids. Every vertex is x, y, z, u, v (20 bytes) at z = 0.1. The flip flag
// reverses the strip's winding only: each corner keeps its texture
// coordinate, and meshes are made with culling off, so both forms draw the
// same image. Reached through CVURenderSystem::GetMeshFactory.
class CVUMeshFactory
{
public:
    CVUMeshFactory() {}
    virtual ~CVUMeshFactory() {}

    // A width x height quad over a shared unit-quad buffer; allocates no GPU data.
    virtual CVUSharedPtr<CVUMesh> CreateQuadMesh(VU_FLOAT width, VU_FLOAT height, bool flip);
    // A quad spanning the rectangle between the corners, scaled to width x
    // height by its transform; its vertex buffer is new and registered.
    virtual CVUSharedPtr<CVUMesh> CreateQuadMesh(VU_FLOAT width, VU_FLOAT height, const glm::vec2& cornerA,
                                                 const glm::vec2& cornerB, bool flip);
    // The grid of a nine-patch for an outside scale; null (with an error) for
    // a grid that 16-bit indices cannot address.
    virtual CVUSharedPtr<CVUMesh> CreateNPatchMesh(CVUSharedPtr<CVUBitmapNPatch> npatch, VU_FLOAT scaleX,
                                                   VU_FLOAT scaleY);

private:
    CVUMeshFactory(const CVUMeshFactory&) = delete;
    CVUMeshFactory& operator=(const CVUMeshFactory&) = delete;
};

#endif
