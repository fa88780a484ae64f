/*
 * Gives focus tests a staged scene with a working scene manager and dispatcher on a null renderer,
 * and a recorder that turns delivered focus events into text. The constructor sets up renderer,
 * screen and default dispatcher, stages the scene and updates once; the destructor undoes this and
 * deletes the singletons. Tests add views through View or Add, which hook them to the shared
 * recorder, move the focus with Focus, run the dispatcher and compare what Take returns.
 */
#ifndef FOCUSTESTSCENE_H
#define FOCUSTESTSCENE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "framework/VuScreen.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

// Writes "view kind" for every focus event delivered at its target; handles
// clicks when asked to.
class CVUFocusEventRecorder : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        if (event->GetType() == VU_ACTION_CLICK)
        {
            return handleClicks;
        }
        // A capture listener on an ancestor also hears events on their way down to a child.
        // Testing the phase keeps one entry per event, under the name of the view it is meant for.
        if (event->GetPhase() == VU_EVENT_PHASE_AT_TARGET)
        {
            const CVUSceneNode* node = static_cast<const CVUSceneNode*>(event->GetCurrentTarget());
            log.push_back(std::string(node->GetName().GetData()) + " " + event->GetName().GetData());
        }
        // Focus events are reported as unhandled, so recording does not stop their delivery.
        return false;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // The swap leaves the log empty, so a call returns just the events since the one before.
        taken.swap(log);
        return taken;
    }
    std::vector<std::string> log;
    bool handleClicks = false;
};

// An 800 x 600 composition with a perspective camera, fitted unscaled to an
// 800 x 600 screen of 326 dpi (a focus tolerance of 40.75 pixels) and staged
// as the focus root "Scene": world and screen pixels coincide, y downwards.
// The manager handles the default dispatcher's events.
class FocusTestScene : public testing::Test
{
protected:
    // 326 / 8: an eighth of an inch at the screen's density.
    static constexpr float TOLERANCE = 40.75f;

    FocusTestScene()
        : hadFramework(CVUFramework::PeekInstance() != nullptr),
          manager(new CVUSceneManager()),
          dispatcher(new CVUEventDispatcher())
    {
        // Comes before the render target and the scene are made, so that they use the null back
        // end.
        CVURendererPriv::SetUseNullRenderer(true);
        CVUAppContext::GetInstance()->SetScreen(new CVUScreen(800, 600, 326, 326));
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        dispatcher->RegisterEventHandler(manager);
        scene = new CVUSceneView();
        scene->SetName("Scene");
        scene->SetSceneManager(manager);
        scene->SetIsFocusRoot(true);
        scene->SetSize(glm::vec3(800.0f, 600.0f, 0.0f), false);
        scene->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        camera->SetName("Camera");
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 800.0f, 600.0f);
        scene->AddChild(camera);
        manager->UpdateScene(scene, VU_RECT_REL(0, 0, 800, 600), CVUSceneManager::VU_SCALE_STRETCH,
                             CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
        manager->AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        manager->Update(true);
    }
    ~FocusTestScene() override
    {
        // The manager lets go of the scene before it is deleted, and outlives it because the scene
        // and its views were given a pointer to it.
        manager->RemoveScene(scene);
        delete scene;
        dispatcher->UnregisterEventHandler(manager);
        delete manager;
        // Runs what is still queued while the recorder exists: members are destroyed only after
        // this body.
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        CVUAppContext::GetInstance()->SetScreen(nullptr);
        // A framework made here (by the clock's timers or the keyboard) holds
        // assets of the null back end: it goes with the test.
        if (!hadFramework)
        {
            delete CVUFramework::PeekInstance();
        }
        // Comes after the framework, whose assets belong to the renderer's back end.
        delete CVURenderSystem::PeekInstance();
    }

    // A view of the given box under parent (the scene when null).
    CVUSceneView* View(const char* name, float x, float y, float w, float h, bool focusable = true,
                       CVUSceneNode* parent = nullptr)
    {
        return Add(new CVUSceneView(), name, x, y, w, h, focusable, parent);
    }

    // Takes a view of a derived type too and returns it as that type. Name, manager and listeners
    // are set before AddChild, so the view is complete when it joins the scene.
    template <typename T>
    T* Add(T* view, const char* name, float x, float y, float w, float h, bool focusable, CVUSceneNode* parent)
    {
        view->SetName(name);
        view->SetSceneManager(manager);
        view->SetFocusable(focusable);
        view->SetPosition(x, y, 0.0f);
        view->SetSize(glm::vec3(w, h, 0.0f), false);
        view->AddEventListener(VU_FOCUS_IN, &recorder, CVUEventTarget::EVENT_PHASE_CAPTURE);
        view->AddEventListener(VU_FOCUS_OUT, &recorder, CVUEventTarget::EVENT_PHASE_CAPTURE);
        (parent != nullptr ? parent : scene)->AddChild(view);
        return view;
    }

    // A missing node reads as "null", so string comparisons need no null check.
    static const char* NameOf(const CVUSceneNode* node) { return node != nullptr ? node->GetName().GetData() : "null"; }
    const char* Focused() const { return NameOf(manager->GetViewWithFocus()); }
    // Returns false for a refused view and also for one that already has the focus, so asserting
    // true on a repeated call fails.
    bool Focus(CVUSceneView* view) { return view->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()); }

    // Declared ahead of the manager and the dispatcher so that it is initialised first, before
    // either of them could bring a framework into being.
    bool hadFramework;
    CVUSceneManager* manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUSceneView* scene;
    // Views keep the address of this member. The destructor deletes the scene in its body, so the
    // recorder outlives the views in it.
    CVUFocusEventRecorder recorder;
};

#endif
