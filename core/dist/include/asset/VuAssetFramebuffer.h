#ifndef VUASSETFRAMEBUFFER_H
#define VUASSETFRAMEBUFFER_H

#include "asset/VuAssetHardware.h"
#include "asset/VuAssetTextureFramebuffer.h"

// A framebuffer: its size and two attachment slots (colour, depth), each a
// render-target texture when enabled. Without attachments it stands for the
// screen's own framebuffer; the choice is made once, when it is prepared, so
// attachments are enabled before registration.
class CVUAssetFramebuffer : public CVUAssetHardware
{
    VU_DECLARE_RTTI(CVUAssetFramebuffer, CVUAssetHardware, VU_RTTI_INSTANTIABLE)

public:
    enum VU_ATTACHMENT
    {
        VU_ATTACHMENT_COLOR = 0,
        VU_ATTACHMENT_DEPTH = 1
    };

    CVUAssetFramebuffer();
    virtual ~CVUAssetFramebuffer();

    virtual std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override;
    // Loads and unloads reach the attachments first, invalidations and
    // restores the framebuffer first.
    virtual bool RequestHardwareLoad() override;
    virtual bool RequestHardwareUnload() override;
    virtual bool RequestInvalidate() override;
    virtual bool RequestRestore() override;

    void SetDimensions(VU_UINT32 width, VU_UINT32 height);
    void GetDimensions(VU_UINT32& width, VU_UINT32& height) const;

    // A new texture of the current size in the slot (releasing the one it held).
    void EnableAttachment(VU_ATTACHMENT attachment);
    void DisableAttachment(VU_ATTACHMENT attachment);
    bool HasAttachment(VU_ATTACHMENT attachment) const;
    // Null when the slot is disabled.
    CVUSharedPtr<CVUAssetTextureFramebuffer> GetAttachedTexture(VU_ATTACHMENT attachment) const;

protected:
    virtual CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override;

private:
    // Makes the request of each held attachment texture, colour then depth.
    void ForwardToAttachments(bool (CVUAssetHardware::*request)());
    static size_t Slot(VU_ATTACHMENT attachment) { return attachment == VU_ATTACHMENT_DEPTH ? 1u : 0u; }

    CVUSharedPtr<CVUAssetTextureFramebuffer> m_pAttachments[2];
    bool m_bAttachmentEnabled[2];
    VU_UINT32 m_uWidth;
    VU_UINT32 m_uHeight;
};

#endif
