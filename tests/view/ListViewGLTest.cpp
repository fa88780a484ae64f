// A vertical list drawn on llvmpipe (the shared 64 x 64 context): rows of
// distinct solid colours inside a list that covers the middle half of the
// screen. A drag of 16 pixels posted through the scene manager moves the rows
// by 16 pixels, and nothing of the items shows outside the list's clipping
// rectangle.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestGLContext.h"
#include "thread/VuThread.h"
#include "utility/VuColor.h"

namespace {

typedef CVUSceneManager M;

const int WIDTH = 64;
const int HEIGHT = 64;

// An item whose view is a view of the template with one solid of its
// colour filling it.
class SolidItem : public CVUListItem {
 public:
  explicit SolidItem(const CVUColor& color) : m_color(color) {}
  CVUSceneView* CreateView(CVUSceneManager* manager) override {
    CVUSceneView* view = CVUListItem::CreateView(manager);
    if (view != nullptr) {
      view->AddChild(CVUSceneNodeUtility::CreateSolid(manager, m_color, view->GetSize().x, view->GetSize().y));
    }
    return view;
  }

 private:
  CVUColor m_color;
};

TEST(ListViewGL, ADragMovesTheRowsAndTheListClipsThem) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(WIDTH, HEIGHT, CVUTestEngine::VU_BACK_END_GL);
  aefilter::AELayout screen = viewtest::Composition("Screen", WIDTH, HEIGHT, 200);
  viewtest::SetBackground(&screen, 0.5, 0.5, 0.5, 1);
  env.WriteLayout("Screen", screen);
  env.WriteTimeline("Screen", aefilter::AETimeline());
  env.WriteLayout("List", viewtest::Composition("List", WIDTH, 32, 200));
  env.WriteLayout("Row", viewtest::Composition("Row", WIDTH, 8, 200));
  env.Publish();

  CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
  CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
  CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
  {
    CVUSceneManager manager;
    dispatcher->RegisterEventHandler(&manager);
    CVUSceneView* view = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                           M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(manager.AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr));

    // The list covers rows 16 to 47 of the screen.
    CVUListView* list = new CVUListView();
    ASSERT_TRUE(list->BuildFromTemplate(
        &manager, CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("List").c_str()))));
    list->SetPosition(0.0f, 16.0f, 0.0f);
    CVUSceneNode* root = new CVUSceneNode();
    root->SetName(CVUString("ListRoot"));
    root->SetSceneManager(&manager);
    list->AddChild(root);
    view->AddChild(list);
    ASSERT_TRUE(list->Init());

    CVUSharedPtr<CVUAssetViewTemplate> row =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Row").c_str()));
    ASSERT_TRUE(row->Load());
    const CVUColor colors[] = {
        CVUColor(1.0f, 0.0f, 0.0f, 1.0f), CVUColor(0.0f, 1.0f, 0.0f, 1.0f), CVUColor(0.0f, 0.0f, 1.0f, 1.0f),
        CVUColor(1.0f, 1.0f, 0.0f, 1.0f), CVUColor(0.0f, 1.0f, 1.0f, 1.0f), CVUColor(1.0f, 0.0f, 1.0f, 1.0f),
        CVUColor(1.0f, 1.0f, 1.0f, 1.0f), CVUColor(0.0f, 0.0f, 0.0f, 1.0f)};
    for (const CVUColor& c : colors) {
      SolidItem* item = new SolidItem(c);
      item->SetListItemTemplate(row);
      list->Add(item, false);
    }
    ASSERT_FLOAT_EQ(64, list->GetContentSize());

    auto frame = [&]() {
      dispatcher->ProcessAllEvents();
      CVUFramework::GetInstance()->GetTime()->UpdateTime(16);
      env.Engine().RunFrame();
      manager.Update(true);
      manager.Draw();
    };
    // Read-back rows count from the bottom: surface row y is read at HEIGHT - 1 - y.
    auto pixel = [](int x, int y) {
      unsigned char rgba[4] = {0, 0, 0, 0};
      VuGLReadPixels(x, HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return std::to_string(rgba[0] / 32) + "," + std::to_string(rgba[1] / 32) + "," + std::to_string(rgba[2] / 32);
    };
    const std::string red = "7,0,0", green = "0,7,0", blue = "0,0,7", yellow = "7,7,0", cyan = "0,7,7",
                      magenta = "7,0,7", grey = "4,4,4";
    frame();
    frame();
    // Rows of 8 from screen row 16: red, green, blue, yellow, then the list ends.
    EXPECT_EQ(red, pixel(32, 18));
    EXPECT_EQ(green, pixel(32, 26));
    EXPECT_EQ(blue, pixel(32, 34));
    EXPECT_EQ(yellow, pixel(32, 44));
    EXPECT_EQ(grey, pixel(32, 52));
    EXPECT_EQ(grey, pixel(32, 8));

    // Drag up by 16 pixels through the scene manager: the first moves stay
    // within the threshold, the last one starts the scroll.
    auto post = [&](VU_EVENT_TYPE type, int y, VU_UINT64 time) {
      CVUActionEvent* e = new CVUActionEvent(type);
      e->SetX(32);
      e->SetY(y);
      e->SetYFromBottom(HEIGHT - y);
      e->SetTimestamp(time);
      dispatcher->PostEvent(e);
    };
    post(VU_ACTION_DOWN, 44, 1000);
    frame();
    for (int i = 1; i <= 4; ++i) {
      post(VU_ACTION_MOVE, 44 - 4 * i, 1000 + 20 * i);
      frame();
    }
    // Resting before the release: no fling.
    post(VU_ACTION_UP, 28, 1300);
    frame();
    frame();
    EXPECT_FLOAT_EQ(-16, root->GetPosition().y);
    EXPECT_EQ(blue, pixel(32, 18));
    EXPECT_EQ(yellow, pixel(32, 26));
    EXPECT_EQ(cyan, pixel(32, 34));
    EXPECT_EQ(magenta, pixel(32, 44));
    // Red and green now lie above the list: clipped away.
    EXPECT_EQ(grey, pixel(32, 4));
    EXPECT_EQ(grey, pixel(32, 12));
    EXPECT_EQ(grey, pixel(32, 52));

    dispatcher->UnregisterEventHandler(&manager);
    manager.RemoveScene(view);
    delete view;
    dispatcher->ProcessAllEvents();
  }
  CVUEventDispatcher::RemoveDefaultDispatcher();
  CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
}

}  // namespace
