#ifndef VUVIDEOSURFACEVIEW_H
#define VUVIDEOSURFACEVIEW_H

#include <glm/vec2.hpp>

#include "player/VuVideoSurface.h"
#include "view/VuSceneView.h"

class CVUVideoSurfaceTexture;

// Shows a player's video surface inside the scene, on a child quad (the video
// node, named after the view with "_VideoNode") fitted to the view with the
// video's aspect ratio kept. A texture surface's own material is drawn on the
// quad; for a platform surface the quad leaves the framebuffer transparent and
// the view tells the surface, on every update, the quad's screen rectangle.
// The surface is not owned (the player owns it): the view holds a weak
// reference, and once the surface is destroyed the view forgets it and shows
// nothing (the video node is hidden until a surface is attached again). Main
// thread only.
class CVUVideoSurfaceView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUVideoSurfaceView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUVideoSurfaceView();
    ~CVUVideoSurfaceView() override;

    // The view's Init, then the video node with a quad of the view's size.
    bool Init() override;
    // Attaches a surface (null detaches; the node keeps its material). A
    // surface attached before a successful Init stops the process.
    void SetVideoSurface(CVUVideoSurface* surface);
    // Null once the attached surface is destroyed.
    CVUVideoSurface* GetVideoSurface() const { return m_pVideoSurface ? m_pVideoSurface->m_pSurface : nullptr; }
    CVUSceneNode* GetVideoNode() const { return m_pVideoNode; }

    void SurfaceSizeChanged(const glm::ivec2& size);
    // Puts the surface's own material into slot 0 of the node.
    static bool ApplyVideoToNode(CVUSceneNode* node, CVUVideoSurfaceTexture* surface);
    // Fits the quad to the view, centred, keeping the video's aspect ratio.
    void LetterboxVideo(float videoAspectRatio, float viewWorldAspectRatio);
    float GetVideoAspectRatio() const;
    float GetViewWorldAspectRatio() const;

    void UpdateBegin() override;
    void UpdateEnd() override;

private:
    // A surface destroyed while attached: forgets it and hides the video node.
    void ForgetDestroyedSurface();

    CVUSharedPtr<CVUVideoSurfaceProxy> m_pVideoSurface;
    CVUSceneNode* m_pVideoNode;
    bool m_bTextureMode;
    VU_INT32 m_nFitMode;
};

#endif
