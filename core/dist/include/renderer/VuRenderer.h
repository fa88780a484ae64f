/*
 * Sets the contract between the scene and the back end: state setters, a runner for the scene
 * tree's draw list, and a draw of one mesh with one material. List order matters because push and
 * pop entries bracket the draws between them. Actions hold bare node pointers, so the nodes must
 * outlive the RenderNodes call.
 */
#ifndef VURENDERER_H
#define VURENDERER_H

#include <vector>

#include <glm/mat4x4.hpp>

#include "renderer/VuRenderAction.h"
#include "renderer/VuRenderSystem.h"
#include "smartptr/VuSharedPtr.h"

class CVUMaterial;
class CVUMesh;
class IVUShaderProgram;
class IVUUniformBufferObject;

// The scene renderer's interface: state setters, list execution and the draw.
class IVURenderer
{
public:
    // Virtual, so deleting through this interface runs the implementation's destructor.
    virtual ~IVURenderer() {}

    virtual void ResetFrameBufferBinding() = 0;
    virtual void SetFrontFaceWinding(CVURenderSystem::VU_WINDING winding) = 0;
    virtual void SetCullFace(CVURenderSystem::VU_CULL_FACE face) = 0;
    virtual void SetDepthTest(CVURenderSystem::VU_DEPTH_TEST test) = 0;
    virtual void SetBlendMode(CVURenderSystem::VU_BLEND_MODE mode) = 0;
    virtual void SetBlendColor(float r, float g, float b, float a) = 0;
    // Executes the actions from first to last.
    virtual void RenderNodes(const std::vector<CVURenderAction>& actions) = 0;
    virtual const CVUSharedPtr<IVUShaderProgram>& GetActiveShader() const = 0;
    virtual void Draw(const CVUSharedPtr<CVUMesh>& mesh, const CVUSharedPtr<CVUMaterial>& material,
                      const CVUSharedPtr<IVUUniformBufferObject>& uniforms, const glm::mat4* transform) = 0;
};

#endif
