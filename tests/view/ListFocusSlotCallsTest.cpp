// Calls that an application makes from a list item's stream hooks while a
// move of the focus streams the item in (or out again, when it cannot take the
// focus): deleting the list, emptying it, removing the item or another one.
// The search stops when the list is gone or its items change, the focus moves
// only where the state that remains allows, and nothing deleted is touched.
// A horizontal list of ten 100 x 100 items, 400 wide at (100, 100) of the
// focus test scene, whose items stream in only while they are visible; the
// focus starts on the last visible item, 3, and moves on to item 4. Each row
// runs in a process of its own.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../scenetree/FocusTestScene.h"
#include "ListViewTestSupport.h"
#include "event/VuKeyEvent.h"
#include "import/VuViewTemplateFactory.h"
#include "support/VuTestOwnProcess.h"
#include "view/VuListItem.h"
#include "view/VuListView.h"

namespace listfocusslots
{
struct FocusRow
{
    // "right", "right, carousel" or "tab".
    const char* move;
    // "Item OnStreamIn", or "Item OnStreamOut" of an item 4 that cannot take
    // the focus.
    const char* hook;
    const char* call;
    // The view with the focus at the end, or "null".
    const char* focused;
    // "deleted", or the list's item count.
    const char* state;
};

std::ostream& operator<<(std::ostream& out, const FocusRow& row)
{
    return out << row.move << ": " << row.call << " from " << row.hook;
}

class ListFocusSlotCalls : public FocusTestScene, public testing::WithParamInterface<FocusRow>
{
protected:
    // An item whose view is a plain 100 x 100 view made in code; it streams
    // only while visible. Item 4 makes the row's call from the row's hook.
    class Item : public CVUListItem
    {
    public:
        Item(ListFocusSlotCalls* test, int index) : m_pTest(test), m_index(index) {}

        float GetWidth() const override { return 100.0f; }
        float GetHeight() const override { return 100.0f; }
        void IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed, bool& loaded) const override
        {
            CVUListItem::IsInRange(centre, rangeWidth, visible, streamed, loaded);
            streamed = visible;
        }
        void OnStreamIn() override { Hook("Item OnStreamIn"); }
        void OnStreamOut() override { Hook("Item OnStreamOut"); }
        CVUSceneView* CreateView(CVUSceneManager* manager) override
        {
            CVUSceneView* view = new CVUSceneView();
            view->SetName(CVUString(("item" + std::to_string(m_index)).c_str()));
            view->SetSceneManager(manager);
            view->SetSize(glm::vec3(100.0f, 100.0f, 0.0f), false);
            view->SetFocusable(m_index != 4 || std::string(m_pTest->GetParam().hook) != "Item OnStreamOut");
            return view;
        }

    private:
        void Hook(const char* hook)
        {
            if (m_index == 4 && hook == std::string(m_pTest->GetParam().hook)) m_pTest->Call();
        }
        ListFocusSlotCalls* m_pTest;
        int m_index;
    };

    // The engine that loads the list's template starts after the scene.
    ListFocusSlotCalls() : env(new viewtest::ViewEngine(800, 600)) {}

    void Call()
    {
        if (!armed || called) return;
        called = true;
        const std::string call = GetParam().call;
        if (call == "delete")
        {
            delete list;
            list = nullptr;
        }
        else if (call == "Clear")
            list->Clear(false);
        else if (call == "Remove(4)")
            list->Remove(4, false);
        else if (call == "Remove(0)")
            list->Remove(0, false);
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    void MakeList(bool carousel)
    {
        env->WriteLayout("List", viewtest::Composition("List", 400, 100));
        asset = CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env->LayoutPath("List").c_str()));
        ASSERT_TRUE(asset->Load());
        CVUSceneNode* root = nullptr;
        list = listtest::AddCellList(manager, scene, asset, carousel, &root);
        for (int i = 0; i < 10; ++i) list->Add(new Item(this, i), false);
        manager->Update(true);
    }

    void Key(VU_KEY_CODE code)
    {
        CVUKeyEvent* event = new CVUKeyEvent(VU_KEY_DOWN);
        event->SetKeyCode(code);
        dispatcher->PostEvent(event, 0, false);
        dispatcher->ProcessAllEvents();
    }

    std::string State() const
    {
        return list != nullptr ? std::to_string(list->GetListItemCount()) + " items" : std::string("deleted");
    }

    std::unique_ptr<viewtest::ViewEngine> env;
    CVUSharedPtr<CVUAssetViewTemplate> asset;
    CVUListView* list = nullptr;
    bool armed = false;
    bool called = false;
};

TEST_P(ListFocusSlotCalls, TheSearchStopsAndTouchesNothingDeleted)
{
    VuRunInOwnProcess([this] {
        const std::string move = GetParam().move;
        MakeList(move == "right, carousel");
        if (HasFatalFailure()) return;
        CVUSceneView* third = list->GetListItem(3)->GetView();
        ASSERT_NE(nullptr, third);
        ASSERT_TRUE(Focus(third));
        dispatcher->ProcessAllEvents();
        armed = true;
        Key(move == "tab" ? VU_KEY_TAB : VU_KEY_RIGHT_ARROW);
        manager->Update(true);
        dispatcher->ProcessAllEvents();
        EXPECT_TRUE(called);
        EXPECT_STREQ(GetParam().focused, Focused());
        EXPECT_EQ(std::string(GetParam().state), State());
        if (HasFailure()) std::fprintf(stderr, "focus on %s, %s\n", Focused(), State().c_str());
        manager->ClearFocus();
        delete list;
        asset = CVUSharedPtr<CVUAssetViewTemplate>();
        env.reset();
    });
}

// Each of these went wrong before: the deleted list, its items or the focused
// view touched (AddressSanitizer: heap-use-after-free).
const FocusRow kInterrupting[] = {
    {"right", "Item OnStreamIn", "delete", "null", "deleted"},
    {"right", "Item OnStreamIn", "Clear", "null", "0 items"},
    {"right", "Item OnStreamIn", "Remove(4)", "item3", "9 items"},
    {"right, carousel", "Item OnStreamIn", "delete", "null", "deleted"},
    {"tab", "Item OnStreamIn", "delete", "null", "deleted"},
    {"tab", "Item OnStreamIn", "Remove(4)", "item3", "9 items"},
    {"right", "Item OnStreamOut", "delete", "null", "deleted"},
};
INSTANTIATE_TEST_SUITE_P(Interrupting, ListFocusSlotCalls, testing::ValuesIn(kInterrupting));

// These held before and keep holding: the item in hand stands in the list and
// takes the focus; the emptied list has nothing left to try.
const FocusRow kHolding[] = {
    {"right", "Item OnStreamIn", "Remove(0)", "item4", "9 items"},
    {"tab", "Item OnStreamOut", "Clear", "null", "0 items"},
};
INSTANTIATE_TEST_SUITE_P(Holding, ListFocusSlotCalls, testing::ValuesIn(kHolding));
}  // namespace listfocusslots
