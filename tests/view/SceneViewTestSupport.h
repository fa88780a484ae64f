#ifndef SCENEVIEWTESTSUPPORT_H
#define SCENEVIEWTESTSUPPORT_H

// Views built from templates written by the test, a layout class that records
// what the view calls on it, and a view class that records its hooks.

#include <string>
#include <vector>

#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetViewTemplate.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplateFactory.h"
#include "layout/VuLayout.h"
#include "scenetree/VuSceneManager.h"
#include "thread/VuTime.h"
#include "view/VuSceneView.h"

// Stands in for the concrete layouts: records the calls it receives.
class CVUTestRecordingLayout : public CVULayout
{
    VU_DECLARE_RTTI(CVUTestRecordingLayout, CVULayout, VU_RTTI_INSTANTIABLE)

public:
    CVUTestRecordingLayout() {}
    ~CVUTestRecordingLayout() override
    {
        if (s_pDeleted != nullptr) *s_pDeleted = true;
    }
    void AttachTo(CVUSceneView* view) override
    {
        calls.push_back("AttachTo");
        CVULayout::AttachTo(view);
    }
    void DetachFromNode() override
    {
        calls.push_back("DetachFromNode");
        CVULayout::DetachFromNode();
    }
    void OnMeasure(const CVUSceneNode::MeasureSpec&, const CVUSceneNode::MeasureSpec&,
                   const CVUSceneNode::MeasureSpec&) override
    {
        calls.push_back("Measure");
    }
    void OnApplyMeasurements() override { calls.push_back("ApplyMeasurements"); }
    void ChildAdded(CVUSceneNode*) override { calls.push_back("ChildAdded"); }

    std::vector<std::string> calls;
    static bool* s_pDeleted;
};

// Records its hooks, in order, into one shared list.
class CVUTestRecordingView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUTestRecordingView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    bool OnInit() override
    {
        events.push_back("OnInit");
        return true;
    }
    void SizeChanged() override
    {
        events.push_back("SizeChanged");
        CVUSceneView::SizeChanged();
    }
    void FocusGained() override { events.push_back("FocusGained"); }
    void OnFocusGained() override { events.push_back("OnFocusGained"); }
    void FocusLost() override { events.push_back("FocusLost"); }
    void OnFocusLost() override { events.push_back("OnFocusLost"); }

    std::vector<std::string> events;
};

namespace viewtest {

// Keeps every float a signal carries, in order.
struct FloatRecorder : public CVUSignalHandler {
  void Take(float value) { values.push_back(value); }
  std::vector<float> values;
};

// A view engine with a scene manager and a hand-stepped frame clock.
class SceneViewFixture : public testing::Test {
 protected:
  SceneViewFixture() : clock(CVUFramework::GetInstance()->GetTime()) {}

  // A template asset from the layout and (when given) its timeline, loaded
  // from files by path.
  CVUSharedPtr<CVUAssetViewTemplate> Template(const std::string& name, const aefilter::AELayout& layout,
                                              const aefilter::AETimeline* timeline = nullptr) {
    env.WriteLayout(name, layout);
    if (timeline != nullptr) env.WriteTimeline(name, *timeline);
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
    EXPECT_TRUE(asset->Load());
    return asset;
  }

  // A view of the class built from the asset.
  template <class T = CVUSceneView>
  std::unique_ptr<T> Build(const CVUSharedPtr<CVUAssetViewTemplate>& asset) {
    std::unique_ptr<T> view(new T());
    EXPECT_TRUE(view->BuildFromTemplate(&manager, asset));
    return view;
  }

  void Frame(VU_UINT64 ms) { clock->UpdateTime(ms); }

  ViewEngine env;
  CVUSceneManager manager;
  CVUTime* clock;
};

// A plain node standing in for an imported layer: the view's timelines bind
// their tracks to it by its id when they are built (at Init).
inline CVUSceneNode* AddLayerNode(CVUSceneView* view, CVUSceneManager* manager, const char* name, int id) {
  CVUSceneNode* layer = new CVUSceneNode();
  layer->SetName(CVUString(name));
  layer->SetID(id);
  layer->SetSceneManager(manager);
  view->AddChild(layer);
  return layer;
}

// "In" fades layer 5 from 0 to 1 over 500 ms; "Out" fades it back.
inline aefilter::AETimeline FadeTimeline(bool withIn = true) {
  aefilter::AETimeline timeline;
  AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Faded", {{0, 0}, {0.5f, 1}, {1, 0}});
  if (withIn) AddMarker(&timeline, "In", 0, 0.5f);
  AddMarker(&timeline, "Out", 0.5f, 0.5f);
  return timeline;
}

}  // namespace viewtest

#endif
