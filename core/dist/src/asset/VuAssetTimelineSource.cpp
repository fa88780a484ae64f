/*
 * Holds a timeline backing store as an asset with a path. The getter loads the asset first if
 * needed, and the setter also updates the approximate size, taking 0 for a null store.
 */
#include "asset/VuAssetTimelineSource.h"

VU_DEFINE_RTTI(CVUAssetTimelineSource);

CVUAssetTimelineSource::CVUAssetTimelineSource() : m_pStore() {}

CVUAssetTimelineSource::CVUAssetTimelineSource(const CVUString& path, PATH_TYPE type) : m_pStore()
{
    SetPath(path, type);
}

CVUAssetTimelineSource::~CVUAssetTimelineSource() {}

void CVUAssetTimelineSource::OnUnload()
{
    m_pStore.Reset();
}

CVUSharedPtr<CVUTimelineBackingStore> CVUAssetTimelineSource::GetTimelineBackingStore()
{
    if (!IsLoaded())
    {
        Load();
    }
    return m_pStore;
}

void CVUAssetTimelineSource::SetTimelineBackingStore(CVUSharedPtr<CVUTimelineBackingStore> store)
{
    m_pStore = store;
    SetApproximateSize(store ? static_cast<VU_UINT32>(store->GetApproximateSize()) : 0);
}
