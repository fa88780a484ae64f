#ifndef VUAVPLAYERTEXTURESURFACE_H
#define VUAVPLAYERTEXTURESURFACE_H

#include "player/VuVideoSurfaceTexture.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"

class CVUAssetTexture;
class CVUAVPlayerViewController;
class CVUBitmap;

// The media back end's surface: its material draws one texture with the
// built-in RGB program, and the texture shows the newest decoded frame. While
// the player plays, the surface is a frame listener of the frame clock and asks
// the observer for the newest frame each frame. Frames are written into two
// bitmaps used in turn, made again only when the video's size changes, so that
// nothing is allocated per frame. Capability word 0 (reported 0x3F).
class CVUAVPlayerTextureSurface : public CVUVideoSurfaceTexture, public CVUTime::UpdateListener
{
public:
    explicit CVUAVPlayerTextureSurface(CVUAVPlayerViewController* viewController);
    ~CVUAVPlayerTextureSurface() override;

    // The built-in RGB program and a texture of usage 0 holding one black pixel.
    void InitMaterial(CVUSharedPtr<CVUMaterial>& material) override;
    // Back to the one black pixel.
    void Reset() override;

    // Shows the newest frame the observer has.
    bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override;

    // The observer's frame copy: the bitmap to write the next frame into, of
    // the given size (null for an empty size), then the hand-over to the
    // texture.
    CVUBitmap* BeginFrame(int width, int height);
    void EndFrame();

    // Cleared when the back end goes away before the surface.
    void SetViewController(CVUAVPlayerViewController* viewController) { m_pViewController = viewController; }
    const CVUSharedPtr<CVUAssetTexture>& GetTexture() const { return m_pTexture; }
    // The bitmap shown last (the black pixel after Reset).
    const CVUSharedPtr<CVUBitmap>& GetShownBitmap() const { return m_pShown; }

private:
    void Register();

    CVUAVPlayerViewController* m_pViewController;
    CVUSharedPtr<CVUAssetTexture> m_pTexture;
    CVUSharedPtr<CVUBitmap> m_pBlack;
    CVUSharedPtr<CVUBitmap> m_pFrames[2];
    int m_nNext;
    CVUSharedPtr<CVUBitmap> m_pShown;
};

#endif
