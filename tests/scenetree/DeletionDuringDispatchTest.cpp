// Listeners that delete nodes while the scene manager delivers a pointer
// event ("this click closes its popup"): the delivery stops at the first dead
// node of the path, and nothing freed is read (AddressSanitizer reports any
// such read).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestFrameworkScope.h"
#include "utility/VuAABB.h"

#include "EventRecorder.h"

namespace
{
const VU_INT32 HEIGHT = 600;
typedef std::vector<std::string> Log;

// Runs an action once, on the first delivery it sees.
class CVUOnce : public CVUEventHandler
{
public:
    explicit CVUOnce(std::function<void()> action) : m_action(action) {}
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        if (m_action)
        {
            std::function<void()> action;
            action.swap(m_action);
            action();
        }
        return true;
    }

private:
    std::function<void()> m_action;
};

const VU_EVENT_TYPE KINDS[] = {VU_ACTION_DOWN, VU_ACTION_UP, VU_ACTION_CLICK};

// Scene "Scene" -> popup "A" (100, 100)-(300, 300) -> button "B"
// (150, 150)-(200, 200), in pixels from the bottom left, no camera. Every
// node logs down, up and click in both phases; the action listeners under
// test are added before the logs, so a log listener follows them on the
// same node.
class DeletionDuringDispatch : public testing::Test
{
protected:
    DeletionDuringDispatch() : manager(new CVUSceneManager()), dispatcher(new CVUEventDispatcher()), capture(&log, false),
          bubble(&log, true)
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        scene = Node("Scene", nullptr, 0, 0, 800, HEIGHT);
        scene->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(
            CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 800, HEIGHT))));
        manager->AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        a = Node("A", scene, 100, 100, 200, 200);
        b = Node("B", a, 50, 50, 50, 50);
        popup = a->GetSceneNodeProxy();
        button = b->GetSceneNodeProxy();
    }
    ~DeletionDuringDispatch() override
    {
        delete button->GetNode();
        manager->RemoveScene(scene);
        delete scene;
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    CVUSceneNode* Node(const char* name, CVUSceneNode* parent, float x, float y, float w, float h)
    {
        CVUSceneNode* node = new CVUSceneNode();
        node->SetName(name);
        node->SetSceneManager(manager);
        CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
        CVUAABB box;
        box.SetCorners(glm::vec3(0.0f), glm::vec3(w, h, 0.0f));
        mesh->SetAxisAlignedBoundingBox(box);
        node->SetMesh(mesh);
        node->SetPosition(x, y, 0.0f);
        if (parent != nullptr)
        {
            parent->AddChild(node);
        }
        return node;
    }

    // Logs down, up and click on every node of the path, after whatever
    // listeners the case added.
    void LogAll()
    {
        for (CVUSceneNode* node : {manager->GetLogicalRoot(), scene, a, b})
        {
            for (VU_EVENT_TYPE kind : KINDS)
            {
                node->AddEventListener(kind, &capture, CVUEventTarget::EVENT_PHASE_CAPTURE);
                node->AddEventListener(kind, &bubble, CVUEventTarget::EVENT_PHASE_BUBBLE);
            }
        }
    }

    // A pointer event at B's centre, (175, 175) from the bottom left.
    void Send(VU_EVENT_TYPE kind)
    {
        CVUActionEvent event(kind);
        event.SetX(175);
        event.SetY(HEIGHT - 175);
        event.SetYFromBottom(175);
        event.SetPointerId(0);
        manager->HandleEvent(dispatcher, &event);
    }

    void Tap()
    {
        Send(VU_ACTION_DOWN);
        Send(VU_ACTION_UP);
    }

    CVUTestFrameworkScope framework;
    CVUSceneManager* manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    Log log;
    CVURecorder capture;
    CVURecorder bubble;
    CVUSceneNode* scene;
    CVUSceneNode* a;
    CVUSceneNode* b;
    CVUSharedPtr<CVUSceneNodeProxy> popup;
    CVUSharedPtr<CVUSceneNodeProxy> button;
};

// The lines of one kind.
Log Of(const Log& log, const std::string& kind)
{
    Log out;
    for (const std::string& line : log)
    {
        if (line.find(" " + kind + " ") != std::string::npos)
        {
            out.push_back(line);
        }
    }
    return out;
}
}  // namespace

// A click listener on the button deletes the popup holding it: the button's
// other listeners and the ancestors' bubble phase are skipped.
TEST_F(DeletionDuringDispatch, ClickListenerOnTheButtonDeletesItsPopup)
{
    CVUOnce close([this]() { delete popup->GetNode(); });
    b->AddEventListener(VU_ACTION_CLICK, &close, CVUEventTarget::EVENT_PHASE_BUBBLE);
    LogAll();
    Tap();
    EXPECT_EQ(nullptr, popup->GetNode());
    EXPECT_EQ(nullptr, button->GetNode());
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_CLICK 1", "Scene VU_ACTION_CLICK 1", "A VU_ACTION_CLICK 1"}),
              Of(log, "VU_ACTION_CLICK"));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));

    // The scene goes on taking pointers where the popup was.
    log.clear();
    Tap();
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_CLICK 1", "Scene VU_ACTION_CLICK 2", "LogicalRoot VU_ACTION_CLICK 3"}),
              Of(log, "VU_ACTION_CLICK"));
}

