/*
 * Each override has an empty body that reads none of its arguments, so null meshes, materials and
 * capabilities pass through without effect.
 */
#include "renderer/VuRendererNull.h"

CVURendererNull::CVURendererNull(CVUCapabilities*) {}

CVURendererNull::~CVURendererNull() {}

void CVURendererNull::Draw(const CVUSharedPtr<CVUMesh>&, const CVUSharedPtr<CVUMaterial>&,
                           const CVUSharedPtr<IVUUniformBufferObject>&, const glm::mat4*)
{
}

void CVURendererNull::SetMainRenderTarget() {}

void CVURendererNull::SetActiveShader(const CVUSharedPtr<IVUShaderProgram>&) {}

void CVURendererNull::ClearViewport() {}
