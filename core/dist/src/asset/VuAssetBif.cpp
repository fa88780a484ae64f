/*
 * Wraps a CVUBif as an asset that loads on first use. Each accessor calls Load when the asset is
 * not loaded yet and then tests or returns m_pBif, which can still be null after a failed load.
 */
#include "asset/VuAssetBif.h"

VU_DEFINE_RTTI(CVUAssetBif);

CVUAssetBif::CVUAssetBif() : m_pBif()
{
}

CVUAssetBif::~CVUAssetBif()
{
}

void CVUAssetBif::OnUnload()
{
    m_pBif.Reset();
    SetApproximateSize(0);
}

bool CVUAssetBif::GetImageDataAtIndex(unsigned int index, std::vector<unsigned char>* out)
{
    if (!IsLoaded())
    {
        Load();
    }
    if (!m_pBif)
    {
        return false;
    }
    return m_pBif->GetImageDataAtIndex(index, out);
}

unsigned int CVUAssetBif::GetImageIndexAtTime(unsigned int time)
{
    if (!IsLoaded())
    {
        Load();
    }
    if (!m_pBif)
    {
        return 0;
    }
    return m_pBif->GetImageIndexAtTime(static_cast<unsigned long long>(time));
}

CVUSharedPtr<CVUBif>& CVUAssetBif::GetBif()
{
    if (!IsLoaded())
    {
        Load();
    }
    // This is a reference to the member itself, so a later SetBif or unload shows through it.
    return m_pBif;
}

void CVUAssetBif::SetBif(const CVUSharedPtr<CVUBif>& bif)
{
    m_pBif = bif;
    if (m_pBif)
    {
        SetApproximateSize(m_pBif->GetDataSize());
    }
}
