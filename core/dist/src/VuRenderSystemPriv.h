#ifndef VURENDERSYSTEMPRIV_H
#define VURENDERSYSTEMPRIV_H

class CVURenderSystem;
class IVUMaterialFactory;
class IVURenderer;

// The render system's owned objects. Only the material factory exists so far;
// it is the null back end's whichever back end is selected, until the GL
// factories are written.
class CVURenderSystemPriv
{
public:
    CVURenderSystemPriv();
    ~CVURenderSystemPriv();

    // Replaces the scene renderer of a render system and returns the one it
    // had (not deleted): how tests watch what reaches the renderer.
    static IVURenderer* ExchangeSceneRenderer(CVURenderSystem* renderSystem, IVURenderer* renderer);

    IVURenderer* m_pSceneRenderer;
    IVUMaterialFactory* m_pMaterialFactory;

private:
    CVURenderSystemPriv(const CVURenderSystemPriv&) = delete;
    CVURenderSystemPriv& operator=(const CVURenderSystemPriv&) = delete;
};

#endif
