#ifndef VUNULLBUFFEROBJECT_H
#define VUNULLBUFFEROBJECT_H

#include "renderer/VuBufferObject.h"

// The null back end's GPU object for buffers, textures and framebuffers:
// every operation returns without effect and the status stays 0.
class CVUNullBufferObject : public CVUBufferObject
{
public:
    CVUNullBufferObject();
    virtual ~CVUNullBufferObject();

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;
};

#endif
