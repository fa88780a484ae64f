/*
 * Base of the asset decoders, which matches a decoder to a request by extension, asset type and
 * load parameters. Derived classes register their extensions with SetExtensions, and the first one
 * listed is what GetExtension reports.
 */
#include "asset/VuAssetDecoder.h"

#include "asset/VuAssetLoadParams.h"

VU_DEFINE_RTTI(CVUAssetDecoder);

CVUAssetDecoder::CVUAssetDecoder(const CVURuntimeTypeInfo& kind)
    : m_pExtensions(nullptr), m_extensionCount(0), m_assetType(kind)
{
}

CVUAssetDecoder::~CVUAssetDecoder()
{
    delete[] m_pExtensions;
    m_pExtensions = nullptr;
    m_extensionCount = 0;
}

bool CVUAssetDecoder::IsExtensionSupported(const CVUString& extension)
{
    for (VU_UINT32 i = 0; i < m_extensionCount; ++i)
    {
        if (m_pExtensions[i] == extension)
        {
            return true;
        }
    }
    return false;
}

bool CVUAssetDecoder::SupportsParams(const CVUAssetLoadParams*)
{
    return true;
}

bool CVUAssetDecoder::SupportsType(const CVURuntimeTypeInfo& kind)
{
    // The cast is tested from the requested kind to the decoder's type, not the other way round.
    return kind.CanCastTo(m_assetType);
}

CVUString CVUAssetDecoder::GetExtension() const
{
    return m_extensionCount > 0 ? m_pExtensions[0] : CVUString();
}

void CVUAssetDecoder::SetExtensions(const char* const* extensions, VU_UINT32 count)
{
    // The list is replaced, not extended, and the new array is owned here.
    delete[] m_pExtensions;
    m_pExtensions = count > 0 ? new CVUString[count] : nullptr;
    m_extensionCount = count;
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        m_pExtensions[i] = extensions[i];
    }
}
