/*
 * Represents a render target with up to two texture attachments, slot 1 for depth and slot 0 for
 * colour, or the screen when neither is enabled as the GPU object is created. Load, unload,
 * invalidate and restore requests go to the attached textures as well as to the framebuffer
 * itself. SetDimensions belongs before EnableAttachment, because a texture takes its size when it
 * is made.
 */
#include "asset/VuAssetFramebuffer.h"

#include "renderer/VuRenderSystem.h"

VU_DEFINE_RTTI(CVUAssetFramebuffer);

CVUAssetFramebuffer::CVUAssetFramebuffer() : m_uWidth(0), m_uHeight(0)
{
    m_bAttachmentEnabled[0] = false;
    m_bAttachmentEnabled[1] = false;
    // Nothing has to be decoded from a file, so the asset counts as loaded from the start.
    SetLoaded(true);
}

CVUAssetFramebuffer::~CVUAssetFramebuffer()
{
    for (size_t i = 0; i < 2; ++i)
    {
        m_pAttachments[i].Reset();
        m_bAttachmentEnabled[i] = false;
    }
}

std::pair<VU_UINT32, VU_UINT32> CVUAssetFramebuffer::GetApproximateSize() const
{
    std::pair<VU_UINT32, VU_UINT32> size(8u, 0u);
    for (size_t i = 0; i < 2; ++i)
    {
        if (m_pAttachments[i])
        {
            // The pairs are added member by member: one attachment of (100, 4096) makes the total
            // (108, 4096).
            const std::pair<VU_UINT32, VU_UINT32> part = m_pAttachments[i]->GetApproximateSize();
            size.first += part.first;
            size.second += part.second;
        }
    }
    return size;
}

// Sends one request to each attached texture. Their results are dropped, so the callers report
// only the framebuffer's own.
void CVUAssetFramebuffer::ForwardToAttachments(bool (CVUAssetHardware::*request)())
{
    for (size_t i = 0; i < 2; ++i)
    {
        if (m_pAttachments[i])
        {
            (m_pAttachments[i].Get()->*request)();
        }
    }
}

bool CVUAssetFramebuffer::RequestHardwareLoad()
{
    // The textures' handles exist when the framebuffer attaches them.
    ForwardToAttachments(&CVUAssetHardware::RequestHardwareLoad);
    return CVUAssetHardware::RequestHardwareLoad();
}

bool CVUAssetFramebuffer::RequestHardwareUnload()
{
    ForwardToAttachments(&CVUAssetHardware::RequestHardwareUnload);
    return CVUAssetHardware::RequestHardwareUnload();
}

bool CVUAssetFramebuffer::RequestInvalidate()
{
    // The framebuffer's own request goes first here and in RequestRestore, the reverse of load and
    // unload. The textures are asked even when it returns false.
    const bool result = CVUAssetHardware::RequestInvalidate();
    ForwardToAttachments(&CVUAssetHardware::RequestInvalidate);
    return result;
}

bool CVUAssetFramebuffer::RequestRestore()
{
    const bool result = CVUAssetHardware::RequestRestore();
    ForwardToAttachments(&CVUAssetHardware::RequestRestore);
    return result;
}

void CVUAssetFramebuffer::SetDimensions(VU_UINT32 width, VU_UINT32 height)
{
    m_uWidth = width;
    m_uHeight = height;
    // Before Prepare there is no GPU object and the framebuffer's own request does nothing;
    // Prepare asks for the load itself.
    RequestHardwareLoad();
}

void CVUAssetFramebuffer::GetDimensions(VU_UINT32& width, VU_UINT32& height) const
{
    width = m_uWidth;
    height = m_uHeight;
}

void CVUAssetFramebuffer::EnableAttachment(VU_ATTACHMENT attachment)
{
    const size_t slot = Slot(attachment);
    const IVUMaterialFactory::VU_COLORSPACE colorSpace =
        slot == 1 ? IVUMaterialFactory::VU_COLORSPACE_DEPTH : IVUMaterialFactory::VU_COLORSPACE_RGBA;
    // Enabling a slot that is already in use replaces its texture with a new one of the current
    // dimensions.
    m_pAttachments[slot] = CVUSharedPtr<CVUAssetTextureFramebuffer>(new CVUAssetTextureFramebuffer(
        static_cast<int>(m_uWidth), static_cast<int>(m_uHeight), colorSpace));
    // Prepared before the load is requested below, so that the texture's handle is asked for ahead
    // of the framebuffer's work.
    m_pAttachments[slot]->Prepare();
    m_bAttachmentEnabled[slot] = true;
    RequestHardwareLoad();
}

void CVUAssetFramebuffer::DisableAttachment(VU_ATTACHMENT attachment)
{
    const size_t slot = Slot(attachment);
    m_pAttachments[slot].Reset();
    m_bAttachmentEnabled[slot] = false;
    RequestHardwareLoad();
}

bool CVUAssetFramebuffer::HasAttachment(VU_ATTACHMENT attachment) const
{
    return m_bAttachmentEnabled[Slot(attachment)];
}

CVUSharedPtr<CVUAssetTextureFramebuffer> CVUAssetFramebuffer::GetAttachedTexture(VU_ATTACHMENT attachment) const
{
    const size_t slot = Slot(attachment);
    return m_bAttachmentEnabled[slot] ? m_pAttachments[slot] : CVUSharedPtr<CVUAssetTextureFramebuffer>();
}

CVUSharedPtr<IVUGPUObject> CVUAssetFramebuffer::CreateGPUObject() const
{
    IVUMaterialFactory* factory = CVURenderSystem::GetInstance()->GetMaterialFactory();
    // Prepare calls this only while there is no GPU object, so attachments have to be enabled
    // before it: a later EnableAttachment does not turn a screen framebuffer into another kind.
    if (m_bAttachmentEnabled[0] || m_bAttachmentEnabled[1])
    {
        return factory->CreateFramebuffer();
    }
    return factory->CreateScreenFramebuffer();
}
