// The view's timelines: the cache by marker name and id, the In and Out
// connections, one-off marker timelines and groups over a subtree of views.

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineGroup.h"
#include "asset/VuAssetTimelineSource.h"
#include "import/VuAEViewTemplate.h"
#include "support/VuTestLogCapture.h"

namespace {

using viewtest::AddMarker;
using viewtest::Composition;
using viewtest::FadeTimeline;

// Forwards to a real template and counts the marker timelines asked for.
class CountingTemplate : public CVUViewTemplate {
 public:
  // The shared pointer keeps the real template alive for as long as this wrapper forwards to it.
  explicit CountingTemplate(CVUSharedPtr<CVUViewTemplate> inner) : m_inner(inner) {}
  void SetTimelineSource(unsigned int i, CVUSharedPtr<CVUAssetTimelineSource> s) override {
    m_inner->SetTimelineSource(i, s);
  }
  CVUSharedPtr<CVUAssetTimelineSource> GetTimelineSource(unsigned int i) override {
    return m_inner->GetTimelineSource(i);
  }
  CVUTimeline* BuildTimeline(CVUSceneNode* n) override { return m_inner->BuildTimeline(n); }
  // This overload and the one taking a marker id count the request before forwarding it, so a
  // lookup that ends in null counts too. The overloads taking a range or an index are forwarded
  // uncounted.
  CVUTimeline* BuildTimeline(CVUSceneNode* n, const CVUString& m) override {
    ++builds;
    return m_inner->BuildTimeline(n, m);
  }
  CVUTimeline* BuildTimeline(CVUSceneNode* n, CVUMarkerData::MARKER_ID m) override {
    ++builds;
    return m_inner->BuildTimeline(n, m);
  }
  CVUTimeline* BuildTimeline(CVUSceneNode* n, int a, int b) override { return m_inner->BuildTimeline(n, a, b); }
  CVUTimeline* BuildTimeline(CVUSceneNode* n, unsigned int i) override { return m_inner->BuildTimeline(n, i); }
  CVUTimeline* BuildTimeline(CVUSceneNode* n, unsigned int i, const CVUString& m) override {
    return m_inner->BuildTimeline(n, i, m);
  }
  CVUTimeline* BuildTimeline(CVUSceneNode* n, unsigned int i, CVUMarkerData::MARKER_ID m) override {
    return m_inner->BuildTimeline(n, i, m);
  }
  CVUTimeline* BuildTimeline(CVUSceneNode* n, unsigned int i, int a, int b) override {
    return m_inner->BuildTimeline(n, i, a, b);
  }
  void GetSize(float& w, float& h) const override { m_inner->GetSize(w, h); }
  float GetHeight() const override { return m_inner->GetHeight(); }
  float GetWidth() const override { return m_inner->GetWidth(); }
  CVUString GetName() const override { return m_inner->GetName(); }
  const CVUString& GetViewClassName() const override { return m_inner->GetViewClassName(); }
  bool GetBackgroundColor(CVUColor* c) const override { return m_inner->GetBackgroundColor(c); }
  bool GetProperty(const CVUString& k, CVUString* v) const override { return m_inner->GetProperty(k, v); }
  const PropertyMap& GetProperties() const override { return m_inner->GetProperties(); }
  const NameList& GetChildTemplateNames() const override { return m_inner->GetChildTemplateNames(); }
  VU_UINT32 GetApproximateSize() const override { return m_inner->GetApproximateSize(); }
  bool BuildTree(CVUSceneNode* n) override { return m_inner->BuildTree(n); }

  int builds = 0;

 private:
  CVUSharedPtr<CVUViewTemplate> m_inner;
};

// The tests build their views through CountingView when they need a template they can observe.
// They then read how often the view had to go past its own cache.
class ViewTimelines : public viewtest::SceneViewFixture {
 protected:
  // A view over a counting template of the layout and timeline.
  std::unique_ptr<CVUTestRecordingView> CountingView(const std::string& name, const aefilter::AETimeline& timeline) {
    CVUSharedPtr<CVUAssetViewTemplate> real = Template(name, Composition(name), &timeline);
    // The raw pointer is only for reading the count. Ownership goes to the shared pointer handed
    // to the asset below, so nothing here may delete it.
    counting = new CountingTemplate(real->GetTemplate());
    CVUSharedPtr<CVUAssetViewTemplate> asset(new CVUAssetViewTemplate());
    asset->SetTemplate(CVUSharedPtr<CVUViewTemplate>(counting));
    // The asset is filled by hand instead of by a loader, so its loaded state is set by hand as
    // well.
    asset->SetLoaded(true);
    return Build<CVUTestRecordingView>(asset);
  }

