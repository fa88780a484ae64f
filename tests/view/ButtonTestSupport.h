/*
 * Lets a test build a button, drive it and compare the signals it emitted as plain strings.
 * SignalRecorder turns each connected signal into one line of its log, and Take hands the lines
 * over. Markers lays out the timeline from which ButtonFixture builds a button, whose events then
 * go straight into HandleEvent. StagedButtonFixture adds a scene and a default dispatcher, so that
 * pointer events reach a button through the scene manager instead.
 */
#ifndef BUTTONTESTSUPPORT_H
#define BUTTONTESTSUPPORT_H

// Buttons built from templates written by the test: markers by id, each
// 500 ms long; events handed to the button as the input routing hands them;
// one recorder of every button signal, by name and arguments.

#include <string>
#include <vector>

#include "SceneViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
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
  // The four signals that a push button also has carry the toggle state before the id here, so
  // they need the slots prefixed with T; the On and Off variants carry the id alone.
  template <class T>
  void WatchToggle(T& t) {
    t.ButtonPressed.Connect(*this, &SignalRecorder::TPressed);
    t.ButtonPressedOn.Connect(*this, &SignalRecorder::PressedOn);
    t.ButtonPressedOff.Connect(*this, &SignalRecorder::PressedOff);
    t.ButtonPressCompleted.Connect(*this, &SignalRecorder::TPressCompleted);
    t.ButtonPressOnCompleted.Connect(*this, &SignalRecorder::PressOnCompleted);
    t.ButtonPressOffCompleted.Connect(*this, &SignalRecorder::PressOffCompleted);
    t.ButtonToggled.Connect(*this, &SignalRecorder::Toggled);
    t.ButtonToggledOn.Connect(*this, &SignalRecorder::ToggledOn);
    t.ButtonToggledOff.Connect(*this, &SignalRecorder::ToggledOff);
    t.ButtonReleased.Connect(*this, &SignalRecorder::TReleased);
    t.ButtonReleasedOn.Connect(*this, &SignalRecorder::ReleasedOn);
    t.ButtonReleasedOff.Connect(*this, &SignalRecorder::ReleasedOff);
    t.ButtonReleaseCompleted.Connect(*this, &SignalRecorder::TReleaseCompleted);
    t.ButtonReleaseOnCompleted.Connect(*this, &SignalRecorder::ReleaseOnCompleted);
    t.ButtonReleaseOffCompleted.Connect(*this, &SignalRecorder::ReleaseOffCompleted);
  }
  // Logged under the same name as the push button's signal; only the arguments tell the two apart,
  // as in ButtonPressed(false,-1) against ButtonPressed(-1).
  void TPressed(bool on, int id) { Add("ButtonPressed", on, id); }
  void PressedOn(int id) { Add("ButtonPressedOn", id); }
  void PressedOff(int id) { Add("ButtonPressedOff", id); }
  void TPressCompleted(bool on, int id) { Add("ButtonPressCompleted", on, id); }
  void PressOnCompleted(int id) { Add("ButtonPressOnCompleted", id); }
  void PressOffCompleted(int id) { Add("ButtonPressOffCompleted", id); }
  void Toggled(bool on, int id) { Add("ButtonToggled", on, id); }
  void ToggledOn(int id) { Add("ButtonToggledOn", id); }
  void ToggledOff(int id) { Add("ButtonToggledOff", id); }
  void TReleased(bool on, int id) { Add("ButtonReleased", on, id); }
  void ReleasedOn(int id) { Add("ButtonReleasedOn", id); }
  void ReleasedOff(int id) { Add("ButtonReleasedOff", id); }
  void TReleaseCompleted(bool on, int id) { Add("ButtonReleaseCompleted", on, id); }
  void ReleaseOnCompleted(int id) { Add("ButtonReleaseOnCompleted", id); }
  void ReleaseOffCompleted(int id) { Add("ButtonReleaseOffCompleted", id); }

  void Selected(const CVUString& name) { log.push_back("ButtonSelected(" + std::string(name.GetData()) + ")"); }

  void Pressed(int id) { Add("ButtonPressed", id); }
  void PressCompleted(int id) { Add("ButtonPressCompleted", id); }
  void Clicked(int id) { Add("ButtonClicked", id); }
  void Released(int id) { Add("ButtonReleased", id); }
  void ReleaseCompleted(int id) { Add("ButtonReleaseCompleted", id); }

  void Add(const std::string& name, int id) { log.push_back(name + "(" + std::to_string(id) + ")"); }
  // No space follows the comma, and expected strings must match that exactly: true and 4 give
  // "ButtonToggled(true,4)".
  void Add(const std::string& name, bool on, int id) {
    log.push_back(name + "(" + (on ? "true" : "false") + "," + std::to_string(id) + ")");
  }
  // The recorded names since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // The swap leaves the log empty, so the next call returns only what was emitted in between.
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
};

// Markers by id, 500 ms each, back to back, over one opacity track.
inline aefilter::AETimeline Markers(const std::vector<std::pair<std::string, int> >& markers) {
  aefilter::AETimeline timeline;
  // In seconds, half a second longer than the markers together: two markers fill 0 to 1.0 and the
  // track ends at 1.5. With no markers the track still lasts 0.5.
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
    // Pass false when the button must join a parent before it is initialized, as toggles do that
    // are added to a radio group whose own Init runs afterwards.
    if (init) {
      // An ASSERT would not compile in a function that returns a value, so after a failed Init the
      // test goes on with the view.
      EXPECT_TRUE(view->Init());
    }
    return view;
  }

  // The event carries no position or pointer id and the dispatcher is null: no hit testing takes
  // place, and the view must still be alive when this is called.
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

// A staged 800 x 600 scene "Scene" without a camera, whose manager takes the
// default dispatcher's events: pointers are in surface pixels.
class StagedButtonFixture : public ButtonFixture {
 protected:
  // Shared by the viewport and the flip of y in Pointer, which have to agree.
  static constexpr VU_INT32 SURFACE_HEIGHT = 600;

  StagedButtonFixture() : dispatcher(new CVUEventDispatcher()) {
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    dispatcher->RegisterEventHandler(&manager);
    scene = new CVUSceneNode();
    scene->SetName("Scene");
    scene->SetSceneManager(&manager);
    scene->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(
        CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 800, SURFACE_HEIGHT))));
    manager.AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
  }
  ~StagedButtonFixture() override {
    manager.RemoveScene(scene);
    delete scene;
    // The manager stops listening before the queue is drained, and the drain comes while the
    // dispatcher is still the default one.
    dispatcher->UnregisterEventHandler(&manager);
    dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
  }

  // A pointer event at (x, y from the top) through the manager's routing.
  bool Pointer(VU_EVENT_TYPE kind, VU_INT32 x, VU_INT32 y) {
    CVUActionEvent event(kind);
    event.SetX(x);
    event.SetY(y);
    // Both y values describe the same point: 450 from the top is 150 from the bottom.
    event.SetYFromBottom(SURFACE_HEIGHT - y);
    // Down and up use the same id, so they belong to one pointer.
    event.SetPointerId(0);
    return manager.HandleEvent(dispatcher, &event);
  }

  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  // Owned by the fixture, whose destructor deletes it; a slot may delete nodes below it but not
  // the scene itself.
  CVUSceneNode* scene;
};

}  // namespace buttontest

#endif
