#ifndef GREYSCREENPIXELSUPPORT_H
#define GREYSCREENPIXELSUPPORT_H

// Pixel tests of one view over a grey 64 x 64 screen on llvmpipe: the screen
// loaded and staged, a view template loaded from its file, frames drawn and
// pixels read back as colour eighths ("7,0,0" is red).

#include <string>

#include "SceneViewTestSupport.h"
#include "renderer/VuGL.h"

namespace viewtest {

// Stages the grey screen "Screen" (publishing every file written so far);
// null when that fails.
inline CVUSceneView* StageGreyScreen(ViewEngine& env, CVUSceneManager& manager) {
  aefilter::AELayout screen = Composition("Screen", 64, 64, 200);
  SetBackground(&screen, 0.5, 0.5, 0.5, 1);
  return StageScreen(env, manager, screen);
}

// The template of that name, loaded from the file the engine wrote.
inline CVUSharedPtr<CVUAssetViewTemplate> LoadTemplate(const ViewEngine& env, const std::string& name) {
  CVUSharedPtr<CVUAssetViewTemplate> asset =
      CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
  EXPECT_TRUE(asset->Load());
  return asset;
}

// One frame: its GPU events, the update and the draw.
inline void DrawFrame(ViewEngine& env, CVUSceneManager& manager) {
  env.Engine().RunFrame();
  manager.Update(true);
  manager.Draw();
}

// The colour at (x, y) of the 64 x 64 surface, y downwards, in eighths.
inline std::string PixelEighths(int x, int y) {
  unsigned char rgba[4] = {0, 0, 0, 0};
  VuGLReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return std::to_string(rgba[0] / 32) + "," + std::to_string(rgba[1] / 32) + "," + std::to_string(rgba[2] / 32);
}

}  // namespace viewtest

#endif
