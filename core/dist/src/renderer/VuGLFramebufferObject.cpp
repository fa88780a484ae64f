/*
 * Manages a framebuffer object, or stands for the screen's framebuffer, which it binds but never
 * creates or deletes. Generate() makes the GL name, and Load() attaches the textures of a
 * framebuffer asset and reports whether the result is complete. Depth goes to a texture where the
 * device supports that, and otherwise to a renderbuffer owned here. Use() binds the framebuffer
 * and passes on which attachments it has, so Load() sets those flags before binding.
 */
#include "renderer/VuGLFramebufferObject.h"

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLTextureObject.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"

namespace
{
const CVUString LOG_TAG("CVUGLFramebufferObject");

// The GL name of an attachment's texture; 0 when the slot has no prepared texture.
GLuint AttachedTextureName(const CVUAssetFramebuffer& framebuffer, CVUAssetFramebuffer::VU_ATTACHMENT slot)
{
    CVUSharedPtr<CVUAssetTextureFramebuffer> texture = framebuffer.GetAttachedTexture(slot);
    if (texture.Get() == nullptr)
        return 0;
    CVUSharedPtr<IVUGPUObject> object = texture->GetGPUObject();
    // The cast also gives null for a missing GPU object or one of another type, and both end up as
    // name 0.
    CVUGLTextureObject* glTexture = dynamic_cast<CVUGLTextureObject*>(object.Get());
    return glTexture != nullptr ? glTexture->GetHandle() : 0;
}
}

bool CVUGLFramebufferObject::DepthTexturesSupported()
{
    // Any missing link in this chain counts as no support, which selects the renderbuffer path.
    // The constructor asks once, so the capabilities must be available before the object is built.
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    CVUCapabilities* capabilities = renderSystem != nullptr ? renderSystem->GetCapabilities() : nullptr;
    const SVU_CAPS* caps = capabilities != nullptr ? capabilities->GetDeviceCapabilities() : nullptr;
    return caps != nullptr && caps->m_bDepthTextures;
}

// The handle starts as SCREEN_FBO_ID, so its value does not show whether a framebuffer was
// generated; m_bOwnsFramebuffer records that instead.
CVUGLFramebufferObject::CVUGLFramebufferObject(bool screen)
    : CVUGLAbstractBufferObject(CVURendererGL2::SCREEN_FBO_ID),
      m_bHasColor(true),
      m_bHasDepth(true),
      m_bIsScreen(screen),
      m_bDepthTextureSupported(DepthTexturesSupported()),
      m_uDepthRenderbuffer(0),
      m_bOwnsFramebuffer(false)
{
}

CVUGLFramebufferObject::~CVUGLFramebufferObject() {}

void CVUGLFramebufferObject::Generate()
{
    // A repeated call keeps the name already owned, and a screen object only has its status
    // changed.
    if (!m_bIsScreen && !m_bOwnsFramebuffer)
    {
        VuGLGenFramebuffers(1, &m_uHandle);
        m_bOwnsFramebuffer = true;
    }
    SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
}

