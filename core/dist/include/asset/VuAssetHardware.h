#ifndef VUASSETHARDWARE_H
#define VUASSETHARDWARE_H

#include <atomic>

#include "asset/VuAsset.h"
#include "renderer/VuGPUObject.h"

class CVUEvent;

// Base of the assets whose content lives on the GPU. The asset owns one GPU
// object that its subclass creates, and never touches the GPU itself: every
// GPU step is posted as a GPU event to the draw dispatcher, which runs it on
// the drawing thread at the start of the next drawn frame. Without a draw
// dispatcher, preparing and requesting log an error and post nothing.
class CVUAssetHardware : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetHardware, CVUAsset, VU_RTTI_NON_INSTANTIABLE)

public:
    CVUAssetHardware();
    virtual ~CVUAssetHardware();

    // Creates the GPU object and posts its generate and load events.
    virtual bool Prepare() override;

    // Posts one load unless one is pending; any number of changes before the
    // next drawn frame cost one upload.
    virtual bool RequestHardwareLoad();
    virtual bool RequestHardwareUnload();
    virtual bool RequestInvalidate();
    virtual bool RequestRestore();

    // Null before Prepare.
    CVUSharedPtr<IVUGPUObject> GetGPUObject() const { return m_pGPUObject; }
    // The GPU object exists and holds the last content it was sent.
    bool IsLoadedOnGPU() const;
    // Whether a load event for this asset is queued and has not started yet.
    bool IsLoadPending() const { return m_bPendingLoad.load(); }
    // Called by the load event before it reads the content; the previous value.
    bool ClearPendingLoad() { return m_bPendingLoad.exchange(false); }

protected:
    virtual CVUSharedPtr<IVUGPUObject> CreateGPUObject() const = 0;

private:
    // Posts at priority 0; false (with one error) without a draw dispatcher.
    bool PostGPUEvent(CVUEvent* event, VU_INT32 priority, const char* request);

    std::atomic<bool> m_bPendingLoad;
    CVUSharedPtr<IVUGPUObject> m_pGPUObject;
};

#endif
