// Calls that an application makes from inside the signals and listener
// reports of the drawer, the scrolling view, the list view and the scroll bar,
// driven by the frame clock and pointer events: each call takes effect, what
// the interrupted call still had to do is dropped, and nothing of a deleted
// view is touched afterwards.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "ListViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuTrackpadEvent.h"
#include "graphics/VuTextEngine.h"
#include "renderer/VuMesh.h"
#include "support/VuTestFonts.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "view/VuDrawerView.h"
#include "view/VuScrollBarView.h"
#include "view/VuScrollingTextView.h"
#include "view/VuScrollingView.h"

using namespace viewtest;

namespace
{
typedef std::vector<std::string> Events;

// A call made once from the first emission of one signal or report.
struct SlotRow
{
    const char* view;
    const char* scenario;
    const char* signal;
    const char* call;
    // The events from the call on, repeats of one event counted once.
    Events after;
    // "deleted", or the view's state at the end.
    const char* state;
};

std::ostream& operator<<(std::ostream& out, const SlotRow& row)
{
    return VuPrintSlotRow(out, {row.view, row.scenario}, row.call, row.signal);
}

const char* DrawerStateName(CVUDrawerView::DrawerState state)
{
    switch (state)
    {
    case CVUDrawerView::CLOSED:
        return "CLOSED";
    case CVUDrawerView::OPEN:
        return "OPEN";
    case CVUDrawerView::OPENING:
        return "OPENING";
    case CVUDrawerView::CLOSING:
        return "CLOSING";
    default:
        return "HIDDEN";
    }
}

// One page per item.
class PagedLayout : public listtest::CellLayout
{
public:
    explicit PagedLayout(CVUListView* list) : CellLayout(list, 100, 100) {}
    VU_INT32 GetItemPage(VU_INT32 index) const override
    {
        return index >= 0 && index < static_cast<VU_INT32>(m_pListView->GetListItemCount()) ? index : -1;
    }
};

class ScrollSlotCalls : public listtest::ListFixture,
                        public testing::WithParamInterface<SlotRow>,
                        public CVUSignalHandler
{
protected:
    // The scroll bar's listeners, each named in the events.
    class BarListener : public CVUScrollBarView::Listener
    {
    public:
        BarListener(ScrollSlotCalls* test, const char* name) : m_pTest(test), m_Name(name) {}
        void OnPositionChanged(CVUScrollBarView*, float) override { m_pTest->Reached(m_Name + " OnPositionChanged"); }
        void OnDragStarted(CVUScrollBarView*) override { m_pTest->Reached(m_Name + " OnDragStarted"); }
        void OnDragEnded(CVUScrollBarView*) override { m_pTest->Reached(m_Name + " OnDragEnded"); }

    private:
        ScrollSlotCalls* m_pTest;
        std::string m_Name;
    };

    // An application's item whose hooks report to the test, named in the
    // events; only the row's own hook is reported.
    class FollowingItem : public CVUListItem
    {
    public:
        explicit FollowingItem(ScrollSlotCalls* test) : m_pTest(test) {}
        void OnScrolled(const glm::vec3& move, float offset) override
        {
            CVUListItem::OnScrolled(move, offset);
            Hook("Item OnScrolled");
        }
        void OnStreamIn() override { Hook("Item OnStreamIn"); }
        void OnStreamOut() override { Hook("Item OnStreamOut"); }
        void OnVisibleIn() override { Hook("Item OnVisibleIn"); }
        void OnVisibleOut() override { Hook("Item OnVisibleOut"); }
        void OnLoadIn() override { Hook("Item OnLoadIn"); }
        void OnLoadOut() override { Hook("Item OnLoadOut"); }
        void Highlight(bool highlight) override
        {
            CVUListItem::Highlight(highlight);
            Hook(highlight ? "Item Highlight(true)" : "Item Highlight(false)");
        }

    private:
        void Hook(const char* name)
        {
            if (name != std::string(m_pTest->GetParam().signal)) return;
            m_pTest->hooked = this;
            m_pTest->Reached(name);
        }
        ScrollSlotCalls* m_pTest;
    };

    // The list's scroll and overpull reports.
    class ListListener : public CVUListView::ScrollListener, public CVUListView::OutOfRangeListener
    {
    public:
        explicit ListListener(ScrollSlotCalls* test) : m_pTest(test) {}
        void OnScrollStarted(CVUListView*) override { m_pTest->Reached("OnScrollStarted"); }
        void OnScrollEnded(CVUListView*) override { m_pTest->Reached("OnScrollEnded"); }
        void OnOutOfRangeAtStartSnapBack(CVUListView*, float) override
        {
            m_pTest->Reached("OnOutOfRangeAtStartSnapBack");
        }
        void OnOutOfRangeAtEndSnapBack(CVUListView*, float) override { m_pTest->Reached("OnOutOfRangeAtEndSnapBack"); }

    private:
        ScrollSlotCalls* m_pTest;
    };

    // An application's listener of the scrolling view's horizontal overpull.
    class OverpullListener : public CVUScrollController::OutOfRangeListener
    {
    public:
        explicit OverpullListener(ScrollSlotCalls* test) : m_pTest(test) {}
        void OnOutOfRangeAtEndSnapBack(CVUScrollController*, float) override
        {
            m_pTest->Reached("Horizontal OnOutOfRangeAtEndSnapBack");
        }

    private:
        ScrollSlotCalls* m_pTest;
    };

    void DrawerState(CVUDrawerView::DrawerState state)
    {
        Reached(std::string("DrawerStateChanged(") + DrawerStateName(state) + ")");
    }
    void DrawerOpened() { Reached("DrawerOpened"); }
    void DrawerClosed() { Reached("DrawerClosed"); }
    void DrawerDragged(float) { Reached("DrawerDragged"); }
    void HorizontalPosition(float) { Reached("HorizontalPositionChanged"); }
    void VerticalPosition(float) { Reached("VerticalPositionChanged"); }
    void Pressed() { Reached("Pressed"); }
    void HorizontalOverflow(bool) { Reached("HorizontalOverflowChanged"); }
    void Page(VU_INT32 page, VU_INT32) { Reached("PageChanged(" + std::to_string(page) + ")"); }
    void Highlighted(CVUListItem* item) { Reached("ItemHighlighted(" + std::to_string(item->GetIndexInList()) + ")"); }
    void ContentSize(float size) { Reached("ContentSizeChanged(" + std::to_string(static_cast<int>(size)) + ")"); }
    void DragStarted() { Reached("DragStarted"); }
    void DragEnded() { Reached("DragEnded"); }
    void BarPosition(float) { Reached("PositionChanged"); }

    void Reached(const std::string& signal)
    {
        if (events.empty() || events.back() != signal) events.push_back(signal);
        if (!armed || fired || signal != GetParam().signal) return;
        fired = true;
        const std::string call = GetParam().call;
        events.push_back("=> " + call);
        if (call == "delete")
        {
            delete drawer;
            delete scroller;
            delete list;
            delete bar;
            drawer = nullptr;
            scroller = nullptr;
            list = nullptr;
            text = nullptr;
            bar = nullptr;
        }
        else if (call == "SetText(z)")
            text->SetText(CVUString("z"));
        else if (call == "Close")
            drawer->Close();
        else if (call == "ScrollToVerticalPosition(0.5, 500)")
            scroller->ScrollToVerticalPosition(0.5f, 500, nullptr);
        else if (call == "ScrollToPosition(0, 0)")
            scroller->ScrollToPosition(glm::vec2(0.0f), 0, nullptr);
        else if (call == "ShowPage(1)")
            list->ShowPage(1, false, CVUListView::SCROLL_DIRECTION_ANY, 0);
        else if (call == "Clear")
            list->Clear(false);
        else if (call == "Remove(0)")
            list->Remove(0, false);
        else if (call == "Remove(the item)")
            list->Remove(static_cast<VU_UINT32>(hooked->GetIndexInList()), false);
        else if (call == "RemoveListener(A)")
            bar->RemoveListener(&first);
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    // ---- The views ------------------------------------------------------------
    // A 300 x 200 drawer without a parent view: it opens upwards by its height.
    void MakeDrawer()
    {
        drawer = Build<CVUDrawerView>(Template("Drawer", Composition("Drawer", 300, 200))).release();
        drawer->SetSceneManager(&manager);
        drawer->SetAnchorPoint(150.0f, 100.0f, 0.0f);
        drawer->SetPosition(400.0f, 700.0f, 0.0f);
        ASSERT_TRUE(drawer->Init());
        drawer->DrawerStateChanged.Connect(*this, &ScrollSlotCalls::DrawerState);
        drawer->DrawerOpened.Connect(*this, &ScrollSlotCalls::DrawerOpened);
        drawer->DrawerClosed.Connect(*this, &ScrollSlotCalls::DrawerClosed);
        drawer->DrawerDragged.Connect(*this, &ScrollSlotCalls::DrawerDragged);
    }
    // A pointer event at y whose ray goes through the middle of the drawer.
    void DrawerPointer(VU_EVENT_TYPE type, int y)
    {
        CVUActionEvent event(type);
        event.SetY(y);
        drawer->Update(false);
        const glm::vec3 centre = drawer->GetMesh()->GetAxisAlignedBoundingBox().GetCentroid();
        const glm::vec3 point(drawer->GetWorldTransform() * glm::vec4(centre, 1.0f));
        event.SetRay(CVURay(point + glm::vec3(0.0f, 0.0f, 1000.0f), point));
        event.SetPhase(VU_EVENT_PHASE_BUBBLE);
        drawer->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    // A 400 x 300 scrolling view over 1000 x 1000 units of content.
    void MakeScroller()
    {
        scroller = Build<CVUScrollingView>(Template("Scroller", Composition("Scroller", 400, 300, 1000))).release();
        scroller->SetSceneManager(&manager);
        scroller->SetName(CVUString("Scroller"));
        content = AddNode(scroller, "Content");
        content->SetSize(glm::vec3(1000.0f, 1000.0f, 0.0f), false);
        ASSERT_TRUE(scroller->Init());
        scroller->HorizontalPositionChanged.Connect(*this, &ScrollSlotCalls::HorizontalPosition);
        scroller->VerticalPositionChanged.Connect(*this, &ScrollSlotCalls::VerticalPosition);
        scroller->Pressed.Connect(*this, &ScrollSlotCalls::Pressed);
        scroller->HorizontalOverflowChanged.Connect(*this, &ScrollSlotCalls::HorizontalOverflow);
        scroller->GetHorizontalController()->SetOutOfRangeListener(&overpullListener);
    }
    void ScrollerPointer(VU_EVENT_TYPE type, float x, float y)
    {
        CVUActionEvent event(type);
        event.SetPointerId(0);
        event.SetLocalPosition(glm::vec3(x, y, 0.0f));
        event.SetTimestamp(time += 16);
        scroller->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    // A vertical list 100 x 300 of ten items 100 high, one page each.
    void MakeList()
    {
        list = MakeList(100, 300).release();
        ASSERT_TRUE(list->Init());
        list->SetListLayout(new PagedLayout(list));
        CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
        const bool following = std::string(GetParam().signal).rfind("Item ", 0) == 0;
        for (int i = 0; i < 10; ++i)
        {
            CVUListItem* item = following ? new FollowingItem(this) : Item(asset);
            item->SetListItemTemplate(asset);
            list->Add(item, false);
        }
        list->SetPageSize(100, false, false);
        list->PageChanged.Connect(*this, &ScrollSlotCalls::Page);
        list->ItemHighlighted.Connect(*this, &ScrollSlotCalls::Highlighted);
        list->ContentSizeChanged.Connect(*this, &ScrollSlotCalls::ContentSize);
        list->SetScrollListener(&listListener);
    }
    using ListFixture::MakeList;
    // A 300 x 200 scrolling text view whose lines come from a 300 x 20
    // template with a DejaVuSans 12 text layer; it is the list.
    void MakeTextView()
    {
        CVUFramework::GetInstance()->GetTextEngine()->AddFont(FontPath("DejaVuSans.ttf").c_str(), "DejaVuSans");
        aefilter::AELayout line = Composition("Line", 300, 20);
        viewtest::MakeText(AddPlacedLayer(&line, "Placeholder-Text", 2, 0, 10, 14), "DejaVuSans", "x");
        env.WriteLayout("Line", line);
        // A box text of the same size that wraps.
        aefilter::AELayout wrap = Composition("WrapLine", 300, 20);
        aefilter::AETextInfo* info =
            viewtest::MakeText(AddPlacedLayer(&wrap, "Placeholder-Text", 2, 0, 0, 0), "DejaVuSans", "");
        info->set_ispointtext(false);
        info->set_multiline(true);
        info->set_boundswidth(300);
        info->set_boundsheight(20);
        env.WriteLayout("WrapLine", wrap);
        env.Publish();
        // The trackpad reaches a view with a "FocusIn" marker.
        aefilter::AETimeline timeline;
        AddFloatTrack(&timeline, aefilter::OPACITY, 9, "Glow", {{0, 0}, {1, 1}});
        AddMarker(&timeline, "FocusIn", 0, 1, 21);
        text = Build<CVUScrollingTextView>(Template("Console", Composition("Console", 300, 200), &timeline)).release();
        list = text;
        AddNode(text, "ListRoot");
        ASSERT_TRUE(text->Init());
        const bool wraps = std::string(GetParam().scenario) == "narrower";
        ASSERT_TRUE(text->SetListItemTemplateName(CVUString(wraps ? "WrapLine" : "Line")));
        text->ContentSizeChanged.Connect(*this, &ScrollSlotCalls::ContentSize);
        text->SetScrollListener(&listListener);
    }

    // A trackpad event at (0, y): upwards travel scrolls the text forward.
    void Trackpad(VU_EVENT_TYPE type, float y)
    {
        CVUTrackpadEvent event(type);
        event.SetPosition(glm::vec2(0.0f, y));
        event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        event.SetTimestamp(time += 16);
        text->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    void ListPointer(VU_EVENT_TYPE type, int y)
    {
        CVUActionEvent event(type);
        event.SetY(y);
        event.SetTimestamp(time += 16);
        event.SetPhase(VU_EVENT_PHASE_BUBBLE);
        list->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    // A 200 x 20 bar whose "ScrollStart" moves the thumb along it, with two
    // listeners.
    void MakeBar()
    {
        aefilter::AETimeline timeline;
        AddFloatTrack(&timeline, aefilter::SEP_POSITION_X, 5, "Thumb", {{0, 0}, {1, 200.0f}});
        AddMarker(&timeline, "ScrollStart", 0, 1, 28);
        bar = Build<CVUScrollBarView>(Template("Bar", Composition("Bar", 200, 20), &timeline)).release();
        bar->SetSceneManager(&manager);
        AddLayerNode(bar, &manager, "Thumb", 5);
        ASSERT_TRUE(bar->Init());
        bar->AddListener(&first);
        bar->AddListener(&second);
        bar->DragStarted.Connect(*this, &ScrollSlotCalls::DragStarted);
        bar->DragEnded.Connect(*this, &ScrollSlotCalls::DragEnded);
        bar->PositionChanged.Connect(*this, &ScrollSlotCalls::BarPosition);
    }
    void BarPointer(VU_EVENT_TYPE type, float x)
    {
        CVUActionEvent event(type);
        event.SetPointerId(0);
        event.SetLocalPosition(glm::vec3(x, 10.0f, 0.0f));
        bar->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    // ---- A row ----------------------------------------------------------------
    void Run(const std::string& view, const std::string& scenario)
    {
        if (view == "drawer")
            MakeDrawer();
        else if (view == "scroller")
            MakeScroller();
        else if (view == "list")
            MakeList();
        else if (view == "bar")
            MakeBar();
        else if (view == "text")
            MakeTextView();
        if (HasFatalFailure()) return;
        if (scenario == "new text")
            text->SetText(CVUString("a\nb\nc"));
        if (scenario == "narrower")
            text->SetText(CVUString("one two three four five six seven eight nine ten eleven twelve\nthirteen"));
        if (scenario == "animated remove")
        {
            // The frames update the list through a parent, as a scene does.
            holder = new CVUSceneNode();
            holder->AddChild(list);
        }
        if (scenario == "next page")
        {
            list->HighlightItem(4);
            list->ShowPage(4, false, CVUListView::SCROLL_DIRECTION_ANY, 0);
        }
        if (scenario.rfind("trackpad", 0) == 0)
        {
            std::string lines;
            for (int i = 0; i < 40; ++i) lines += "line\n";
            text->SetText(CVUString(lines.c_str()));
        }
        if (scenario == "carousel add")
            list->SetType(CVUListView::TYPE_VERTICAL, true);
        if (scenario == "carousel shortened while moving back")
        {
            // Five items, just long enough to wrap, moving back past the
            // start towards the last page.
            list->SetType(CVUListView::TYPE_VERTICAL, true);
            for (int i = 0; i < 5; ++i) list->Remove(0, false);
            list->SetOutOfRangeListener(&listListener);
            list->ShowPage(4, true, CVUListView::SCROLL_DIRECTION_BACKWARD, 500);
            Frame(50);
            Frame(50);
        }
        if (scenario == "last removed at the end")
        {
            list->ShowPage(9, false, CVUListView::SCROLL_DIRECTION_ANY, 0);
            list->SetOutOfRangeListener(&listListener);
        }
        if (scenario == "larger" || scenario == "content shrinks at the end")
            scroller->ScrollToPosition(glm::vec2(1.0f), 0, nullptr);
        if (scenario == "page on a page")
        {
            list->ShowPage(5, true, CVUListView::SCROLL_DIRECTION_ANY, 500);
            Frame(50);
        }
        armed = true;
        if (scenario == "open")
            drawer->Open();
        else if (scenario == "drag")
        {
            // Past the slop, then along.
            const int ys[] = {300, 290, 270, 250};
            DrawerPointer(VU_ACTION_DOWN, ys[0]);
            for (int i = 1; i < 4 && drawer != nullptr; ++i) DrawerPointer(VU_ACTION_MOVE, ys[i]);
        }
        else if (scenario == "animated scroll")
            scroller->ScrollToVerticalPosition(1.0f, 500, nullptr);
        else if (scenario == "linear scroll")
            scroller->ScrollToVerticalPosition(1.0f, 500, &CVUTimeInterpolators::Linear);
        else if (scenario == "scroll to the end")
            scroller->ScrollToPosition(glm::vec2(1.0f), 0, nullptr);
        else if (scenario == "diagonal drag")
        {
            ScrollerPointer(VU_ACTION_DOWN, 300.0f, 250.0f);
            for (int i = 1; i <= 5 && scroller != nullptr; ++i)
                ScrollerPointer(VU_ACTION_MOVE, 300.0f - 20.0f * i, 250.0f - 20.0f * i);
            if (scroller != nullptr) ScrollerPointer(VU_ACTION_UP, 200.0f, 150.0f);
        }
        else if (scenario == "larger")
            scroller->SetSize(glm::vec3(600.0f, 500.0f, 0.0f), true);
        else if (scenario == "larger than the content")
            scroller->SetSize(glm::vec3(1200.0f, 1100.0f, 0.0f), true);
        else if (scenario == "content grows")
        {
            content->SetSize(glm::vec3(1200.0f, 1200.0f, 0.0f), false);
            scroller->BoundingBoxesUpdated();
        }
        else if (scenario == "content shrinks at the end")
        {
            content->SetSize(glm::vec3(200.0f, 200.0f, 0.0f), false);
            scroller->BoundingBoxesUpdated();
        }
        else if (scenario == "reveal the corner")
        {
            // A child at the far corner of the content: both axes move.
            CVUSceneNode* corner = AddNode(scroller, "Corner");
            corner->SetSize(glm::vec3(100.0f, 100.0f, 0.0f), false);
            corner->SetPosition(800.0f, 800.0f, 0.0f);
            scroller->RevealItem(corner, 0, nullptr);
        }
        else if (scenario == "animated page")
            list->ShowPage(5, true, CVUListView::SCROLL_DIRECTION_ANY, 500);
        else if (scenario == "next page")
            list->ShowNextPage(false);
        else if (scenario == "page on a page")
            list->ShowPage(2, true, CVUListView::SCROLL_DIRECTION_ANY, 500);
        else if (scenario == "last removed at the end")
            list->Remove(9, false);
        else if (scenario == "carousel shortened while moving back")
            list->Remove(0, false);
        else if (scenario == "highlight")
            list->HighlightItem(2);
        else if (scenario == "focus")
            list->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
        else if (scenario == "add" || scenario == "carousel add")
            list->Add(Item(ItemTemplate(100, 100)), false);
        else if (scenario == "animated remove")
            list->Remove(0, true);
        else if (scenario == "page drag")
        {
            // The first move past the threshold crosses a page.
            ListPointer(VU_ACTION_DOWN, 200);
            if (list != nullptr) ListPointer(VU_ACTION_MOVE, 140);
            if (list != nullptr) ListPointer(VU_ACTION_UP, 140);
        }
        else if (scenario == "new text")
            text->SetText(CVUString("d"));
        else if (scenario == "narrower")
            text->SetSize(glm::vec3(100.0f, 200.0f, 0.0f), true);
        else if (scenario == "trackpad tap")
        {
            Trackpad(VU_TRACKPAD_DOWN, 0.0f);
            if (text != nullptr) Trackpad(VU_TRACKPAD_UP, 0.0f);
        }
        else if (scenario == "trackpad pull at the top")
        {
            // Downwards at the top: the gesture ends and the event is left.
            Trackpad(VU_TRACKPAD_DOWN, 0.0f);
            if (text != nullptr) Trackpad(VU_TRACKPAD_MOVE, -0.5f);
        }
        else if (scenario == "press and release")
        {
            BarPointer(VU_ACTION_DOWN, 100.0f);
            if (bar != nullptr) BarPointer(VU_ACTION_UP, 100.0f);
        }
        else
            ADD_FAILURE() << "unknown scenario " << scenario;
        for (int i = 0; i < 30; ++i)
        {
            Frame(50);
            if (holder != nullptr) holder->Update(false);
        }
        Pump();
    }

    std::string State() const
    {
        char state[64] = "deleted";
        if (drawer != nullptr)
            std::snprintf(state, sizeof(state), "%s at %g", DrawerStateName(drawer->GetDrawerState()),
                          drawer->GetPosition().y);
        else if (scroller != nullptr)
            std::snprintf(state, sizeof(state), "at %g, %g", scroller->GetHorizontalPosition(),
                          scroller->GetVerticalPosition());
        else if (text != nullptr)
            std::snprintf(state, sizeof(state), "%u lines of %s", text->GetListItemCount(),
                          text->GetText().GetData());
        else if (list != nullptr)
            std::snprintf(state, sizeof(state), "%u items, page %d", list->GetListItemCount(), list->GetCurPage());
        else if (bar != nullptr)
            std::snprintf(state, sizeof(state), "thumb at %g", bar->GetThumbPosition());
        return state;
    }

    CVUDrawerView* drawer = nullptr;
    CVUScrollingView* scroller = nullptr;
    CVUSceneNode* content = nullptr;
    CVUListView* list = nullptr;
    CVUScrollingTextView* text = nullptr;
    CVUScrollBarView* bar = nullptr;
    CVUSceneNode* holder = nullptr;
    // The item whose hook made the call.
    CVUListItem* hooked = nullptr;
    ListListener listListener{this};
    OverpullListener overpullListener{this};
    BarListener first{this, "A"};
    BarListener second{this, "B"};
    Events events;
    VU_UINT64 time = 1000;
    bool armed = false;
    bool fired = false;
};

TEST_P(ScrollSlotCalls, TakeEffectAndDropWhatWasLeftForTheOldState)
{
    VuRunInOwnProcess([this] {
        Run(GetParam().view, GetParam().scenario);
        ASSERT_TRUE(fired);
        EXPECT_EQ(GetParam().after, VuEventsAfterCall(events));
        EXPECT_EQ(std::string(GetParam().state), State());
        delete drawer;
        delete scroller;
        delete list;
        delete bar;
        delete holder;
    });
}

// Each of these went wrong before: the deleted view touched (AddressSanitizer:
// heap-use-after-free), or signals and a state of the interrupted call after
// the slot's own.
const SlotRow kInterrupting[] = {
    {"drawer", "open", "DrawerStateChanged(OPEN)", "delete", {"=> delete"}, "deleted"},
    {"drawer", "drag", "DrawerDragged", "delete", {"=> delete"}, "deleted"},
    // Sent back as it arrives: no DrawerOpened after the close.
    {"drawer",
     "open",
     "DrawerStateChanged(OPEN)",
     "Close",
     {"=> Close", "DrawerStateChanged(CLOSING)", "DrawerStateChanged(CLOSED)", "DrawerClosed"},
     "CLOSED at 700"},
    {"scroller", "animated scroll", "VerticalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "diagonal drag", "HorizontalPositionChanged", "delete", {"=> delete"}, "deleted"},
    // Deleted as a change of size, or of the content, moves or reports the
    // first axis: the other one is not touched.
    {"scroller", "larger", "HorizontalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "larger", "VerticalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "larger than the content", "HorizontalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "larger than the content", "VerticalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "content grows", "HorizontalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "content shrinks at the end", "HorizontalOverflowChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller", "content shrinks at the end", "Horizontal OnOutOfRangeAtEndSnapBack", "delete", {"=> delete"},
     "deleted"},
    // Deleted, or sent elsewhere, as a reveal moves the first axis: the
    // second one is left alone.
    {"scroller", "reveal the corner", "HorizontalPositionChanged", "delete", {"=> delete"}, "deleted"},
    {"scroller",
     "reveal the corner",
     "HorizontalPositionChanged",
     "ScrollToPosition(0, 0)",
     {"=> ScrollToPosition(0, 0)", "HorizontalPositionChanged", "VerticalPositionChanged"},
     "at 0, 0"},
    // Sent elsewhere from the first step of a scroll: it ends where the slot
    // asked.
    {"scroller",
     "linear scroll",
     "VerticalPositionChanged",
     "ScrollToVerticalPosition(0.5, 500)",
     {"=> ScrollToVerticalPosition(0.5, 500)", "VerticalPositionChanged"},
     "at 0, 0.5"},
    {"scroller",
     "scroll to the end",
     "HorizontalPositionChanged",
     "ScrollToPosition(0, 0)",
     {"=> ScrollToPosition(0, 0)", "HorizontalPositionChanged", "VerticalPositionChanged"},
     "at 0, 0"},
    {"list", "animated page", "PageChanged(2)", "delete", {"=> delete"}, "deleted"},
    {"list", "page drag", "PageChanged(2)", "delete", {"=> delete"}, "deleted"},
    {"list", "add", "ContentSizeChanged(1100)", "delete", {"=> delete"}, "deleted"},
    // Deleted as an animated page ends the scroll under way.
    {"list", "page on a page", "OnScrollEnded", "delete", {"=> delete"}, "deleted"},
    // Deleted as a carousel's new length wraps its items.
    {"list", "carousel add", "Item OnScrolled", "delete", {"=> delete"}, "deleted"},
    // Deleted as a carousel too short to wrap any more snaps back from past
    // its start, under way.
    {"list", "carousel shortened while moving back", "OnOutOfRangeAtStartSnapBack", "delete", {"=> delete"},
     "deleted"},
    // Deleted as the shorter list snaps back within its new end.
    {"list", "last removed at the end", "OnOutOfRangeAtEndSnapBack", "delete", {"=> delete"}, "deleted"},
    // An item's own follow of the scroll that deletes or empties the list.
    {"list", "animated page", "Item OnScrolled", "delete", {"=> delete"}, "deleted"},
    {"list", "animated page", "Item OnScrolled", "Clear", {"=> Clear", "ContentSizeChanged(0)"}, "0 items, page 1"},
    // An item's own hook that deletes, empties or shortens the list.
    {"list", "animated page", "Item OnStreamIn", "delete", {"=> delete"}, "deleted"},
    {"list", "animated page", "Item OnStreamIn", "Clear", {"=> Clear", "ContentSizeChanged(0)"}, "0 items, page 1"},
    {"list", "animated page", "Item OnVisibleIn", "delete", {"=> delete"}, "deleted"},
    {"list", "animated page", "Item OnVisibleIn", "Clear", {"=> Clear", "ContentSizeChanged(0)"}, "0 items, page 1"},
    {"list", "focus", "Item OnStreamIn", "delete", {"=> delete"}, "deleted"},
    {"list", "focus", "Item OnStreamIn", "Clear", {"=> Clear", "ContentSizeChanged(0)"}, "0 items, page 1"},
    {"list", "focus", "Item OnStreamIn", "Remove(the item)", {"=> Remove(the item)", "ContentSizeChanged(900)"},
     "9 items, page 1"},
    // The items the deletion streams out still report it.
    {"list", "focus", "Item OnStreamOut", "delete", {"=> delete", "Item OnStreamOut"}, "deleted"},
    {"list", "highlight", "Item Highlight(false)", "delete", {"=> delete"}, "deleted"},
    // An item that the frame's update of the list shows, as the others move
    // up after a removal.
    {"list", "animated remove", "Item OnVisibleIn", "delete", {"=> delete"}, "deleted"},
    {"list", "highlight", "Item Highlight(false)", "Clear", {"=> Clear", "ContentSizeChanged(0)"}, "0 items, page 1"},
    {"list", "highlight", "Item Highlight(true)", "delete", {"=> delete"}, "deleted"},
    {"list", "highlight", "Item Highlight(false)", "Remove(0)", {"=> Remove(0)", "ContentSizeChanged(900)", "Item Highlight(false)", "ItemHighlighted(2)"},
     "9 items, page 1"},
    // Another page from the highlight of the next one: that page stays.
    {"list", "next page", "ItemHighlighted(5)", "ShowPage(1)", {"=> ShowPage(1)", "PageChanged(1)"},
     "10 items, page 1"},
    // Deleted, or given other text, as the old lines go.
    {"text", "new text", "ContentSizeChanged(0)", "delete", {"=> delete"}, "deleted"},
    {"text", "new text", "ContentSizeChanged(0)", "SetText(z)", {"=> SetText(z)", "ContentSizeChanged(14)"},
     "1 lines of z"},
    // Deleted, or given other text, as a new line measures itself while the
    // lines are placed.
    {"text", "new text", "ContentSizeChanged(14)", "delete", {"=> delete"}, "deleted"},
    {"text", "narrower", "ContentSizeChanged(71)", "delete", {"=> delete"}, "deleted"},
    {"text", "new text", "ContentSizeChanged(14)", "SetText(z)",
     {"=> SetText(z)", "ContentSizeChanged(0)", "ContentSizeChanged(14)"}, "1 lines of z"},
    // Deleted as a trackpad gesture starts or ends.
    {"text", "trackpad tap", "OnScrollStarted", "delete", {"=> delete"}, "deleted"},
    {"text", "trackpad tap", "OnScrollEnded", "delete", {"=> delete"}, "deleted"},
    {"text", "trackpad pull at the top", "OnScrollEnded", "delete", {"=> delete"}, "deleted"},
    // A listener that leaves as the drag starts: the next one is still told.
    {"bar",
     "press and release",
     "A OnDragStarted",
     "RemoveListener(A)",
     {"=> RemoveListener(A)", "B OnDragStarted", "DragStarted", "B OnPositionChanged", "PositionChanged",
      "B OnDragEnded", "DragEnded"},
     "thumb at 0.5"},
};
INSTANTIATE_TEST_SUITE_P(Interrupting, ScrollSlotCalls, testing::ValuesIn(kInterrupting));

// These held before and keep holding.
const SlotRow kHolding[] = {
    {"drawer", "open", "DrawerOpened", "Close", {"=> Close", "DrawerStateChanged(CLOSING)",
                                                 "DrawerStateChanged(CLOSED)", "DrawerClosed"},
     "CLOSED at 700"},
    {"scroller", "diagonal drag", "Pressed", "delete", {"=> delete"}, "deleted"},
    {"list", "highlight", "ItemHighlighted(2)", "Clear", {"=> Clear", "ContentSizeChanged(0)"}, "0 items, page 1"},
    {"list", "highlight", "ItemHighlighted(2)", "Remove(0)", {"=> Remove(0)", "ContentSizeChanged(900)"},
     "9 items, page 1"},
    // The deletion itself streams the items out and hides them.
    {"list", "animated page", "Item OnStreamOut", "delete", {"=> delete", "Item OnStreamOut"}, "deleted"},
    {"list", "animated page", "Item OnVisibleOut", "delete", {"=> delete", "Item OnVisibleOut"}, "deleted"},
    {"list", "animated page", "Item OnLoadIn", "delete", {"=> delete"}, "deleted"},
    {"bar", "press and release", "DragStarted", "delete", {"=> delete"}, "deleted"},
};
INSTANTIATE_TEST_SUITE_P(Holding, ScrollSlotCalls, testing::ValuesIn(kHolding));
}  // namespace
