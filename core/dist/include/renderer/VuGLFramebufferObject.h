#ifndef VUGLFRAMEBUFFEROBJECT_H
#define VUGLFRAMEBUFFEROBJECT_H

#include "renderer/VuGLAbstractBufferObject.h"

// A render target's framebuffer. In the screen role it stands for the host's
// own framebuffer (the renderer's screen id): it never creates, deletes or
// attaches to it. Off screen it owns one GL framebuffer with the colour and
// depth textures of a framebuffer asset attached, or a depth renderbuffer of
// its own when the device has no depth textures. Use binds it through the GL
// renderer's record and sets the colour and depth write masks from the
// attachments it has. No GL call on construction or destruction.
class CVUGLFramebufferObject : public CVUGLAbstractBufferObject
{
public:
    // Needs a render system (for the device's depth-texture capability).
    explicit CVUGLFramebufferObject(bool screen);
    virtual ~CVUGLFramebufferObject();

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    // Deletes the own framebuffer and the depth renderbuffer, then invalidates.
    virtual void Free() override;
    // Forgets both names without a GL call (the context is gone).
    virtual void InvalidateHandle() override;

    // The device capability record's depth-texture flag (false without a
    // render system).
    static bool DepthTexturesSupported();

    bool HasColor() const { return m_bHasColor; }
    bool HasDepth() const { return m_bHasDepth; }
    bool IsScreen() const { return m_bIsScreen; }
    unsigned int GetDepthRenderbuffer() const { return m_uDepthRenderbuffer; }

private:
    bool m_bHasColor;
    bool m_bHasDepth;
    bool m_bIsScreen;
    bool m_bDepthTextureSupported;
    unsigned int m_uDepthRenderbuffer;
    // The handle is a framebuffer this object generated (off screen only).
    bool m_bOwnsFramebuffer;
};

#endif