// A release listener detaches the button and deletes the popup: the button
// lives on, the bubble phase stops at the dead popup, and the click still
// reaches the (now parentless) button that was pressed.
TEST_F(DeletionDuringDispatch, ReleaseListenerDetachesTheButtonAndDeletesThePopup)
{
    CVUOnce close([this]() {
        a->RemoveChild(b);
        delete a;
    });
    b->AddEventListener(VU_ACTION_UP, &close, CVUEventTarget::EVENT_PHASE_BUBBLE);
    LogAll();
    Tap();
    EXPECT_EQ(nullptr, popup->GetNode());
    ASSERT_EQ(b, button->GetNode());
    EXPECT_EQ(nullptr, b->GetParent());
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_UP 1", "Scene VU_ACTION_UP 1", "A VU_ACTION_UP 1", "B VU_ACTION_UP 2"}),
              Of(log, "VU_ACTION_UP"));
    EXPECT_EQ((Log{"B VU_ACTION_CLICK 2"}), Of(log, "VU_ACTION_CLICK"));
}

// Each phase of the path, a listener deleting the popup on the down: the
// delivery ends where it stood, whichever node's listener acted.
TEST_F(DeletionDuringDispatch, DeletingThePopupInAnyPhaseEndsTheDelivery)
{
    struct Case
    {
        const char* where;
        int phase;
        Log expected;
    };
    const std::string root = "LogicalRoot VU_ACTION_DOWN 1";
    const Case cases[] = {
        {"A", CVUEventTarget::EVENT_PHASE_CAPTURE, Log{root, "Scene VU_ACTION_DOWN 1"}},
        {"B", CVUEventTarget::EVENT_PHASE_BUBBLE, Log{root, "Scene VU_ACTION_DOWN 1", "A VU_ACTION_DOWN 1"}},
        {"A", CVUEventTarget::EVENT_PHASE_BUBBLE,
         Log{root, "Scene VU_ACTION_DOWN 1", "A VU_ACTION_DOWN 1", "B VU_ACTION_DOWN 2"}},
        // The scene outlives the popup (its own log, added first, still
        // runs), but the event's target is gone: the root is not reached.
        {"Scene", CVUEventTarget::EVENT_PHASE_BUBBLE,
         Log{root, "Scene VU_ACTION_DOWN 1", "A VU_ACTION_DOWN 1", "B VU_ACTION_DOWN 2", "A VU_ACTION_DOWN 3",
             "Scene VU_ACTION_DOWN 3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.where) + " phase " + std::to_string(c.phase));
        if (popup->GetNode() == nullptr)
        {
            a = Node("A", scene, 100, 100, 200, 200);
            b = Node("B", a, 50, 50, 50, 50);
            popup = a->GetSceneNodeProxy();
            button = b->GetSceneNodeProxy();
        }
        CVUSceneNode* where = std::string(c.where) == "Scene" ? scene : std::string(c.where) == "A" ? a : b;
        CVUOnce close([this]() { delete popup->GetNode(); });
        where->AddEventListener(VU_ACTION_DOWN, &close, static_cast<CVUEventTarget::EVENT_PHASE>(c.phase));
        LogAll();
        log.clear();
        Send(VU_ACTION_DOWN);
        EXPECT_EQ(nullptr, popup->GetNode());
        EXPECT_EQ(c.expected, Of(log, "VU_ACTION_DOWN"));
        Send(VU_ACTION_UP);
        where = nullptr;
        scene->RemoveEventListener(VU_ACTION_DOWN, &close, static_cast<CVUEventTarget::EVENT_PHASE>(c.phase));
    }
}

// A listener deleting its own node: the listeners after it on that node are
// not run, the ones of a nested delivery to the same node neither.
TEST(EventTargetDeletion, ListenerDeletingItsTargetEndsTheWalk)
{
    Log log;
    CVURecorder record(&log, false);
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName("N");
    CVUEventTarget* target = node;
    CVUOnce nested([&]() {
        // A delivery inside a delivery, whose listener deletes the node.
        CVUActionEvent inner(VU_ACTION_UP);
        inner.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        inner.SetCurrentTarget(node);
        target->ProcessEvent(CVUSharedPtr<CVUEventDispatcher>(), &inner);
    });
    CVUOnce suicide([&]() { delete node; });
    node->AddEventListener(VU_ACTION_DOWN, &nested, CVUEventTarget::EVENT_PHASE_BUBBLE);
    node->AddEventListener(VU_ACTION_UP, &suicide, CVUEventTarget::EVENT_PHASE_BUBBLE);
    node->AddEventListener(VU_ACTION_UP, &record, CVUEventTarget::EVENT_PHASE_BUBBLE);
    node->AddEventListener(VU_ACTION_DOWN, &record, CVUEventTarget::EVENT_PHASE_BUBBLE);
    CVUActionEvent down(VU_ACTION_DOWN);
    down.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    down.SetCurrentTarget(node);
    EXPECT_TRUE(target->ProcessEvent(CVUSharedPtr<CVUEventDispatcher>(), &down));
    EXPECT_TRUE(log.empty());
}
