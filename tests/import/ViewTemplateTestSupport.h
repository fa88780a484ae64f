#ifndef VIEWTEMPLATETESTSUPPORT_H
#define VIEWTEMPLATETESTSUPPORT_H

// Helpers of the view-template tests: small layout and timeline messages,
// writing them as the packer does into an assets folder with a layout
// qualifier directory, and the engine started with the layout decoders and a
// surface of a chosen size.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../import/LayoutTestSupport.h"
#include "support/VuTestEngine.h"
#include "asset/VuAssetDecoderTemplate.h"
#include "asset/VuAssetDecoderTimelineSource.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace viewtest {

// A camera-less composition without layers.
inline aefilter::AELayout Composition(const std::string& name, float width = 750, float height = 1334,
                                      float distance = 2000) {
  aefilter::AELayout layout;
  layouttest::FillComposition(layout.mutable_activecomp(), name);
  layout.mutable_activecomp()->set_width(width);
  layout.mutable_activecomp()->set_height(height);
  layout.mutable_activecomp()->set_defaultcameradistance(distance);
  return layout;
}

inline void AddProperty(aefilter::AELayout* layout, const std::string& key, const std::string& value) {
  aefilter::AEKeyPair* pair = layout->mutable_activecomp()->add_properties();
  pair->set_key(key);
  pair->set_value(value);
}

inline void SetBackground(aefilter::AELayout* layout, double r, double g, double b, double a) {
  aefilter::AEColor* color = layout->mutable_activecomp()->mutable_bgcolor();
  color->set_red(r);
  color->set_green(g);
  color->set_blue(b);
  color->set_alpha(a);
}

// A source of the layout; solids always carry a name (an empty one).
inline aefilter::AESource* AddSource(aefilter::AELayout* layout, int uid, aefilter::AESourceType type,
                                     const std::string& name = "", int width = 0, int height = 0) {
  aefilter::AESource* source = layout->add_sources();
  source->set_uid(uid);
  source->set_srctype(type);
  if (!name.empty() || type == aefilter::AE_SOLID_SRC) source->set_name(name);
  if (width != 0) source->set_width(width);
  if (height != 0) source->set_height(height);
  return source;
}

// An opaque solid source of width x height.
inline aefilter::AESource* AddSolid(aefilter::AELayout* layout, int uid, double r, double g, double b, int width,
                                    int height) {
  aefilter::AESource* source = AddSource(layout, uid, aefilter::AE_SOLID_SRC, "", width, height);
  aefilter::AEColor* color = source->mutable_color();
  color->set_red(r);
  color->set_green(g);
  color->set_blue(b);
  color->set_alpha(1);
  return source;
}

// A layer at (x, y), unscaled and unrotated, with a parent when parentID >= 0.
inline aefilter::AELayer* AddPlacedLayer(aefilter::AELayout* layout, const std::string& name, int id, int sourceID,
                                         float x = 0, float y = 0, int parentID = -1) {
  aefilter::AELayer* layer = layouttest::AddLayer(layout->mutable_activecomp(), name, id, sourceID);
  layouttest::FillTransform(layer->mutable_transform(), x, y);
  if (parentID >= 0) layer->set_parentid(parentID);
  return layer;
}

// White 12-point left-justified point text of a label layer.
inline aefilter::AETextInfo* MakeText(aefilter::AELayer* layer, const std::string& font, const std::string& text) {
  aefilter::AETextInfo* info = layer->mutable_textinfo();
  info->set_fontname(font);
  info->set_fontsize(12);
  info->mutable_fontcolor()->set_red(1);
  info->mutable_fontcolor()->set_green(1);
  info->mutable_fontcolor()->set_blue(1);
  info->mutable_fontcolor()->set_alpha(1);
  info->set_ispointtext(true);
  info->set_boundswidth(40);
  info->set_justification(aefilter::AE_TEXT_LEFT);
  info->set_islabel(true);
  info->set_text(text);
  return info;
}

// A track with float keys (time in seconds, value).
inline aefilter::AETrack* AddFloatTrack(aefilter::AETimeline* timeline, aefilter::AEBinding binding, int targetID,
                                        const std::string& targetName,
                                        std::initializer_list<std::pair<float, float> > keys) {
  aefilter::AETrack* track = timeline->add_tracks();
  track->set_binding(binding);
  track->set_targetid(targetID);
  track->set_targetname(targetName);
  for (const auto& k : keys) {
    aefilter::AEKeytime* key = track->add_keytimes();
    key->set_datatype(aefilter::AE_FLOAT_DATA);
    key->set_timeoffset(k.first);
    key->set_inttype(aefilter::AE_INTERP_LINEAR);
    key->set_fvalue1(k.second);
  }
  return track;
}

