#ifndef VURENDERERNULL_H
#define VURENDERERNULL_H

#include "renderer/VuRendererPriv.h"

class CVUCapabilities;

// The null back end's scene renderer: draws, binds and clears nothing; the
// stacks and the render-state bookkeeping of the base run unchanged.
class CVURendererNull : public CVURendererPriv
{
public:
    explicit CVURendererNull(CVUCapabilities* capabilities);
    virtual ~CVURendererNull();

    virtual void Draw(const CVUSharedPtr<CVUMesh>& mesh, const CVUSharedPtr<CVUMaterial>& material,
                      const CVUSharedPtr<IVUUniformBufferObject>& uniforms, const glm::mat4* transform) override;
    virtual void SetMainRenderTarget() override;
    virtual void SetActiveShader(const CVUSharedPtr<IVUShaderProgram>& program) override;
    virtual void ClearViewport() override;
};

#endif
