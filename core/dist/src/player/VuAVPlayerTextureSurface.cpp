/*
 * Shows video through one texture whose bitmap is exchanged for each new frame. A tick of the
 * frame clock asks the view controller for its newest frame; the bitmap from BeginFrame is filled
 * and EndFrame puts it on the texture. InitMaterial has to run first, since without a texture
 * BeginFrame returns null and EndFrame does nothing.
 */
#include "player/VuAVPlayerTextureSurface.h"

#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuBitmap.h"
#include "player/VuAVPlayerViewController.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "renderer/VuMaterial.h"

CVUAVPlayerTextureSurface::CVUAVPlayerTextureSurface(CVUAVPlayerViewController* viewController)
    : CVUVideoSurfaceTexture(0), m_pViewController(viewController), m_nNext(0)
{
}

CVUAVPlayerTextureSurface::~CVUAVPlayerTextureSurface() {}

void CVUAVPlayerTextureSurface::InitMaterial(CVUSharedPtr<CVUMaterial>& material)
{
    m_pBlack = CVUSharedPtr<CVUBitmap>(new CVUBitmap());
    m_pBlack->Create(1, 1);
    m_pBlack->SetPixelPacked(0, 0, 0xFF000000u);
    m_pTexture = CVUSharedPtr<CVUAssetTexture>(new CVUAssetTexture(0));
    m_pTexture->SetBitmap(m_pBlack);
    m_pShown = m_pBlack;
    Register();
    material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
    material->SetTexture(0, m_pTexture, static_cast<VU_FLOAT*>(nullptr));
}

void CVUAVPlayerTextureSurface::Register()
{
    // The asset manager makes the texture's GPU object; it can do so only once
    // there is a drawing thread, so a surface made before it tries again.
    if (m_pTexture->GetID() == CVUAsset::INVALID_ID && CVUEventDispatcher::GetDrawDispatcher())
    {
        CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
        if (manager != nullptr)
        {
            manager->AddAsset(m_pTexture.StaticCast<CVUAsset>());
        }
    }
}

void CVUAVPlayerTextureSurface::Reset()
{
    // Skips the exchange when black is already shown. The two frame bitmaps are kept for reuse.
    if (m_pTexture && m_pShown != m_pBlack)
    {
        m_pTexture->SetBitmap(m_pBlack);
        m_pShown = m_pBlack;
    }
}

bool CVUAVPlayerTextureSurface::OnFrameTimeUpdated(VU_UINT64 /*frameTimeMs*/)
{
    if (m_pViewController != nullptr)
    {
        m_pViewController->ShowNewestFrame();
    }
    return true;
}

CVUBitmap* CVUAVPlayerTextureSurface::BeginFrame(int width, int height)
{
    if (width <= 0 || height <= 0 || !m_pTexture)
    {
        return nullptr;
    }
    CVUSharedPtr<CVUBitmap>& bitmap = m_pFrames[m_nNext];
    // The slot is held by reference, so a new bitmap stays for later frames. When the video
    // changes from 640x360 to 1280x720, this slot is replaced now and the other on its own turn.
    if (!bitmap || bitmap->GetWidth() != width || bitmap->GetHeight() != height)
    {
        bitmap = CVUSharedPtr<CVUBitmap>(new CVUBitmap());
        if (!bitmap->Create(width, height))
        {
            // Empties the slot, so that the next call tries to create the bitmap again.
            bitmap = CVUSharedPtr<CVUBitmap>();
            return nullptr;
        }
    }
    return bitmap.Get();
}

void CVUAVPlayerTextureSurface::EndFrame()
{
    CVUSharedPtr<CVUBitmap>& bitmap = m_pFrames[m_nNext];
    if (!bitmap || !m_pTexture)
    {
        return;
    }
    Register();
    m_pTexture->SetBitmap(bitmap);
    m_pShown = bitmap;
    // The texture now holds this bitmap, so the next frame is written into the other one: slot 0,
    // then 1, then 0.
    m_nNext = 1 - m_nNext;
}
