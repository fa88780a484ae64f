#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuFocusState.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "view/VuSceneView.h"

namespace
{
typedef std::vector<std::string> Log;

// Writes "view kind" for every focus event delivered at its target.
class CVUFocusRecorder : public CVUEventHandler
{
public:
    explicit CVUFocusRecorder(Log* log) : m_pLog(log), m_bHandleClicks(false) {}
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        if (event->GetType() == VU_ACTION_CLICK)
        {
            return m_bHandleClicks;
        }
        if (event->GetPhase() == VU_EVENT_PHASE_AT_TARGET)
        {
            const CVUSceneNode* node = static_cast<const CVUSceneNode*>(event->GetCurrentTarget());
            m_pLog->push_back(std::string(node->GetName().GetData()) + " " + event->GetName().GetData());
        }
        return false;
    }
    Log* m_pLog;
    bool m_bHandleClicks;
};

// A staged scene "Scene" (a focus root) with focusable views; the manager
// handles the default dispatcher's events as the application sets it up.
class FocusState : public testing::Test
{
protected:
    FocusState() : manager(new CVUSceneManager()), dispatcher(new CVUEventDispatcher()), recorder(&log)
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        dispatcher->RegisterEventHandler(manager);
        scene = View("Scene", nullptr, false);
        scene->SetIsFocusRoot(true);
        scene->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 800, 600))));
        manager->AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    }
    ~FocusState() override
    {
        manager->RemoveScene(scene);
        delete scene;
        dispatcher->UnregisterEventHandler(manager);
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    CVUSceneView* View(const char* name, CVUSceneNode* parent, bool focusable)
    {
        CVUSceneView* view = new CVUSceneView();
        view->SetName(name);
        view->SetSceneManager(manager);
        view->SetFocusable(focusable);
        view->AddEventListener(VU_FOCUS_IN, &recorder, CVUEventTarget::EVENT_PHASE_CAPTURE);
        view->AddEventListener(VU_FOCUS_OUT, &recorder, CVUEventTarget::EVENT_PHASE_CAPTURE);
        if (parent != nullptr)
        {
            parent->AddChild(view);
        }
        return view;
    }

    // Roots of the contexts, oldest first.
    Log Contexts() const
    {
        Log roots;
        for (const CVUFocusState::FocusContext& context : manager->GetFocusState()->GetFocusContexts())
        {
            roots.push_back(std::string(context.m_focusRootProxy->GetNode()->GetName().GetData()) + ":" +
                            context.m_viewProxy->GetNode()->GetName().GetData());
        }
        return roots;
    }

    Log Take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }

    CVUSceneManager* manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    Log log;
    CVUFocusRecorder recorder;
    CVUSceneView* scene;
};
}  // namespace

TEST_F(FocusState, ChangePostsOutThenInAndMovesTheCaptures)
{
    CVUSceneView* a = View("a", scene, true);
    CVUSceneView* b = View("b", scene, true);
    ASSERT_TRUE(a->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    EXPECT_TRUE(a->HasFocus());
    EXPECT_EQ(a, manager->GetKeyboardCaptureNode());
    EXPECT_EQ(a, manager->GetTrackpadCaptureNode());
    dispatcher->ProcessAllEvents();
    EXPECT_EQ((Log{"a VU_FOCUS_IN"}), Take());

    EXPECT_FALSE(a->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB())) << "a second request for the focused view";
    dispatcher->ProcessAllEvents();
    EXPECT_TRUE(Take().empty()) << "posts nothing";

    ASSERT_TRUE(manager->RequestFocus(b));
    EXPECT_TRUE(Take().empty()) << "delivered at the next dispatcher pass";
    EXPECT_EQ(b, manager->GetKeyboardCaptureNode());
    EXPECT_EQ(b, manager->GetTrackpadCaptureNode());
    dispatcher->ProcessAllEvents();
    EXPECT_EQ((Log{"a VU_FOCUS_OUT", "b VU_FOCUS_IN"}), Take());
    EXPECT_EQ(b, scene->GetViewWithFocus());
    EXPECT_EQ(nullptr, a->GetViewWithFocus());
}

