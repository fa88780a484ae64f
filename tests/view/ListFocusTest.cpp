// Directional focus through a list view whose items have no view until they
// are streamed in: a horizontal list of ten 100 x 100 items, 400 wide at
// (100, 100) of the focus test scene, whose items stream in only while they
// are visible.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scenetree/FocusTestScene.h"
#include "ListViewTestSupport.h"
#include "import/VuViewTemplateFactory.h"
#include "event/VuKeyEvent.h"
#include "input/VuScrollController.h"
#include "thread/VuTime.h"
#include "view/VuListItem.h"
#include "view/VuListView.h"
#include "view/VuScrollingView.h"

namespace
{
typedef CVUSceneView V;

// An item whose view is a plain 100 x 100 view made in code; it streams
// only while visible, so items past the list's end have no view.
class FocusItem : public CVUListItem
{
public:
    FocusItem(int index, CVUSceneNode* content) : m_index(index), m_pContent(content) {}

    float GetWidth() const override { return 100.0f; }
    float GetHeight() const override { return 100.0f; }
    void IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed, bool& loaded) const override
    {
        CVUListItem::IsInRange(centre, rangeWidth, visible, streamed, loaded);
        streamed = visible;
    }
    void OnStreamOut() override { ++streamedOut; }
    CVUSceneView* CreateView(CVUSceneManager* manager) override
    {
        ++built;
        CVUSceneView* view = new CVUSceneView();
        view->SetName(CVUString(("item" + std::to_string(m_index)).c_str()));
        view->SetSceneManager(manager);
        view->SetSize(glm::vec3(100.0f, 100.0f, 0.0f), false);
        view->SetFocusable(focusable);
        if (opacity >= 0.0f) view->SetOpacity(opacity);
        if (withInner)
        {
            CVUSceneView* inner = new CVUSceneView();
            inner->SetName(CVUString(("inner" + std::to_string(m_index)).c_str()));
            inner->SetSceneManager(manager);
            inner->SetSize(glm::vec3(50.0f, 50.0f, 0.0f), false);
            inner->SetPosition(25.0f, 25.0f, 0.0f);
            inner->SetFocusable(true);
            view->AddChild(inner);
        }
        return view;
    }

    bool focusable = true;
    bool withInner = false;
    float opacity = -1.0f;
    int built = 0;
    int streamedOut = 0;

private:
    int m_index;
    CVUSceneNode* m_pContent;
};

class ListFocus : public FocusTestScene
{
protected:
    // The engine that loads the list's template starts after the scene.
    ListFocus() : env(new viewtest::ViewEngine(800, 600)), clock(CVUFramework::GetInstance()->GetTime())
    {
        env->WriteLayout("List", viewtest::Composition("List", 400, 100));
        asset = CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env->LayoutPath("List").c_str()));
        EXPECT_TRUE(asset->Load());
    }
    ~ListFocus() override
    {
        manager->ClearFocus();
        if (list != nullptr)
        {
            scene->RemoveChild(list);
            delete list;
        }
        asset = CVUSharedPtr<CVUAssetViewTemplate>();
        env.reset();
    }

    // The list with ten items (after the first arrangement of the item set
    // up by prepare, when given).
    CVUListView* List(bool carousel, void (*prepare)(std::vector<FocusItem*>&) = nullptr)
    {
        CVUSceneNode* root = nullptr;
        list = listtest::AddCellList(manager, scene, asset, carousel, &root);
        for (int i = 0; i < 10; ++i) items.push_back(new FocusItem(i, root));
        if (prepare != nullptr) prepare(items);
        for (FocusItem* item : items) list->Add(item, false);
        manager->Update(true);
        return list;
    }

    void Key(VU_KEY_CODE code)
    {
        CVUKeyEvent* event = new CVUKeyEvent(VU_KEY_DOWN);
        event->SetKeyCode(code);
        dispatcher->PostEvent(event, 0, false);
        dispatcher->ProcessAllEvents();
    }

    CVUSceneView* ViewOf(int index) const { return items[index]->GetView(); }
    float RootX() const { return list->GetRootNode()->GetPosition().x; }

    void Step(VU_UINT64 ms)
    {
        clock->UpdateTime(ms);
        manager->Update(true);
    }

    std::unique_ptr<viewtest::ViewEngine> env;
    CVUSharedPtr<CVUAssetViewTemplate> asset;
    CVUTime* clock;
    CVUListView* list = nullptr;
    std::vector<FocusItem*> items;
};

TEST_F(ListFocus, ListTakesFocusOverItsDescendants)
{
    List(false);
    EXPECT_TRUE(list->HandlesFocusInDescendants());
    ASSERT_NE(nullptr, ViewOf(3));
    EXPECT_EQ(nullptr, ViewOf(4)) << "past the visible range: no view";
    EXPECT_EQ(items[3], list->GetItemForView(ViewOf(3)));
    EXPECT_EQ(nullptr, list->GetItemForView(nullptr));
    EXPECT_EQ(nullptr, list->GetItemForView(list));
}

