#ifndef ADJUSTMENTLAYERSETUP_H
#define ADJUSTMENTLAYERSETUP_H

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuShaderFactory.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"

// Sets a layer up as the importer does: a one-pass effect of the given size
// (its program registered with the framework's asset manager), a picture in
// the first pass's slot 0, then the picture's viewport. Returns the picture.
inline CVUSharedPtr<CVUAssetTexture> PrepareAdjustmentLayer(CVUAdjustmentLayerSceneNode* layer,
                                                            VU_UINT32 effectWidth, VU_UINT32 effectHeight,
                                                            const CVUViewport& picture)
{
    const char* const PROGRAM = "AdjustmentLayerTestPass";
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    // The manager does not keep the program alive; the pass material will.
    CVUSharedPtr<CVUAssetShaderProgram> program = assets->GetAsset(PROGRAM).DynamicCast<CVUAssetShaderProgram>();
    if (!program)
    {
        program = CVUShaderFactory::CreateAssetFromSource("void main() {}", "void main() {}");
        assets->AddAsset(program);
        program->SetName(PROGRAM);
    }
    CVUEffect::EFFECT_CONFIG config;
    config.m_uPassCount = 1;
    config.m_uWidth = effectWidth;
    config.m_uHeight = effectHeight;
    config.m_programNames.push_back(PROGRAM);
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    effect->SetEffect(layer, config);
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    texture->SetWidth(picture.GetWidth());
    texture->SetHeight(picture.GetHeight());
    effect->GetMaterial(1)->SetTexture(0, texture, nullptr);
    layer->PrepareAndSetViewport(&picture);
    return texture;
}

#endif
