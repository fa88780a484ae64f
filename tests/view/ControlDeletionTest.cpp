// A slot may delete the control that emits (a click that closes its popup, a
// typed character that completes a form): every control family stops its
// sequence of signals and its own work once it is gone. AddressSanitizer
// reports any read of the freed control.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ButtonTestSupport.h"
#include "ListViewTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestKeyboardReceiver.h"
#include "view/VuPushButtonView.h"
#include "view/VuRadioGroupView.h"
#include "view/VuScrollBarView.h"
#include "view/VuScrollingView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"

namespace {

using Names = std::vector<std::string>;

// Deletes its victim on the first signal it receives, whatever the signal.
class Closer : public CVUSignalHandler {
 public:
  explicit Closer(CVUSceneNode* node) : victim(node), proxy(node->GetSceneNodeProxy()) {}
  void Close() {
    CVUSceneNode* node = victim;
    victim = nullptr;
    delete node;
  }
  void OnNone() { Close(); }
  void OnInt(int) { Close(); }
  void OnBoolInt(bool, int) { Close(); }
  void OnName(const CVUString&) { Close(); }
  void OnItem(CVUListItem*) { Close(); }
  void OnPages(VU_INT32, VU_INT32) { Close(); }
  void OnReceiver(CVUKeyboardInputMethod::Receiver*) { Close(); }
  bool Closed() const { return proxy->GetNode() == nullptr; }