inline aefilter::AEMarker* AddMarker(aefilter::AETimeline* timeline, const std::string& name, float start,
                                     float duration, int id = 0) {
  aefilter::AEMarker* marker = timeline->add_markers();
  marker->set_name(name);
  marker->set_starttime(start);
  marker->set_duration(duration);
  if (id != 0) marker->set_id(id);
  return marker;
}

inline std::string TimelineFile(const std::string& message) {
  const int32_t count = static_cast<int32_t>(message.size());
  char bytes[4];
  std::memcpy(bytes, &count, 4);
  return std::string(bytes, 4) + message;
}

// The engine with the layout and timeline decoders, an assets folder
// "<scratch>/layout/default/" the locator reads once Publish is called, and a
// surface of the given size.
class ViewEngine {
 public:
  explicit ViewEngine(int width = 64, int height = 64,
                      CVUTestEngine::VU_BACK_END backEnd = CVUTestEngine::VU_BACK_END_NULL)
      : m_engine(true, backEnd) {
    CVUAssetLoader* loader = CVUFramework::GetInstance()->GetAssetLoader();
    loader->AddDecoder(new CVUAssetDecoderTimelineSource());
    loader->AddDecoder(new CVUAssetDecoderTemplate());
    std::filesystem::create_directories(LayoutDir());
    CVUSurface::Config config = {width, height, 32, false, nullptr};
    m_surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    CVUAppContext::GetInstance()->SetSurface(m_surface.get());
  }
  ~ViewEngine() {
    CVUAppContext::GetInstance()->SetSurface(nullptr);
    CVUAssetLoader::SetAssetLocator(m_savedLocator);
  }

  std::filesystem::path LayoutDir() const { return m_scratch.Path() / "layout" / "default"; }
  std::string LayoutPath(const std::string& name) const { return (LayoutDir() / (name + ".layout")).string(); }
  std::string TimelinePath(const std::string& name) const {
    return (LayoutDir() / (name + ".timeline")).string();
  }

  void WriteLayout(const std::string& name, const aefilter::AELayout& layout) const {
    layouttest::WriteFile(LayoutPath(name), layouttest::LayoutFile(layout.SerializePartialAsString()));
  }
  void WriteTimeline(const std::string& name, const aefilter::AETimeline& timeline) const {
    layouttest::WriteFile(TimelinePath(name), TimelineFile(timeline.SerializePartialAsString()));
  }
  // Lets the locator see the files written so far.
  void Publish() const {
    CVUAssetLocator locator;
    locator.SetBase(CVUString((m_scratch.Path().string() + "/").c_str()));
    CVUAssetLoader::SetAssetLocator(locator);
  }

  CVUAssetManager* Assets() const { return CVUFramework::GetInstance()->GetAssetManager(); }
  CVUTestEngine& Engine() { return m_engine; }
  CVUSurface* Surface() const { return m_surface.get(); }

 private:
  CVUAssetLocator m_savedLocator{*CVUAssetLoader::GetAssetLocator()};
  layouttest::ScratchDir m_scratch;
  CVUTestEngine m_engine;
  std::unique_ptr<CVUSurface> m_surface;
};

// Writes the composition as "Screen" (with an empty timeline), publishes the
// assets written so far, then loads it filling the surface and stages it as
// scene "Screen". Null when loading or staging fails.
inline CVUSceneView* StageScreen(ViewEngine& env, CVUSceneManager& manager, const aefilter::AELayout& screen) {
  typedef CVUSceneManager M;
  env.WriteLayout("Screen", screen);
  env.WriteTimeline("Screen", aefilter::AETimeline());
  env.Publish();
  CVUSceneView* view = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                         M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
  if (view != nullptr && !manager.AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr)) {
    delete view;
    return nullptr;
  }
  return view;
}

// One effect parameter: its name and up to three values.
struct EffectParam {
  std::string name;
  float v1, v2, v3;
};

// Appends an effect of those parameters, in order, to the layer.
inline void AddEffect(aefilter::AELayer* layer, const std::vector<EffectParam>& params) {
  aefilter::AEEffect* effect = layer->add_effect();
  for (const EffectParam& p : params) {
    aefilter::AEEffectParam* param = effect->add_param();
    param->set_name(p.name);
    param->set_fvalue1(p.v1);
    param->set_fvalue2(p.v2);
    param->set_fvalue3(p.v3);
  }
}

}  // namespace viewtest

#endif
