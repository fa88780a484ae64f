#ifndef BUTTONTESTSUPPORT_H
#define BUTTONTESTSUPPORT_H

// Buttons built from templates written by the test: markers by id, each
// 500 ms long; events handed to the button as the input routing hands them;
// one recorder of every button signal, by name and arguments.

#include <string>
#include <vector>

#include "SceneViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuKeyEvent.h"
#include "signal/VuSignalHandler.h"

namespace buttontest {

// Records "Name(args)" for each signal connected to it.
class SignalRecorder : public CVUSignalHandler {
 public:
  template <class B>
  void WatchPush(B& b) {
    b.ButtonPressed.Connect(*this, &SignalRecorder::Pressed);
    b.ButtonPressCompleted.Connect(*this, &SignalRecorder::PressCompleted);
    b.ButtonClicked.Connect(*this, &SignalRecorder::Clicked);
    b.ButtonReleased.Connect(*this, &SignalRecorder::Released);
    b.ButtonReleaseCompleted.Connect(*this, &SignalRecorder::ReleaseCompleted);
  }
  void Pressed(int id) { Add("ButtonPressed", id); }
  void PressCompleted(int id) { Add("ButtonPressCompleted", id); }
  void Clicked(int id) { Add("ButtonClicked", id); }
  void Released(int id) { Add("ButtonReleased", id); }
  void ReleaseCompleted(int id) { Add("ButtonReleaseCompleted", id); }

  void Add(const std::string& name, int id) { log.push_back(name + "(" + std::to_string(id) + ")"); }
  void Add(const std::string& name, bool on, int id) {
    log.push_back(name + "(" + (on ? "true" : "false") + "," + std::to_string(id) + ")");
  }
  // The recorded names since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
};

// Markers by id, 500 ms each, back to back, over one opacity track.
inline aefilter::AETimeline Markers(const std::vector<std::pair<std::string, int> >& markers) {
  aefilter::AETimeline timeline;
  float end = 0.5f * static_cast<float>(markers.size() + 1);
  viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Background", {{0, 0}, {end, 1}});
  float start = 0;
  for (const auto& m : markers) {
    viewtest::AddMarker(&timeline, m.first, start, 0.5f, m.second);
    start += 0.5f;
  }
  return timeline;
}

class ButtonFixture : public viewtest::SceneViewFixture {
 protected:
  // A 200x100 button of class T over a template with these markers.
  template <class T>
  std::unique_ptr<T> Button(const std::string& name, const std::vector<std::pair<std::string, int> >& markers,
                            bool init = true) {
    aefilter::AETimeline timeline = Markers(markers);
    std::unique_ptr<T> view = Build<T>(Template(name, viewtest::Composition(name, 200, 100), &timeline));
    view->SetSceneManager(&manager);
    if (init) EXPECT_TRUE(view->Init());
    return view;
  }

  static bool Send(CVUSceneView* view, VU_EVENT_TYPE type) {
    CVUActionEvent event(type);
    return view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
  }
  static bool Key(CVUSceneView* view, VU_EVENT_TYPE type, VU_KEY_CODE code) {
    CVUKeyEvent event(type);
    event.SetKeyCode(code);
    return view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
  }
  // Runs the frame clock long past any one marker.
  void Settle() { Frame(600); }
};

}  // namespace buttontest

#endif
