#ifndef VUGPULOADBUFFEREVENT_H
#define VUGPULOADBUFFEREVENT_H

#include "renderer/VuGPUEvent.h"
#include "smartptr/VuWeakPtr.h"

class CVUAssetHardware;

// Uploads an asset's current content. It keeps only a weak reference to the
// asset: an asset that died before the frame is neither generated nor
// uploaded.
class CVUGPULoadBufferEvent : public CVUGPUEvent
{
public:
    CVUGPULoadBufferEvent(const CVUSharedPtr<IVUGPUObject>& object, const CVUSharedPtr<CVUAssetHardware>& asset);
    virtual ~CVUGPULoadBufferEvent();

    virtual CVUEvent* Clone() const override;
    virtual void Execute() override;

private:
    CVUWeakPtr<CVUAssetHardware> m_pAsset;
};

#endif