TEST_F(FocusState, NotFocusableOrUnstagedViewsAreRefused)
{
    CVUSceneView* plain = View("plain", scene, false);
    EXPECT_FALSE(plain->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    CVUSceneView* faded = View("faded", scene, true);
    faded->SetOpacity(0.03f);
    EXPECT_FALSE(faded->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    CVUSceneView* loose = View("loose", nullptr, true);
    EXPECT_FALSE(manager->RequestFocus(loose));
    delete loose;
    EXPECT_FALSE(manager->RequestFocus(nullptr));
    EXPECT_EQ(nullptr, manager->GetViewWithFocus());
}

TEST_F(FocusState, FocusCannotLeaveAPopupUntilCleared)
{
    CVUSceneView* outside = View("outside", scene, true);
    CVUSceneView* popup = View("popup", scene, false);
    popup->SetIsFocusRoot(true);
    CVUSceneView* inside = View("inside", popup, true);
    ASSERT_TRUE(inside->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    EXPECT_FALSE(outside->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    manager->ClearFocus();
    EXPECT_EQ(nullptr, manager->GetViewWithFocus());
    EXPECT_TRUE(outside->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
}

TEST_F(FocusState, ContextsFollowTheFocusRootsEntered)
{
    CVUSceneView* a1 = View("a1", scene, true);
    CVUSceneView* a2 = View("a2", scene, true);
    CVUSceneView* nested = View("B", scene, false);
    nested->SetIsFocusRoot(true);
    CVUSceneView* b1 = View("b1", nested, true);
    ASSERT_TRUE(a1->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    EXPECT_EQ((Log{"Scene:a1"}), Contexts());
    ASSERT_TRUE(b1->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    EXPECT_EQ((Log{"Scene:a1", "B:b1"}), Contexts());
    manager->ClearFocus();
    ASSERT_TRUE(a2->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    EXPECT_EQ((Log{"Scene:a2"}), Contexts());
}

TEST_F(FocusState, HiddenFocusedViewIsRepairedAtTheNextUpdate)
{
    CVUSceneView* a = View("a", scene, true);
    CVUSceneView* popup = View("popup", scene, false);
    popup->SetIsFocusRoot(true);
    CVUSceneView* p = View("p", popup, true);
    ASSERT_TRUE(a->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    ASSERT_TRUE(p->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    dispatcher->ProcessAllEvents();
    Take();
    popup->Hide();
    manager->Update(false);
    EXPECT_EQ(a, manager->GetViewWithFocus()) << "the view remembered in the innermost visible root";
    dispatcher->ProcessAllEvents();
    EXPECT_EQ((Log{"p VU_FOCUS_OUT", "a VU_FOCUS_IN"}), Take());
    EXPECT_EQ((Log{"Scene:a"}), Contexts());
}

TEST_F(FocusState, DeletedFocusedViewIsForgotten)
{
    CVUSceneView* a = View("a", scene, true);
    ASSERT_TRUE(a->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    delete a;
    EXPECT_EQ(nullptr, manager->GetViewWithFocus());
    EXPECT_EQ(nullptr, manager->GetKeyboardCaptureNode());
    manager->Update(false);
    dispatcher->ProcessAllEvents();
}

TEST_F(FocusState, UnhandledUpOutsideTheFocusedViewClearsTheFocus)
{
    CVUSceneView* field = View("field", scene, true);
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(100.0f, 50.0f, 1.0f));
    mesh->SetAxisAlignedBoundingBox(box);
    field->SetMesh(mesh);
    field->AddEventListener(VU_ACTION_CLICK, &recorder, CVUEventTarget::EVENT_PHASE_BUBBLE);
    auto tap = [&](int x, int yFromBottom) {
        CVUActionEvent down(VU_ACTION_DOWN);
        down.SetX(x);
        down.SetY(600 - yFromBottom);
        down.SetYFromBottom(yFromBottom);
        manager->HandleEvent(dispatcher, &down);
        CVUActionEvent up(down);
        up.SetType(VU_ACTION_UP);
        manager->HandleEvent(dispatcher, &up);
    };
    ASSERT_TRUE(field->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    recorder.m_bHandleClicks = true;
    tap(20, 20);
    EXPECT_EQ(field, manager->GetViewWithFocus()) << "a handled click keeps it";
    tap(500, 500);
    EXPECT_EQ(nullptr, manager->GetViewWithFocus());
    ASSERT_TRUE(field->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    recorder.m_bHandleClicks = false;
    tap(20, 20);
    EXPECT_EQ(field, manager->GetViewWithFocus()) << "inside its box";
}
