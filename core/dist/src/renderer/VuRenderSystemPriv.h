#ifndef VURENDERSYSTEMPRIV_H
#define VURENDERSYSTEMPRIV_H

class CVUCapabilities;
class CVUMeshFactory;
class CVURenderSystem;
class IVUBufferFactory;
class IVUMaterialFactory;
class IVURenderer;

// The render system's owned objects: the null back end's when the switch
// selects it, else the GL back end's (which needs the GL entry points loaded
// and a current context).
class CVURenderSystemPriv
{
public:
    CVURenderSystemPriv();
    ~CVURenderSystemPriv();

    // Replaces the scene renderer of a render system and returns the one it
    // had (not deleted): how tests watch what reaches the renderer.
    static IVURenderer* ExchangeSceneRenderer(CVURenderSystem* renderSystem, IVURenderer* renderer);

    CVUCapabilities* m_pCapabilities;
    IVURenderer* m_pSceneRenderer;
    IVUMaterialFactory* m_pMaterialFactory;
    CVUMeshFactory* m_pMeshFactory;
    IVUBufferFactory* m_pBufferFactory;

private:
    CVURenderSystemPriv(const CVURenderSystemPriv&) = delete;
    CVURenderSystemPriv& operator=(const CVURenderSystemPriv&) = delete;
};

#endif