// Right on the last visible item: nothing on screen to the right, so the
// candidate search picks the next item by geometry, streams it in, focuses
// its view and scrolls it into sight over 300 ms of quadratic ease-out.
TEST_F(ListFocus, RightStreamsInTheNextItemAndRevealsIt)
{
    List(false);
    ASSERT_TRUE(Focus(ViewOf(3)));
    dispatcher->ProcessAllEvents();
    Key(VU_KEY_RIGHT_ARROW);
    dispatcher->ProcessAllEvents();
    ASSERT_NE(nullptr, ViewOf(4));
    EXPECT_STREQ("item4", Focused());
    EXPECT_EQ(1, items[4]->built);
    Step(150);
    // Quadratic ease-out: 1 - (1 - 0.5)^2 of the 100-unit move at half time.
    EXPECT_NEAR(-75.0f, RootX(), 1.0f);
    Step(150);
    EXPECT_NEAR(-100.0f, RootX(), 1e-3f);
    Step(16);
    EXPECT_NEAR(-100.0f, RootX(), 1e-3f);
    EXPECT_TRUE(ViewOf(4)->IsVisible());
}

TEST_F(ListFocus, RelativeMovesNeverWrapAndAbsoluteOnesLeaveTheList)
{
    for (bool carousel : {false, true})
    {
        SCOPED_TRACE(carousel ? "carousel" : "list");
        if (list != nullptr)
        {
            manager->ClearFocus();
            scene->RemoveChild(list);
            delete list;
            items.clear();
        }
        List(carousel);
        EXPECT_EQ(ViewOf(1), list->FindNextFocusInDescendants(ViewOf(0), V::FOCUS_FORWARD));
        EXPECT_EQ(nullptr, list->FindNextFocusInDescendants(ViewOf(0), V::FOCUS_BACKWARD));
        EXPECT_EQ(nullptr, list->FindNextFocusInDescendants(ViewOf(0), V::FOCUS_UP));
        EXPECT_EQ(nullptr, list->FindNextFocusInDescendants(ViewOf(3), V::FOCUS_DOWN));
        // Forward from the last item, streamed in for the occasion.
        CVUSceneView* last = nullptr;
        ASSERT_TRUE(list->RequestFocus(V::FOCUS_BACKWARD, CVUAABB()));
        last = manager->GetViewWithFocus();
        ASSERT_EQ(ViewOf(9), last);
        EXPECT_EQ(nullptr, list->FindNextFocusInDescendants(last, V::FOCUS_FORWARD));
    }
}

TEST_F(ListFocus, RequestFocusWalksTheItemsFromEitherEnd)
{
    List(false, [](std::vector<FocusItem*>& items) {
        items[0]->focusable = false;
        items[9]->focusable = false;
    });
    ASSERT_TRUE(list->RequestFocus(V::FOCUS_FORWARD, CVUAABB()));
    EXPECT_STREQ("item1", Focused());
    EXPECT_FALSE(ViewOf(0)->IsFocusable());

    manager->ClearFocus();
    ASSERT_TRUE(list->RequestFocus(V::FOCUS_BACKWARD, CVUAABB()));
    EXPECT_STREQ("item8", Focused());
    // The refused last item was streamed in for the attempt only: out again
    // and hidden; the item that took focus stays shown.
    ASSERT_NE(nullptr, ViewOf(9));
    EXPECT_FALSE(items[9]->IsStreamedIn());
    EXPECT_FALSE(ViewOf(9)->IsVisible());
    EXPECT_TRUE(ViewOf(8)->IsVisible());
}

// An item streamed in only to take focus keeps its view while it holds
// focus and is streamed out again once focus leaves it.
TEST_F(ListFocus, AnItemStreamedForFocusGoesBackWhenFocusLeaves)
{
    List(false);
    ASSERT_TRUE(list->RequestFocus(V::FOCUS_BACKWARD, CVUAABB()));
    dispatcher->ProcessAllEvents();
    EXPECT_STREQ("item9", Focused());
    EXPECT_FALSE(items[9]->IsStreamedIn()) << "the streamer still counts it out";
    EXPECT_TRUE(ViewOf(9)->IsVisible());
    EXPECT_EQ(0, items[9]->streamedOut);
    ASSERT_TRUE(Focus(ViewOf(0)));
    dispatcher->ProcessAllEvents();
    EXPECT_STREQ("item0", Focused());
    EXPECT_EQ(1, items[9]->streamedOut);
}