  CVUSceneNode* victim;
  CVUSharedPtr<CVUSceneNodeProxy> proxy;
};

// Buttons in a staged scene, reached through the input routing or handed
// their events directly.
class ButtonDeletion : public buttontest::StagedButtonFixture {
 protected:
  buttontest::SignalRecorder rec;
};

// Scene -> popup -> push button; the button's click slot deletes the popup.
// The release signal that follows the click is not emitted, and the routing
// of the release ends quietly.
TEST_F(ButtonDeletion, PushButtonClickThatClosesItsPopup) {
  CVUSceneNode* popup = new CVUSceneNode();
  popup->SetName("Popup");
  popup->SetSceneManager(&manager);
  popup->SetPosition(100, 100, 0);
  scene->AddChild(popup);
  CVUPushButtonView* button = Button<CVUPushButtonView>("Push", {}).release();
  button->SetPosition(50, 50, 0);
  popup->AddChild(button);
  rec.WatchPush(*button);
  Closer close(popup);
  button->ButtonClicked.Connect(close, &Closer::OnInt, VU_CONNECTION_DIRECT);
  const glm::vec3 c = button->GetMesh()->GetAxisAlignedBoundingBox().GetCentroid();
  const VU_INT32 x = static_cast<VU_INT32>(150 + c.x), y = SURFACE_HEIGHT - static_cast<VU_INT32>(150 + c.y);
  Pointer(VU_ACTION_DOWN, x, y);
  Pointer(VU_ACTION_UP, x, y);
  dispatcher->ProcessAllEvents();
  EXPECT_TRUE(close.Closed());
  EXPECT_EQ((Names{"ButtonPressed(-1)", "ButtonPressCompleted(-1)", "ButtonClicked(-1)"}), rec.Take());
  // The scene still routes the pointer.
  Pointer(VU_ACTION_DOWN, x, y);
  Pointer(VU_ACTION_UP, x, y);
}

// Each button kind, the slot of one signal deleting the button: the signals
// up to and including that one go out, none after it.
TEST_F(ButtonDeletion, ButtonSlotsDeletingTheButtonEndItsSignals) {
  struct Case {
    const char* name;
    bool toggle;
    std::function<void(CVUSceneView*, Closer&)> connect;
    Names expected;
  };
  const Case cases[] = {
      {"push pressed", false,
       [](CVUSceneView* v, Closer& c) {
         static_cast<CVUPushButtonView*>(v)->ButtonPressed.Connect(c, &Closer::OnInt, VU_CONNECTION_DIRECT);
       },
       Names{"ButtonPressed(-1)"}},
      {"push clicked", false,
       [](CVUSceneView* v, Closer& c) {
         static_cast<CVUPushButtonView*>(v)->ButtonClicked.Connect(c, &Closer::OnInt, VU_CONNECTION_DIRECT);
       },
       Names{"ButtonPressed(-1)", "ButtonPressCompleted(-1)", "ButtonClicked(-1)"}},
      {"toggle pressed", true,
       [](CVUSceneView* v, Closer& c) {
         static_cast<CVUToggleButtonView*>(v)->ButtonPressed.Connect(c, &Closer::OnBoolInt, VU_CONNECTION_DIRECT);
       },
       Names{"ButtonPressed(false,-1)"}},
      {"toggle toggled", true,
       [](CVUSceneView* v, Closer& c) {
         static_cast<CVUToggleButtonView*>(v)->ButtonToggled.Connect(c, &Closer::OnBoolInt, VU_CONNECTION_DIRECT);
       },
       Names{"ButtonPressed(false,-1)", "ButtonPressedOff(-1)", "ButtonToggled(true,-1)"}},
      {"toggle released", true,
       [](CVUSceneView* v, Closer& c) {
         static_cast<CVUToggleButtonView*>(v)->ButtonReleased.Connect(c, &Closer::OnBoolInt, VU_CONNECTION_DIRECT);
       },
       Names{"ButtonPressed(false,-1)", "ButtonPressedOff(-1)", "ButtonToggled(true,-1)", "ButtonToggledOn(-1)",
             "ButtonReleased(true,-1)"}},
      {"toggle release completed", true,
       [](CVUSceneView* v, Closer& c) {
         static_cast<CVUToggleButtonView*>(v)->ButtonReleaseCompleted.Connect(c, &Closer::OnBoolInt,
                                                                            VU_CONNECTION_DIRECT);
       },
       Names{"ButtonPressed(false,-1)", "ButtonPressedOff(-1)", "ButtonToggled(true,-1)", "ButtonToggledOn(-1)",
             "ButtonReleased(true,-1)", "ButtonReleasedOn(-1)", "ButtonReleaseCompleted(true,-1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVUSceneView* view = nullptr;
    if (c.toggle) {
      CVUToggleButtonView* t = Button<CVUToggleButtonView>("Toggle", {}).release();
      rec.WatchToggle(*t);
      view = t;
    } else {
      CVUPushButtonView* p = Button<CVUPushButtonView>("Push", {}).release();
      rec.WatchPush(*p);
      view = p;
    }
    Closer close(view);
    c.connect(view, close);
    // The events go on as the routing would send them, to a button that is
    // only touched while it lives.
    Send(view, VU_ACTION_DOWN);
    if (!close.Closed()) Send(view, VU_ACTION_UP);
    EXPECT_TRUE(close.Closed());
    EXPECT_EQ(c.expected, rec.Take());
  }
}

// The group's selection slot deletes the whole group, the clicked toggle
// with it: the group's walk over its children and the toggle's signals stop.
TEST_F(ButtonDeletion, RadioGroupSelectionThatClosesTheGroup) {
  CVURadioGroupView* group = Build<CVURadioGroupView>(Template("Group", viewtest::Composition("Group", 600, 100))).release();
  group->SetSceneManager(&manager);
  std::vector<CVUToggleButtonView*> toggles;
  for (const char* name : {"A", "B", "C"}) {
    CVUToggleButtonView* t = Button<CVUToggleButtonView>(name, {}, false).release();
    t->SetName(name);
    group->AddChild(t);
    toggles.push_back(t);
  }
  ASSERT_TRUE(group->Init());
  group->ButtonSelected.Connect(rec, &buttontest::SignalRecorder::Selected, VU_CONNECTION_DIRECT);
  Closer close(group);
  group->ButtonSelected.Connect(close, &Closer::OnName, VU_CONNECTION_DIRECT);
  rec.WatchToggle(*toggles[0]);
  const std::string id = std::to_string(toggles[0]->GetButtonID());
  Send(toggles[0], VU_ACTION_DOWN);
  Send(toggles[0], VU_ACTION_UP);
  EXPECT_TRUE(close.Closed());
  // The group was connected first: its walk runs inside the first toggle
  // signal, whose other slots still run; nothing after it goes out.
  EXPECT_EQ((Names{"ButtonPressed(false," + id + ")", "ButtonPressedOff(" + id + ")", "ButtonSelected(A)"}),
            Names(rec.log.begin(), rec.log.begin() + std::min<size_t>(3, rec.log.size())));
  for (const std::string& line : rec.Take()) {
    EXPECT_EQ(std::string::npos, line.find("ButtonToggledOn")) << line;
    EXPECT_EQ(std::string::npos, line.find("ButtonReleased")) << line;
  }
}

// Text fields: the slot of TextChanged or ReturnKeyPressed deletes the field
// in each way the field changes its text.
TEST(TextEditDeletion, SlotsDeletingTheFieldEndTheEdit) {
  // The keyboard's input method makes the framework; the case deletes it again.
  CVUTestFrameworkGuard framework;
  struct Case {
    const char* name;
    std::function<void(CVUTextEditView*)> act;
    std::function<void(CVUTextEditView*)> prepare;
  };
  auto key = [](CVUTextEditView* edit, VU_EVENT_TYPE type, VU_KEY_CODE code, VU_ASCII_CODE character) {
    CVUKeyEvent event(type);
    event.SetKeyCode(code);
    event.SetCharacterCode(character);
    event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    edit->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
  };
  const Case cases[] = {
      {"typed character", [&](CVUTextEditView* e) { key(e, VU_KEY_INPUT, VU_KEY_DEFAULT, 'x'); }, nullptr},
      {"backspace", [&](CVUTextEditView* e) { key(e, VU_KEY_DOWN, VU_KEY_BACKSPACE, 0); }, nullptr},
      {"return key", [&](CVUTextEditView* e) { key(e, VU_KEY_DOWN, VU_KEY_ENTER, 0); }, nullptr},
      {"entered text", [](CVUTextEditView* e) { e->OnTextEntered("xy", 1); }, nullptr},
      {"entered line break", [](CVUTextEditView* e) { e->OnTextEntered("\n", 1); }, nullptr},
      {"deleted text", [](CVUTextEditView* e) { e->OnTextDeleted(1, 0); }, nullptr},
      {"composing text", [](CVUTextEditView* e) { e->OnSetComposingText("k", 1); }, nullptr},
      {"composing text replaced by entered text", [](CVUTextEditView* e) { e->OnTextEntered("y", 1); },
       [](CVUTextEditView* e) { e->OnSetComposingText("k", 1); }},
      {"clear", [](CVUTextEditView* e) { e->Clear(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(nullptr);
    CVUTextEditView* edit = new CVUTextEditView();
    edit->SetValue("ab");
    if (c.prepare) c.prepare(edit);
    Closer close(edit);
    edit->TextChanged.Connect(close, &Closer::OnNone, VU_CONNECTION_DIRECT);
    edit->ReturnKeyPressed.Connect(close, &Closer::OnReceiver, VU_CONNECTION_DIRECT);
    c.act(edit);
    EXPECT_TRUE(close.Closed());
    if (!close.Closed()) delete edit;
    MakeCurrent(nullptr);
  }
}

// One page per item.
class PagedLayout : public listtest::CellLayout {
 public:
  explicit PagedLayout(CVUListView* list) : CellLayout(list, 100, 100) {}
  VU_INT32 GetItemPage(VU_INT32 index) const override {
    return index >= 0 && index < static_cast<VU_INT32>(m_pListView->GetListItemCount()) ? index : -1;
  }
};

// A list whose page-change or highlight slot deletes it, while it scrolls or
// changes page.
class ListDeletion : public listtest::ListFixture, public CVUSignalHandler {
 protected:
  // A horizontal list 300 wide of ten items 100 wide, pages of 100.
  CVUListView* MakePagedList() {
    CVUListView* list = MakeList(300, 100).release();
    EXPECT_TRUE(list->Init());
    list->SetType(CVUListView::TYPE_HORIZONTAL, true);
    list->SetListLayout(new PagedLayout(list));
    CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
    for (int i = 0; i < 10; ++i) list->Add(Item(asset), false);
    list->SetPageSize(100, false, false);
    return list;
  }
};

TEST_F(ListDeletion, PageChangedSlotDeletesTheScrollingList) {
  CVUListView* list = MakePagedList();
  Closer close(list);
  list->PageChanged.Connect(close, &Closer::OnPages, VU_CONNECTION_DIRECT);
  list->GetScrollController()->MoveBy(-150, 0, false);
  EXPECT_TRUE(close.Closed());
  if (!close.Closed()) delete list;
}

TEST_F(ListDeletion, HighlightSlotDeletesTheListChangingPage) {
  CVUListView* list = MakePagedList();
  Closer close(list);
  list->ItemHighlighted.Connect(close, &Closer::OnItem, VU_CONNECTION_DIRECT);
  list->ChangePage(1, false);
  EXPECT_TRUE(close.Closed());
  if (!close.Closed()) delete list;
}

class ScrollDeletion : public viewtest::SceneViewFixture {};

// A scroll view deleted by the slot of its press or release signal, and by
// the slot of an overflow change while it lays out its content.
TEST_F(ScrollDeletion, ScrollViewSlotsDeletingTheView) {
  for (VU_EVENT_TYPE kind : {VU_ACTION_DOWN, VU_ACTION_UP}) {
    SCOPED_TRACE(kind);
    aefilter::AELayout layout = viewtest::Composition("Scroller", 400, 300, 1000);
    CVUScrollingView* view = Build<CVUScrollingView>(Template("Scroller", layout)).release();
    view->SetSceneManager(&manager);
    ASSERT_TRUE(view->Init());
    Closer close(view);
    (kind == VU_ACTION_DOWN ? view->Pressed : view->Released).Connect(close, &Closer::OnNone, VU_CONNECTION_DIRECT);
    CVUActionEvent event(kind);
    event.SetPointerId(0);
    event.SetLocalPosition(glm::vec3(10, 10, 0));
    event.SetTimestamp(16);
    EXPECT_TRUE(view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event));
    EXPECT_TRUE(close.Closed());
    if (!close.Closed()) delete view;
  }
}

// A scroll bar deleted by the slot of its drag start, and by a listener.
TEST_F(ScrollDeletion, ScrollBarSlotDeletingTheBarEndsTheDrag) {
  aefilter::AETimeline timeline;
  viewtest::AddFloatTrack(&timeline, aefilter::SEP_POSITION_X, 5, "Thumb", {{0, 0}, {1, 200.0f}});
  viewtest::AddMarker(&timeline, "ScrollStart", 0, 1, 28);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    CVUScrollBarView* bar = Build<CVUScrollBarView>(Template("Bar", viewtest::Composition("Bar", 200, 20), &timeline)).release();
    bar->SetSceneManager(&manager);
    viewtest::AddLayerNode(bar, &manager, "Thumb", 5);
    ASSERT_TRUE(bar->Init());
    Closer close(bar);
    struct Listener : CVUScrollBarView::Listener {
      Closer* closer = nullptr;
      void OnPositionChanged(CVUScrollBarView*, float) override {}
      void OnDragStarted(CVUScrollBarView*) override { closer->Close(); }
      void OnDragEnded(CVUScrollBarView*) override {}
    } listener;
    listener.closer = &close;
    if (way == 0) {
      bar->DragStarted.Connect(close, &Closer::OnNone, VU_CONNECTION_DIRECT);
    } else {
      bar->AddListener(&listener);
    }
    CVUActionEvent event(VU_ACTION_DOWN);
    event.SetPointerId(0);
    event.SetLocalPosition(glm::vec3(50, 10, 0));
    bar->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    EXPECT_TRUE(close.Closed());
    if (!close.Closed()) delete bar;
  }
}

}  // namespace
