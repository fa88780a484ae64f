#ifndef VURENDERSYSTEM_H
#define VURENDERSYSTEM_H

#include <atomic>

#include "thread/VuMutex.h"
#include "utility/VuTypes.h"

class CVURenderSystemPriv;
class CVUCapabilities;
class CVUMeshFactory;
class IVUBufferFactory;
class IVUMaterialFactory;
class IVURenderer;

// The process-wide entry to rendering: owns the capabilities, the mesh
// factory, the buffer and material factories and the scene renderer. The
// application creates it at start-up and deletes it at teardown; deleting it
// clears the singleton, so a later GetInstance makes a new one.
class CVURenderSystem
{
public:
    enum VU_BLEND_MODE : VU_UINT32
    {
        VU_BLEND_PREMULTIPLIED = 0,
        VU_BLEND_SUBTRACT_ALPHA = 1,
        VU_BLEND_ALPHA = 2,
        VU_BLEND_ADDITIVE = 3,
        VU_BLEND_MASK_WRITE = 4,
        VU_BLEND_MASKED = 5,
        VU_BLEND_CONSTANT_ALPHA = 6,
        VU_BLEND_NONE = 7,
        VU_BLEND_UNCHANGED = 8
    };

    enum VU_DEPTH_TEST : VU_UINT32
    {
        VU_DEPTH_NEVER = 0,
        VU_DEPTH_LESS = 1,
        VU_DEPTH_EQUAL = 2,
        VU_DEPTH_LEQUAL = 3,
        VU_DEPTH_GREATER = 4,
        VU_DEPTH_NOTEQUAL = 5,
        VU_DEPTH_GEQUAL = 6,
        VU_DEPTH_ALWAYS = 7,
        VU_DEPTH_UNCHANGED = 8
    };

    enum VU_CULL_FACE : VU_UINT32
    {
        VU_CULL_FRONT = 0,
        VU_CULL_BACK = 1,
        VU_CULL_FRONT_AND_BACK = 2,
        VU_CULL_NONE = 3
    };

    enum VU_WINDING : VU_UINT32
    {
        VU_WINDING_CW = 0,
        VU_WINDING_CCW = 1,
        VU_WINDING_UNCHANGED = 2
    };

    // The instance, created on first call; never null.
    static CVURenderSystem* GetInstance();
    // The instance when one exists, else null; never creates one.
    static CVURenderSystem* PeekInstance();

    virtual ~CVURenderSystem();

    CVUCapabilities* GetCapabilities() const;
    IVURenderer* GetSceneRenderer() const;
    IVUMaterialFactory* GetMaterialFactory() const;
    IVUBufferFactory* GetBufferFactory() const;
    CVUMeshFactory* GetMeshFactory() const;

    // Has the scene renderer re-read the framebuffer the platform has bound.
    void ResetFrameBufferBinding();

private:
    friend class CVURenderSystemPriv;

    CVURenderSystem();
    CVURenderSystem(const CVURenderSystem&) = delete;
    CVURenderSystem& operator=(const CVURenderSystem&) = delete;

    CVURenderSystemPriv* m_pPriv;

    static CVUMutex m_RenderSystemMutex;
    static std::atomic<CVURenderSystem*> s_pSingleton;
};

#endif