bool CVUGLFramebufferObject::Load(const CVUSharedPtr<CVUAssetHardware>& asset)
{
    // The screen's framebuffer, or one of our own not made yet: nothing to attach to.
    if (m_bIsScreen || !m_bOwnsFramebuffer)
        return false;
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = asset.DynamicCast<CVUAssetFramebuffer>();
    if (framebuffer.Get() == nullptr)
    {
        SetStatus(GetStatus() == VU_GPU_OBJECT_STATUS_LOADED ? VU_GPU_OBJECT_STATUS_RELOAD_FAILED
                                                             : VU_GPU_OBJECT_STATUS_HANDLE);
        return false;
    }

    m_bHasColor = framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
    m_bHasDepth = framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    // Without depth textures a renderbuffer serves as the depth attachment; with them
    // m_uDepthRenderbuffer stays 0.
    if (!m_bDepthTextureSupported)
    {
        if (m_bHasDepth)
        {
            // One renderbuffer at most: the one held is given new storage below.
            if (m_uDepthRenderbuffer == 0)
                VuGLGenRenderbuffers(1, &m_uDepthRenderbuffer);
        }
        else if (m_uDepthRenderbuffer != 0)
        {
            // GL detaches a deleted renderbuffer only from the currently bound framebuffer, and
            // the detach call below acts on the bound one too, so this object must be bound first.
            Use();
            VuGLDeleteRenderbuffers(1, &m_uDepthRenderbuffer);
            m_uDepthRenderbuffer = 0;
            VuGLFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
    }

    VU_UINT32 width = 0;
    VU_UINT32 height = 0;
    framebuffer->GetDimensions(width, height);
    // Bound only after the flags are updated, because Use() copies them into the render state; the
    // attachment calls below then act on this framebuffer.
    Use();
    if (m_bHasColor)
    {
        // A texture name of 0 detaches whatever was in the slot, and the completeness check at the
        // end then decides the result.
        VuGLFramebufferTexture2D(m_uTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                 AttachedTextureName(*framebuffer, CVUAssetFramebuffer::VU_ATTACHMENT_COLOR), 0);
    }
    if (m_bHasDepth)
    {
        if (m_bDepthTextureSupported)
        {
            VuGLFramebufferTexture2D(m_uTarget, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                     AttachedTextureName(*framebuffer, CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH), 0);
        }
        else
        {
            VuGLBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderbuffer);
            // Storage is specified on every load so that a new size takes effect: going from
            // 256x256 to 512x512 keeps the same renderbuffer name and replaces its storage.
            VuGLRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width),
                                    static_cast<GLsizei>(height));
            VuGLFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderbuffer);
        }
    }
    if (VuGLCheckFramebufferStatus(m_uTarget) == GL_FRAMEBUFFER_COMPLETE)
    {
        SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
        return true;
    }
    return false;
}

void CVUGLFramebufferObject::Unload()
{
    if (!m_bIsScreen && m_bOwnsFramebuffer)
    {
        // Detach from this framebuffer, not from whichever is bound.
        Use();
        VuGLFramebufferTexture2D(m_uTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        // On the renderbuffer path the depth attachment is left in place for the next Load() to
        // reuse; Free() deletes it.
        if (m_bDepthTextureSupported)
            VuGLFramebufferTexture2D(m_uTarget, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    }
    SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
}

void CVUGLFramebufferObject::Use() const
{
    CVURendererGL2* renderer = CVURendererGL2::Find(LOG_TAG, __PRETTY_FUNCTION__, __LINE__);
    if (renderer == nullptr)
        return;
    renderer->BindFBO(m_uTarget, m_uHandle);
    CVURenderState* state = renderer->GetRenderState();
    if (state != nullptr)
    {
        // The masks follow the framebuffer bound here: one with depth but no color turns
        // m_ColorMask off and leaves m_DepthMask on.
        state->m_ColorMask = m_bHasColor;
        state->m_DepthMask = m_bHasDepth;
    }
}

void CVUGLFramebufferObject::Free()
{
    if (!m_bIsScreen && (m_bOwnsFramebuffer || m_uDepthRenderbuffer != 0))
    {
        // The GL deletes need a renderer, but the names are forgotten below whether or not one is
        // found.
        CVURendererGL2* renderer = CVURendererGL2::Find(LOG_TAG, __PRETTY_FUNCTION__, __LINE__);
        if (renderer != nullptr)
        {
            if (m_uDepthRenderbuffer != 0)
                VuGLDeleteRenderbuffers(1, &m_uDepthRenderbuffer);
            if (m_bOwnsFramebuffer)
                renderer->DeleteFBO(m_uHandle);
        }
    }
    InvalidateHandle();
}

void CVUGLFramebufferObject::InvalidateHandle()
{
    // Makes no GL call, so used by itself it drops the names without deleting them. Clearing the
    // ownership flag lets Generate() create a new framebuffer afterwards.
    m_uHandle = CVURendererGL2::SCREEN_FBO_ID;
    m_bOwnsFramebuffer = false;
    m_uDepthRenderbuffer = 0;
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}
