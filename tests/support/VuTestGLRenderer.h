#ifndef VUTESTGLRENDERER_H
#define VUTESTGLRENDERER_H

class CVURenderSystem;
class CVURendererGL2;
class IVURenderer;

// A render system whose scene renderer is the GL 2 renderer, for tests of the
// GL objects (which reach the renderer through the render system). The render
// system itself is made with the null back end; its scene renderer is swapped
// for a GL 2 renderer, made on whatever GL is current (fake or llvmpipe).
// The destructor puts everything back and deletes the render system.
class CVUTestGLRenderer
{
public:
    CVUTestGLRenderer();
    ~CVUTestGLRenderer();

    CVURendererGL2* GetRenderer() const { return m_pRenderer; }
    CVURenderSystem* GetRenderSystem() const { return m_pRenderSystem; }

private:
    CVUTestGLRenderer(const CVUTestGLRenderer&) = delete;
    CVUTestGLRenderer& operator=(const CVUTestGLRenderer&) = delete;

    bool m_bWasUsingNullRenderer;
    unsigned int m_uScreenFramebuffer;
    CVURenderSystem* m_pRenderSystem;
    CVURendererGL2* m_pRenderer;
    IVURenderer* m_pPrevious;
};

#endif