  CountingTemplate* counting = nullptr;
};

TEST_F(ViewTimelines, EachMarkerIsBuiltOnceAndSharedByNameAndId) {
  aefilter::AETimeline timeline = FadeTimeline();
  // Name and id agree here: 21 is the id of "FocusIn", so a lookup by either one must end at the
  // same cached timeline.
  AddMarker(&timeline, "FocusIn", 0, 0.25f, 21);
  std::unique_ptr<CVUTestRecordingView> view = CountingView("Screen", timeline);

  CVUAbstractTimeline* in = view->GetTimeline("In");
  ASSERT_NE(nullptr, in);
  // The second request returns the same pointer and the count stays at 1, which shows that it came
  // from the cache.
  EXPECT_EQ(in, view->GetTimeline("In"));
  EXPECT_EQ(1, counting->builds);

  CVUAbstractTimeline* focus = view->GetTimeline(CVUMarkerData::MARKER_FOCUS_IN);
  ASSERT_NE(nullptr, focus);
  EXPECT_EQ(focus, view->GetTimeline("FocusIn"));
  EXPECT_EQ(2, counting->builds);

  // The known ids run from 1 to 34 with a gap at 11, so these are the gap and the values just
  // outside each end. The count stays at 2 because the view turns them down without asking the
  // template.
  for (int id : {11, 0, 35}) {
    EXPECT_EQ(nullptr, view->GetTimeline(static_cast<CVUMarkerData::MARKER_ID>(id))) << id;
  }
  EXPECT_EQ(2, counting->builds);

  // A failed lookup is not cached: each of the two calls reaches the template, taking the count
  // from 2 to 4.
  EXPECT_EQ(nullptr, view->GetTimeline("Missing"));
  EXPECT_EQ(nullptr, view->GetTimeline("Missing"));
  EXPECT_EQ(4, counting->builds);
  // Marker names are case-sensitive, so "focusin" does not find "FocusIn".
  EXPECT_EQ(nullptr, view->GetTimeline("focusin"));
}

TEST_F(ViewTimelines, InAndOutMoveTheAnimatedPositionFlag) {
  aefilter::AETimeline timeline = FadeTimeline();
  std::unique_ptr<CVUTestRecordingView> view = CountingView("Screen", timeline);
  view->SetSceneManager(&manager);
  ASSERT_TRUE(view->Init());
  CVUAbstractTimeline* in = view->GetInTimeline();
  CVUAbstractTimeline* out = view->GetOutTimeline();
  ASSERT_NE(nullptr, in);
  ASSERT_NE(nullptr, out);
  EXPECT_FALSE(view->IsInAnimatedPosition());

  // Setting the same timeline again keeps one connection: one completion, one flip.
  view->SetInTimeline(in);
  // In lasts 500 ms, so a frame of 600 carries it past its end. Its forward completion is what
  // sets the flag.
  in->StartForward();
  Frame(600);
  EXPECT_TRUE(view->IsInAnimatedPosition());

  // Starting In backwards clears the flag at once, before a frame has run, and finishing the
  // reverse run leaves it cleared.
  in->StartReverse();
  EXPECT_FALSE(view->IsInAnimatedPosition());
  Frame(600);
  EXPECT_FALSE(view->IsInAnimatedPosition());

  // Out works the other way round: completing it forwards leaves the flag false, and completing it
  // in reverse sets it to true.
  out->StartForward();
  Frame(600);
  EXPECT_FALSE(view->IsInAnimatedPosition());
  out->StartReverse();
  Frame(600);
  EXPECT_TRUE(view->IsInAnimatedPosition());

  // Cleared: the old In timeline no longer reaches the view.
  view->SetInTimeline(nullptr);
  // Taking the timeline away does not itself change the flag, which keeps the value that Out's
  // reverse run gave it.
  EXPECT_TRUE(view->IsInAnimatedPosition());
  in->StartForward();
  EXPECT_TRUE(view->IsInAnimatedPosition());
  Frame(600);
}

TEST_F(ViewTimelines, FindMarkerBuildsANewTimelineEachCall) {
  std::unique_ptr<CVUTestRecordingView> view = CountingView("Screen", FadeTimeline());
  CVUTimeline* first = nullptr;
  CVUTimeline* second = nullptr;
  EXPECT_TRUE(view->FindMarker(first, "In", CVUSceneView::FETCH_MANDATORY, "Caller"));
  EXPECT_TRUE(view->FindMarker(second, "In", CVUSceneView::FETCH_MANDATORY, "Caller"));
  // The caller owns what FindMarker returns. Both are wrapped before the first assertion, so an
  // early return from the test still frees them.
  std::unique_ptr<CVUTimeline> a(first), b(second);
  ASSERT_NE(nullptr, first);
  EXPECT_NE(first, second);
  // The built timelines are also separate from the cached one that GetTimeline returns.
  EXPECT_NE(static_cast<CVUAbstractTimeline*>(first), view->GetTimeline("In"));

  CVUTestLogCapture log;
  // A non-null start value proves that FindMarker writes null itself when the marker is missing.
  // The pointer is never dereferenced.
  CVUTimeline* none = reinterpret_cast<CVUTimeline*>(1);
  EXPECT_TRUE(view->FindMarker(none, "Nope", CVUSceneView::FETCH_OPTIONAL, "Caller"));
  EXPECT_EQ(nullptr, none);
  EXPECT_TRUE(log.Lines().empty());
  // With FETCH_MANDATORY the same miss returns false and logs one line, tagged with the caller's
  // name. The optional fetch above returned true and logged nothing.
  EXPECT_FALSE(view->FindMarker(none, "Nope", CVUSceneView::FETCH_MANDATORY, "Caller"));
  const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Caller", lines[0].tag);
  EXPECT_EQ("Missing marker 'Nope'", lines[0].text);
}

TEST_F(ViewTimelines, GroupsCollectTheMarkerOfEveryViewInTheSubtree) {
  // The parent gets no timeline, so its group fails as a whole even though the child below it has
  // an "In" marker.
  std::unique_ptr<CVUSceneView> view = Build(Template("Parent", Composition("Parent"), nullptr));
  aefilter::AETimeline timeline = FadeTimeline();
  CVUSharedPtr<CVUAssetViewTemplate> withStore = Template("Child", Composition("Child"), &timeline);
  CVUSceneView* child = new CVUSceneView();
  ASSERT_TRUE(child->BuildFromTemplate(&manager, withStore));
  view->AddChild(child);

  CVUTestLogCapture log;
  EXPECT_EQ(nullptr, view->BuildTimelineGroup("In"));
  EXPECT_EQ(1, log.Count("BuildTimelineGroup - Cannot get timeline backing store for view"));

  std::unique_ptr<CVUSceneView> parent = Build(withStore);
  // A plain scene node in the subtree is no obstacle: the "In" group built below still succeeds
  // and holds just the parent's timeline.
  parent->AddChild(new CVUSceneNode());
  log.Clear();
  EXPECT_EQ(nullptr, parent->BuildTimelineGroup("Press"));
  EXPECT_EQ(1, log.Count("BuildTimelineGroup - Cannot get marker (Press)"));

  std::unique_ptr<CVUTimelineGroup> alone(parent->BuildTimelineGroup("In"));
  ASSERT_NE(nullptr, alone);
  EXPECT_EQ(1u, alone->GetTimelineCount());
  EXPECT_EQ(500u, alone->GetTotalTime());

  // A second view from the same asset contributes its own timeline, which raises the group's count
  // from 1 to 2.
  CVUSceneView* nested = new CVUSceneView();
  ASSERT_TRUE(nested->BuildFromTemplate(&manager, withStore));
  parent->AddChild(nested);
  std::unique_ptr<CVUTimelineGroup> both(parent->BuildTimelineGroup("In"));
  ASSERT_NE(nullptr, both);
  EXPECT_EQ(2u, both->GetTimelineCount());
  // The group refers to the views' cached timelines.
  both->RemoveTimeline(nested->GetTimeline("In"));
  // Removal is by pointer, so reaching zero shows that the group held the very objects GetTimeline
  // returns and not copies of them.
  both->RemoveTimeline(parent->GetTimeline("In"));
  EXPECT_EQ(0u, both->GetTimelineCount());
}

}  // namespace
