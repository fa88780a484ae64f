#include "support/VuTestEngine.h"

#include <cstdio>
#include <vector>

#ifdef VU_TEST_WITH_GTEST
#include <gtest/gtest.h>
#endif

#include "renderer/VuRendererPriv.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "renderer/VuGPUEvent.h"
#include "renderer/VuRenderAction.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"
#include "scenetree/VuSceneNode.h"

bool CVUTestDrawHandler::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    if (CVUGPUEvent::IsGPUEventType(event->GetType()))
    {
        CVUGPUEvent* gpuEvent = dynamic_cast<CVUGPUEvent*>(event);
        if (gpuEvent != nullptr)
        {
            gpuEvent->Execute();
            return true;
        }
    }
    VU_LOG("CVUAppPriv", VU_LOG_SEVERITY_ERROR, "Unknown event type %s", event->GetName().GetData());
    return false;
}

CVUTestEngine::CVUTestEngine(bool withFramework, VU_BACK_END backEnd)
    : m_bWasUsingNullRenderer(CVURendererPriv::IsUsingNullRenderer()),
      m_pDispatcher(new CVUEventDispatcher()),
      m_handler(),
      m_pRenderSystem(nullptr),
      m_pFramework(nullptr)
{
    m_pDispatcher->RegisterEventHandler(&m_handler);
    CVUEventDispatcher::SetDrawDispatcher(m_pDispatcher);
    CVURendererPriv::SetUseNullRenderer(backEnd == VU_BACK_END_NULL);
    m_pRenderSystem = CVURenderSystem::GetInstance();
    static_cast<CVURendererPriv*>(m_pRenderSystem->GetSceneRenderer())->Init();
    // A framework that exists already was not made with this engine's draw
    // dispatcher (it would lack the built-in programs and textures, and would
    // outlive the engine): an earlier case of the process left it behind. The
    // case fails, naming it, and runs on a framework of its own.
    CVUFramework* stale = withFramework ? CVUFramework::PeekInstance() : nullptr;
    if (stale != nullptr)
    {
        static const char message[] =
            "CVUTestEngine: a framework exists already (left by an earlier case, or made before the engine); it is "
            "replaced";
#ifdef VU_TEST_WITH_GTEST
        ADD_FAILURE() << message;
#else
        std::fprintf(stderr, "%s\n", message);
#endif
        delete stale;
    }
    if (withFramework)
    {
        m_pFramework = CVUFramework::GetInstance();
    }
}

CVUTestEngine::~CVUTestEngine()
{
    delete m_pFramework;
    // The frees posted by the assets that died with the framework.
    RunFrame();
    delete m_pRenderSystem;
    CVURendererPriv::SetUseNullRenderer(m_bWasUsingNullRenderer);
    CVUEventDispatcher::RemoveDrawDispatcher();
    m_pDispatcher->DiscardAllPosts();
    m_pDispatcher->UnregisterEventHandler(&m_handler);
}

bool CVUTestEngine::RunFrame()
{
    return m_pDispatcher->ProcessAllEvents();
}

void CVUTestEngine::DrawFrame(CVUSceneNode* root)
{
    root->Update(true);
    RunFrame();
    std::vector<CVURenderAction> list;
    root->BuildDrawList(list);
    m_pRenderSystem->GetSceneRenderer()->RenderNodes(list);
}

int CVUTestEngine::GetQueuedEventCount() const
{
    return m_pDispatcher->GetEventCount();
}
