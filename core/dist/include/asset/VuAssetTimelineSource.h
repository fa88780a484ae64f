#ifndef VUASSETTIMELINESOURCE_H
#define VUASSETTIMELINESOURCE_H

#include "animation/VuTimelineBackingStore.h"
#include "asset/VuAsset.h"

// The asset holding the timeline backing store read from one ".timeline"
// file, shared by every timeline and view built from it. It loads on demand.
class CVUAssetTimelineSource : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetTimelineSource, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetTimelineSource();
    CVUAssetTimelineSource(const CVUString& path, PATH_TYPE type);
    virtual ~CVUAssetTimelineSource();

    virtual void OnUnload() override;

    // Loads the asset first when it is not loaded; null when that failed.
    CVUSharedPtr<CVUTimelineBackingStore> GetTimelineBackingStore();
    // Also records the store's approximate size (0 for null).
    void SetTimelineBackingStore(CVUSharedPtr<CVUTimelineBackingStore> store);

private:
    CVUSharedPtr<CVUTimelineBackingStore> m_pStore;
};

#endif
