#ifndef VUASSETDECODER_H
#define VUASSETDECODER_H

#include "smartptr/VuRtti.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAsset;
class CVUAssetLoadParams;

// Makes assets of one kind from files or memory buffers. The asset loader
// consults its decoders by asset kind, load parameters, file extension and
// signature bytes.
class CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoder, void, VU_RTTI_NON_INSTANTIABLE)

public:
    explicit CVUAssetDecoder(const CVURuntimeTypeInfo& kind);
    virtual ~CVUAssetDecoder();

    // Exact, case-sensitive comparison with the listed extensions.
    virtual bool IsExtensionSupported(const CVUString& extension);
    // The signature test on at most size bytes.
    virtual bool IsFormatSupported(const unsigned char* data, unsigned int size) = 0;
    // True in the base; subclasses accept only their own parameter kind.
    virtual bool SupportsParams(const CVUAssetLoadParams* params);
    // Whether the wanted kind is the decoder's kind or derives from it.
    virtual bool SupportsType(const CVURuntimeTypeInfo& kind);

    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) = 0;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const unsigned char* data, unsigned int size,
                                               const CVUAssetLoadParams* params) = 0;
    // Fills an existing asset from its own path and load parameters.
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) = 0;

    // The first listed extension, or the empty string.
    CVUString GetExtension() const;

    const CVURuntimeTypeInfo& GetAssetType() const
    {
        return m_assetType;
    }

protected:
    // Replaces the extension list (lower case, without the leading ".").
    void SetExtensions(const char* const* extensions, VU_UINT32 count);

private:
    CVUAssetDecoder(const CVUAssetDecoder&) = delete;
    CVUAssetDecoder& operator=(const CVUAssetDecoder&) = delete;

    CVUString* m_pExtensions;
    VU_UINT32 m_extensionCount;
    const CVURuntimeTypeInfo& m_assetType;
};

#endif
