// List templates authored as layout text and packed at build time, loaded
// through the asset locator and the scene manager as an application does.

#include <gtest/gtest.h>

#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetLoader.h"
#include "event/VuEventDispatcher.h"
#include "scenetree/VuSceneManager.h"
#include "streamer/VuStreamer.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuThread.h"
#include "view/VuListItem.h"
#include "view/VuListView.h"

namespace {

// Loads two packed layout files through the scene manager, which finds them under the base
// directory that the fixture gives the asset locator. One layout must come out as a working list,
// which is then filled and scrolled by direct calls to its scroll controller. The other lacks a
// node the list needs and must give no view at all. The fixture registers one event dispatcher for
// the thread and as the default, and takes both registrations back at the end.
typedef CVUSceneManager M;

class ListViewPacked : public testing::Test {
 protected:
  // The engine, dispatcher and manager are already built when this body runs, in the order of
  // their declaration. The base path ends in a slash, so the tests can pass bare file names.
  ListViewPacked() : dispatcher(new CVUEventDispatcher()) {
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    CVUAssetLocator locator;
    locator.SetBase(CVUString(VU_TEST_VIEW_ASSETS_DIR "/"));
    CVUAssetLoader::SetAssetLocator(locator);
  }
  // Events still queued are handled here, while the manager and the engine exist, since members
  // are destroyed after this body.
  ~ListViewPacked() override {
    dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
  }

  CVUSceneView* Load(const char* file) {
    return manager.LoadScene(file, M::VU_SCALE_NONE, M::VU_V_ALIGN_TOP, M::VU_H_ALIGN_LEFT,
                             M::VU_MISSING_CLASS_FAIL);
  }

  viewtest::ViewEngine env{300, 600};
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUSceneManager manager;
};

TEST_F(ListViewPacked, ATemplateBuildsTheListWithItsParts) {
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view(Load("ListMenu.layout"));
  ASSERT_NE(nullptr, view);
  CVUListView* list = VuDynamicCast<CVUListView>(view.get());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(CVUListView::TYPE_VERTICAL, list->GetType());
  EXPECT_FLOAT_EQ(40, list->GetMaxOutOfRangeStart());
  EXPECT_FLOAT_EQ(40, list->GetMaxOutOfRangeEnd());
  ASSERT_NE(nullptr, list->GetRootNode());
  EXPECT_EQ(CVUString("ListRoot"), list->GetRootNode()->GetName());
  // The sample item is gone; its template is kept for the real items.
  EXPECT_EQ(0u, list->GetRootNode()->GetChildCount());
  const CVUSharedPtr<CVUAssetViewTemplate>& item = list->GetReferenceNodeViewTemplate();
  ASSERT_TRUE(item);
  EXPECT_FALSE(view->GetNode(CVUString("clipping"))->IsVisible());
  EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_WARNING).empty());

  for (int i = 0; i < 12; ++i) {
    CVUListItem* entry = new CVUListItem();
    entry->SetListItemTemplate(item);
    list->Add(entry, false);
  }
  EXPECT_FLOAT_EQ(1200, list->GetContentSize());
  ASSERT_NE(nullptr, list->GetListItem(0)->GetView());
  EXPECT_NE(nullptr, list->GetListItem(0)->GetView()->GetNode(CVUString("ItemContents")));
  // Half the content shows: the scroll bar is at half its scale, at the top.
  CVUSceneNode* bar = view->GetNode(CVUString("scrollbar"));
  // A step of one unit is enough to read the bar after a scroll: 600 of 1200 units show, so its
  // scale is 0.5. The opposite step below brings the root back to 0 before the pull.
  list->GetScrollController()->MoveBy(-1, 0, false);
  EXPECT_NEAR(0.5f, bar->GetScale().y, 1e-3);
  // A pull past the start stops 40 units down.
  list->GetScrollController()->MoveBy(1, 0, false);
  // The pointer travels from 100 to 200, but the root follows for just 40 of these 100 units, the
  // overpull limit checked above.
  list->GetScrollController()->GestureStart(100, 1000);
  list->GetScrollController()->GestureMove(200, 1010);
  EXPECT_FLOAT_EQ(40, list->GetRootNode()->GetPosition().y);
  list->GetScrollController()->GestureEnd(200, 1200);
}

TEST_F(ListViewPacked, ATemplateWithoutListRootFailsToLoad) {
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view(Load("ListNoRoot.layout"));
  EXPECT_EQ(nullptr, view);
  EXPECT_EQ(1, log.Count("Missing \"ListRoot\" node"));
}

}  // namespace
