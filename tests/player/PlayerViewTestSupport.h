#ifndef PLAYERVIEWTESTSUPPORT_H
#define PLAYERVIEWTESTSUPPORT_H

// Views of the player tests built from templates written on the spot.

#include <string>

#include "../asset/AssetTestSupport.h"
#include "../graphics/DecoderTestSupport.h"
#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuViewTemplateFactory.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuSceneManager.h"
#include "player/VuVideoSurfaceView.h"
#include "view/VuImageView.h"

namespace playertest
{
// The bytes of a 4 x 4 PNG of one opaque colour.
inline std::string Png(uint8_t r, uint8_t g, uint8_t b)
{
    Bytes rgba;
    for (int i = 0; i < 4 * 4; ++i)
    {
        rgba.insert(rgba.end(), {r, g, b, 255});
    }
    const Bytes png = RgbaPng(4, 4, rgba);
    return std::string(png.begin(), png.end());
}

// A loaded template of a composition of that size (with a timeline when given).
inline CVUSharedPtr<CVUAssetViewTemplate> WriteTemplate(viewtest::ViewEngine& env, const std::string& name,
                                                        float width, float height,
                                                        const aefilter::AETimeline* timeline = nullptr)
{
    env.WriteLayout(name, viewtest::Composition(name, width, height));
    if (timeline != nullptr) env.WriteTimeline(name, *timeline);
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
    EXPECT_TRUE(asset->Load());
    return asset;
}

// Builds an image view of 160 x 90 whose "ImageNode" placeholder carries a
// quad of its size, and initialises it.
inline void BuildImageView(CVUImageView* view, viewtest::ViewEngine& env, CVUSceneManager* manager,
                           const std::string& templateName)
{
    EXPECT_TRUE(view->BuildFromTemplate(manager, WriteTemplate(env, templateName, 160, 90)));
    CVUSceneNode* placeholder = new CVUSceneNode();
    placeholder->SetName(CVUString("ImageNode"));
    placeholder->SetSceneManager(manager);
    placeholder->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(160, 90, true));
    placeholder->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
    view->AddChild(placeholder);
    EXPECT_TRUE(view->Init());
}

// A 64 x 64 screen with a mid-grey background staged in the manager, holding
// an initialised video surface view of 64 x 64; null when a step fails.
inline CVUVideoSurfaceView* StageVideoSurfaceView(viewtest::ViewEngine& env, CVUSceneManager& manager)
{
    aefilter::AELayout screen = viewtest::Composition("Screen", 64, 64, 200);
    viewtest::SetBackground(&screen, 0.5, 0.5, 0.5, 1);
    env.WriteLayout("Video", viewtest::Composition("Video", 64, 64, 200));
    CVUSceneView* root = viewtest::StageScreen(env, manager, screen);
    if (root == nullptr) return nullptr;
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Video").c_str()));
    if (!asset->Load()) return nullptr;
    CVUVideoSurfaceView* view = new CVUVideoSurfaceView();
    if (!view->BuildFromTemplate(&manager, asset))
    {
        delete view;
        return nullptr;
    }
    root->AddChild(view);
    return view->Init() ? view : nullptr;
}
}  // namespace playertest

#endif