// A candidate whose view refuses is streamed out again and hidden; the
// search goes on to the next item, inside a view that is not focusable
// itself, and never takes a view at 0.03 opacity.
TEST_F(ListFocus, RefusedCandidatesAreRestoredAndTheSearchGoesOn)
{
    List(false, [](std::vector<FocusItem*>& items) {
        items[4]->focusable = false;   // nothing inside
        items[5]->opacity = 0.03f;     // too faint
        items[6]->focusable = false;   // but a focusable view inside
        items[6]->withInner = true;
    });
    ASSERT_TRUE(Focus(ViewOf(3)));
    CVUSceneView* next = list->FindNextFocusInDescendants(ViewOf(3), V::FOCUS_RIGHT);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("inner6", NameOf(next));
    for (int i : {4, 5})
    {
        ASSERT_NE(nullptr, ViewOf(i)) << i;
        EXPECT_FALSE(ViewOf(i)->IsVisible()) << i;
        EXPECT_FALSE(items[i]->IsStreamedIn()) << i;
        EXPECT_EQ(1, items[i]->built) << i << ": each item tried once";
    }
    EXPECT_TRUE(ViewOf(6)->IsVisible());
    EXPECT_EQ(nullptr, ViewOf(7)) << "the search stopped at the first answer";
}

// In a horizontal carousel, right on the last item reaches the first one
// through the candidates placed after the wrap, and the reveal scrolls
// forward.
TEST_F(ListFocus, CarouselRightOnTheLastItemReachesTheFirstForward)
{
    List(true);
    ASSERT_TRUE(list->ShouldActAsCarousel());
    list->ScrollToItem(items[9], CVUListView::SCROLL_HINT_END, 0, CVUListView::SCROLL_DIRECTION_ANY, nullptr);
    manager->Update(true);
    ASSERT_NE(nullptr, ViewOf(9));
    ASSERT_TRUE(Focus(ViewOf(9)));
    const float before = RootX();
    CVUSceneView* next = list->FindNextFocusInDescendants(ViewOf(9), V::FOCUS_RIGHT);
    ASSERT_EQ(ViewOf(0), next);
    EXPECT_EQ(CVUListView::SCROLL_DIRECTION_FORWARD, list->GetFocusItemLocation());
    ASSERT_TRUE(next->RequestFocus(V::FOCUS_RIGHT, CVUAABB()));
    dispatcher->ProcessAllEvents();
    Step(300);
    Step(16);
    EXPECT_LT(RootX(), before) << "the content moved forward (to the left)";
    EXPECT_NEAR(before - 100.0f, RootX(), 1e-2f);
}
}  // namespace

namespace
{
// Eight focusable 100 x 100 views side by side in a 400 x 100 scrolling view
// at (100, 100): focus moves among them by geometry, also onto those clipped
// away, and a newly focused one is scrolled into sight over 100 ms.
class ScrollingViewFocus : public ListFocus
{
protected:
    CVUScrollingView* Scroller()
    {
        env->WriteLayout("Scroller", viewtest::Composition("Scroller", 400, 100, 1000));
        CVUSharedPtr<CVUAssetViewTemplate> scrollerAsset =
            CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env->LayoutPath("Scroller").c_str()));
        EXPECT_TRUE(scrollerAsset->Load());
        scroller = new CVUScrollingView();
        EXPECT_TRUE(scroller->BuildFromTemplate(manager, scrollerAsset));
        scroller->SetName("Scroller");
        scroller->SetPosition(100.0f, 100.0f, 0.0f);
        scene->AddChild(scroller);
        EXPECT_TRUE(scroller->Init());
        // Plain views added once the scrolling view is initialised; the
        // scrolled region follows them at the next update.
        for (int i = 0; i < 8; ++i)
        {
            View(("cell" + std::to_string(i)).c_str(), 100.0f * i, 0.0f, 100.0f, 100.0f, true, scroller);
        }
        manager->Update(true);
        EXPECT_FLOAT_EQ(800.0f, scroller->GetScrollableRegion().GetWidth());
        return scroller;
    }
    ~ScrollingViewFocus() override
    {
        manager->ClearFocus();
        scene->RemoveChild(scroller);
        delete scroller;
    }

    CVUScrollingView* scroller = nullptr;
};

TEST_F(ScrollingViewFocus, ANewlyFocusedChildIsScrolledIntoSight)
{
    Scroller();
    EXPECT_TRUE(scroller->HandlesFocusInDescendants());
    // From outside: the first view in the direction inside the view's region.
    ASSERT_TRUE(scroller->RequestFocus(V::FOCUS_RIGHT, CVUAABB()));
    dispatcher->ProcessAllEvents();
    EXPECT_STREQ("cell0", Focused());

    CVUSceneView* cell3 = static_cast<CVUSceneView*>(scroller->GetNode(CVUString("cell3")));
    ASSERT_TRUE(Focus(cell3));
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(scroller->GetNode(CVUString("cell4")),
              scroller->FindNextFocusInDescendants(cell3, V::FOCUS_RIGHT));
    Key(VU_KEY_RIGHT_ARROW);
    dispatcher->ProcessAllEvents();
    EXPECT_STREQ("cell4", Focused());
    Step(50);
    Step(50);
    Step(16);
    // The cell's right edge (500) comes to the view's right edge (400): a
    // quarter of the 400 units the content is longer than the view.
    EXPECT_NEAR(0.25f, scroller->GetHorizontalPosition(), 1e-4f);
    EXPECT_NEAR(0.0f, scroller->GetVerticalPosition(), 1e-6f);
}
}  // namespace
