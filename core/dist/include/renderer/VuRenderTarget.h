#ifndef VURENDERTARGET_H
#define VURENDERTARGET_H

#include "renderer/VuViewport.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuTypes.h"

class CVUAssetFramebuffer;
class CVUOffscreenRenderTarget;
class CVUScreenRenderTarget;
class IVUGPUObject;

// Where a subtree of the scene is drawn: the device screen or an offscreen
// framebuffer, with its pixel viewport, the colour it is cleared to, an
// attribute mask and the device pixel ratios (pixels per scene unit) that
// nodes at the top of a scene read for their world surface scale. Made only
// through the factory functions, which register the target's framebuffer
// asset with the asset manager; the target removes it again when it dies.
// Drawing thread only.
class CVURenderTarget
{
public:
    enum VU_RENDER_TARGET_TYPE : VU_UINT32
    {
        VU_RENDER_TARGET_SCREEN = 1,
        VU_RENDER_TARGET_COLOR = 2,
        VU_RENDER_TARGET_DEPTH = 3,
        VU_RENDER_TARGET_COLOR_DEPTH = 4
    };

    // Attribute bits; 1 clears the target when the renderer pushes it.
    enum VU_RENDER_TARGET_ATTR : VU_UINT32
    {
        VU_RENDER_TARGET_ATTR_CLEAR = 1
    };

    // A new target of the screen's own framebuffer, owned by the caller.
    static CVUScreenRenderTarget* CreateScreenTarget(const CVUViewport& viewport);
    // A new offscreen target of (0, 0, width, height) whose framebuffer has the
    // attachments of its type (none for a type other than 2 to 4). A zero size
    // or the screen type is a programming error that stops the process.
    static CVUOffscreenRenderTarget* CreateOffscreenTarget(VU_RENDER_TARGET_TYPE type, VU_UINT32 width,
                                                           VU_UINT32 height);

    virtual ~CVURenderTarget();

    const CVUViewport& GetViewport() const { return m_viewport; }
    void SetViewport(const CVUViewport& viewport) { m_viewport = viewport; }

    CVUSharedPtr<CVUAssetFramebuffer> GetFramebufferAsset() const;
    // The framebuffer asset's GPU object; null without an asset.
    CVUSharedPtr<IVUGPUObject> GetFramebuffer() const;

    void SetAttribute(VU_RENDER_TARGET_ATTR attribute, bool set);
    bool GetAttribute(VU_RENDER_TARGET_ATTR attribute) const { return (m_uAttributes & attribute) != 0; }

    const CVUColor& GetClearColor() const { return m_clearColor; }
    void SetClearColor(const CVUColor& color) { m_clearColor = color; }

    VU_RENDER_TARGET_TYPE GetTargetType() const { return m_eType; }

    void SetDeviceHorizontalPixelRatio(float ratio) { m_fHorizontalPixelRatio = ratio; }
    void SetDeviceVerticalPixelRatio(float ratio) { m_fVerticalPixelRatio = ratio; }
    void SetDeviceDiagonalPixelRatio(float ratio) { m_fDiagonalPixelRatio = ratio; }
    float GetDeviceHorizontalPixelRatio() const { return m_fHorizontalPixelRatio; }
    float GetDeviceVerticalPixelRatio() const { return m_fVerticalPixelRatio; }
    float GetDeviceDiagonalPixelRatio() const { return m_fDiagonalPixelRatio; }

protected:
    explicit CVURenderTarget(VU_RENDER_TARGET_TYPE type);

    void AssignFramebufferAsset(const CVUSharedPtr<CVUAssetFramebuffer>& framebuffer);
    // Takes the framebuffer asset out of the asset manager.
    void UnregisterFramebufferAsset();

private:
    CVURenderTarget(const CVURenderTarget&) = delete;
    CVURenderTarget& operator=(const CVURenderTarget&) = delete;

    CVUSharedPtr<CVUAssetFramebuffer> m_pFramebufferAsset;
    float m_fHorizontalPixelRatio;
    float m_fVerticalPixelRatio;
    float m_fDiagonalPixelRatio;
    CVUViewport m_viewport;
    CVUColor m_clearColor;
    VU_RENDER_TARGET_TYPE m_eType;
    VU_UINT32 m_uAttributes;
};

#endif
