#ifndef VUTESTENGINE_H
#define VUTESTENGINE_H

#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "smartptr/VuSharedPtr.h"

class CVUFramework;
class CVUSceneNode;
class CVURenderSystem;

// The draw dispatcher's handler as the application has it: the GPU kinds
// (21 to 25) that really are GPU events run; any other kind is logged as
// "Unknown event type %s" and left unhandled.
class CVUTestDrawHandler : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
};

// Starts the engine in the application's order: the draw dispatcher with its
// handler, the back-end switch (the null back end unless the GL one is asked
// for; the GL back end needs a current context with its entry points loaded,
// such as CVUTestGLContext::Shared()), the render system with an initialised
// scene renderer, then (optionally) the framework. RunFrame runs
// one frame's GPU events; the destructor tears down in reverse, running the
// frees that the teardown posts.
class CVUTestEngine
{
public:
    enum VU_BACK_END
    {
        VU_BACK_END_NULL,
        VU_BACK_END_GL
    };

    explicit CVUTestEngine(bool withFramework = true, VU_BACK_END backEnd = VU_BACK_END_NULL);
    ~CVUTestEngine();

    // The GPU events queued now; true when any was handled.
    bool RunFrame();
    // One drawn frame of the tree: its update, the GPU events, then its
    // render-action list through the scene renderer.
    void DrawFrame(CVUSceneNode* root);
    // Events waiting for the next frame.
    int GetQueuedEventCount() const;

    const CVUSharedPtr<CVUEventDispatcher>& GetDrawDispatcher() const { return m_pDispatcher; }
    CVURenderSystem* GetRenderSystem() const { return m_pRenderSystem; }
    CVUFramework* GetFramework() const { return m_pFramework; }

private:
    CVUTestEngine(const CVUTestEngine&) = delete;
    CVUTestEngine& operator=(const CVUTestEngine&) = delete;

    bool m_bWasUsingNullRenderer;
    CVUSharedPtr<CVUEventDispatcher> m_pDispatcher;
    CVUTestDrawHandler m_handler;
    CVURenderSystem* m_pRenderSystem;
    CVUFramework* m_pFramework;
};

#endif
