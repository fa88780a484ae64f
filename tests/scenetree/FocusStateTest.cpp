/*
 * Checks how the scene manager moves the focus among staged views, by the view it reports, the
 * keyboard and trackpad captures, and the focus events a recorder collects. The focus itself moves
 * inside RequestFocus and ClearFocus, but the events wait in the dispatcher, so a test runs
 * ProcessAllEvents before it compares the log. A focused view that gets hidden is replaced only
 * when the manager updates. Views lie directly under the scene or under a popup made a focus root,
 * since what a request may do depends on the root the view belongs to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FocusTestScene.h"
#include "event/VuActionEvent.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuFocusState.h"
#include "scenetree/VuSceneNodeProxy.h"

namespace
{
typedef std::vector<std::string> Log;

// Views placed by their parents only, all at the scene's top left.
class FocusState : public FocusTestScene
{
protected:
    CVUSceneView* View(const char* name, CVUSceneNode* parent, bool focusable)
    {
        // The qualified name is needed: the overload above hides the base class's View, and an
        // unqualified call with seven arguments would not compile. The empty box does no harm,
        // because these tests ask for the focus by view and not by position.
        return FocusTestScene::View(name, 0.0f, 0.0f, 0.0f, 0.0f, focusable, parent);
    }

    // Roots of the contexts, oldest first.
    Log Contexts() const
    {
        Log roots;
        // An entry reads root:view, such as "B:b1". Both nodes are dereferenced through their
        // proxies, so they must be alive when this is called.
        for (const CVUFocusState::FocusContext& context : manager->GetFocusState()->GetFocusContexts())
        {
            roots.push_back(std::string(context.m_focusRootProxy->GetNode()->GetName().GetData()) + ":" +
                            context.m_viewProxy->GetNode()->GetName().GetData());
        }
        return roots;
    }

    Log Take() { return recorder.Take(); }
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
    // No view had the focus before, so no VU_FOCUS_OUT goes first.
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
    // Asked of a node, the query answers for its own subtree: b lies under the scene but not under
    // a.
    EXPECT_EQ(nullptr, a->GetViewWithFocus());
}

TEST_F(FocusState, NotFocusableOrUnstagedViewsAreRefused)
{
    CVUSceneView* plain = View("plain", scene, false);
    EXPECT_FALSE(plain->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    CVUSceneView* faded = View("faded", scene, true);
    // The view is staged and focusable, so its opacity alone gets it refused.
    faded->SetOpacity(0.03f);
    EXPECT_FALSE(faded->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    CVUSceneView loose;
    loose.SetSceneManager(manager);
    loose.SetFocusable(true);
    EXPECT_FALSE(manager->RequestFocus(&loose)) << "not staged";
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
    // Clearing the focus ends the popup's hold, so the request refused above now succeeds.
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
    // Entering a nested root adds a context and keeps the outer one, which still remembers a1.
    EXPECT_EQ((Log{"Scene:a1", "B:b1"}), Contexts());
    manager->ClearFocus();
    ASSERT_TRUE(a2->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    // After the clear, B's context is gone and the scene's one names a2 in place of a1.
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
    // Drains the events of the two requests, so the log below holds only those of the repair.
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
    // The view's VU_FOCUS_IN was still queued when it was deleted. The update and the dispatcher
    // pass must both get by without it.
    manager->Update(false);
    dispatcher->ProcessAllEvents();
}

TEST_F(FocusState, UnhandledUpOutsideTheFocusedViewClearsTheFocus)
{
    CVUSceneView* field = View("field", scene, true);
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    // The view's own size is zero, so this mesh box of 100 x 50 is what a tap can hit.
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(100.0f, 50.0f, 1.0f));
    mesh->SetAxisAlignedBoundingBox(box);
    field->SetMesh(mesh);
    field->AddEventListener(VU_ACTION_CLICK, &recorder, CVUEventTarget::EVENT_PHASE_BUBBLE);
    auto tap = [&](int x, int y) {
        CVUActionEvent down(VU_ACTION_DOWN);
        down.SetX(x);
        down.SetY(y);
        // Measured from the bottom of the 600 pixel high screen: y 20 becomes 580.
        down.SetYFromBottom(600 - y);
        manager->HandleEvent(dispatcher, &down);
        CVUActionEvent up(down);
        up.SetType(VU_ACTION_UP);
        manager->HandleEvent(dispatcher, &up);
    };
    ASSERT_TRUE(field->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    recorder.handleClicks = true;
    tap(20, 20);
    EXPECT_EQ(field, manager->GetViewWithFocus()) << "a handled click keeps it";
    tap(500, 500);
    EXPECT_EQ(nullptr, manager->GetViewWithFocus());
    ASSERT_TRUE(field->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    // The click now goes unhandled, so only the tap's place inside the box can keep the focus.
    recorder.handleClicks = false;
    tap(20, 20);
    EXPECT_EQ(field, manager->GetViewWithFocus()) << "inside its box";
}
