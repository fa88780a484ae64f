#ifndef LISTVIEWTESTSUPPORT_H
#define LISTVIEWTESTSUPPORT_H

// Lists built from templates written by the test: a list view of a given
// size with its "ListRoot" (and optional "clipping" and "scrollbar") nodes,
// item templates of a given size, and a list layout that gives every item
// one cell of a fixed size along the axis.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SceneViewTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "thread/VuThread.h"
#include "view/VuListItem.h"
#include "view/VuListLayout.h"
#include "view/VuListView.h"

namespace listtest {

// One cell per item along the list's axis, cells of cellWidth x cellHeight.
class CellLayout : public CVUListLayout {
 public:
  CellLayout(CVUListView* list, float cellWidth, float cellHeight)
      : CVUListLayout(list), m_cellWidth(cellWidth), m_cellHeight(cellHeight) {}

  void Layout(bool animate, float& start, float& end) override {
    const bool horizontal = m_pListView->GetType() == CVUListView::TYPE_HORIZONTAL;
    const int count = static_cast<int>(m_pListView->GetListItemCount());
    for (int i = 0; i < count; ++i) {
      CVUListItem* item = m_pListView->GetListItem(i);
      item->SetCellsRect(horizontal ? VU_RECT_REL(i, 0, 1, 1) : VU_RECT_REL(0, i, 1, 1));
      VU_POINT2D position;
      Cells2SizeAndPos(&item->GetCellsRect(), nullptr, &position);
      item->SetPosition(position.x, position.y, animate);
    }
    start = 0;
    end = static_cast<float>(count) * (horizontal ? m_cellWidth : m_cellHeight);
  }
  void Cells2SizeAndPos(const VU_RECT_REL* cells, VU_POINT2D* size, VU_POINT2D* position) const override {
    if (size != nullptr) *size = VU_POINT2D(cells->width * m_cellWidth, cells->height * m_cellHeight);
    if (position != nullptr) *position = VU_POINT2D(cells->x * m_cellWidth, cells->y * m_cellHeight);
  }
  VU_INT32 GetCellsInScrollDirection() const override {
    return static_cast<VU_INT32>(m_pListView->GetListItemCount());
  }

 private:
  float m_cellWidth;
  float m_cellHeight;
};

// The list of the focus scenes: 400 x 100 at (100, 100) under `scene`, built
// from `asset`, with its "ListRoot" (returned in *root) and one 100-unit cell
// per item along its horizontal axis (a carousel wraps them); no items yet.
inline CVUListView* AddCellList(CVUSceneManager* manager, CVUSceneNode* scene,
                                const CVUSharedPtr<CVUAssetViewTemplate>& asset, bool carousel,
                                CVUSceneNode** root) {
  CVUListView* list = new CVUListView();
  EXPECT_TRUE(list->BuildFromTemplate(manager, asset));
  list->SetName("List");
  list->SetPosition(100.0f, 100.0f, 0.0f);
  list->SetSize(glm::vec3(400.0f, 100.0f, 0.0f), false);
  *root = new CVUSceneNode();
  (*root)->SetName("ListRoot");
  (*root)->SetSceneManager(manager);
  list->AddChild(*root);
  scene->AddChild(list);
  EXPECT_TRUE(list->Init());
  list->SetType(CVUListView::TYPE_HORIZONTAL, carousel);
  list->SetListLayout(new CellLayout(list, 100.0f, 100.0f));
  return list;
}

class ListFixture : public viewtest::SceneViewFixture {
 protected:
  // Deferred node deletions go through the main thread's dispatcher, which
  // runs them when the test ends.
  ListFixture() : m_dispatcher(new CVUEventDispatcher()) {
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_dispatcher);
    CVUEventDispatcher::SetDefaultDispatcher(m_dispatcher);
  }
  ~ListFixture() override {
    m_dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
  }
  void Pump() { m_dispatcher->ProcessAllEvents(); }

  // A list view of width x height built from a template with the given
  // properties; "ListRoot" at rootPosition unless withRoot is false.
  std::unique_ptr<CVUListView> MakeList(float width, float height,
                                        const std::vector<std::pair<std::string, std::string> >& properties = {},
                                        bool withRoot = true, glm::vec3 rootPosition = glm::vec3(0.0f),
                                        const aefilter::AETimeline* timeline = nullptr) {
    aefilter::AELayout layout = viewtest::Composition("List", width, height);
    for (const auto& p : properties) viewtest::AddProperty(&layout, p.first, p.second);
    std::unique_ptr<CVUListView> list =
        Build<CVUListView>(Template("List" + std::to_string(++m_lists), layout, timeline));
    if (withRoot) {
      root = AddNode(list.get(), "ListRoot");
      root->SetPosition(rootPosition);
    }
    return list;
  }

  CVUSceneNode* AddNode(CVUSceneNode* parent, const char* name) {
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(CVUString(name));
    node->SetSceneManager(&manager);
    parent->AddChild(node);
    return node;
  }

  // The template of an item view of width x height.
  CVUSharedPtr<CVUAssetViewTemplate> ItemTemplate(float width, float height) {
    const std::string name = "Item" + std::to_string(static_cast<int>(width)) + "x" +
                             std::to_string(static_cast<int>(height));
    return Template(name, viewtest::Composition(name, width, height));
  }

  CVUListItem* Item(const CVUSharedPtr<CVUAssetViewTemplate>& asset) {
    CVUListItem* item = new CVUListItem();
    item->SetListItemTemplate(asset);
    return item;
  }

  float RootAxis(const CVUListView& list) const {
    return list.GetType() == CVUListView::TYPE_HORIZONTAL ? root->GetPosition().x : root->GetPosition().y;
  }

  CVUSceneNode* root = nullptr;

 private:
  CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
  int m_lists = 0;
};

}  // namespace listtest

#endif
