#ifndef VUASSETBUFFEROBJECTDATA_H
#define VUASSETBUFFEROBJECTDATA_H

#include <vector>

#include "asset/VuAssetHardware.h"

// The bytes of one vertex or index buffer, uploaded into a GPU buffer. The
// size in bytes is kept apart from the bytes: a dynamic buffer may be given a
// size without bytes.
class CVUAssetBufferObjectData : public CVUAssetHardware
{
    VU_DECLARE_RTTI(CVUAssetBufferObjectData, CVUAssetHardware, VU_RTTI_INSTANTIABLE)

public:
    enum VU_BUFFER_TYPE
    {
        VU_BUFFER_TYPE_VERTEX = 0,
        VU_BUFFER_TYPE_INDEX = 1
    };

    enum VU_BUFFER_USAGE
    {
        VU_BUFFER_USAGE_STATIC = 0,
        VU_BUFFER_USAGE_DYNAMIC = 1
    };

    CVUAssetBufferObjectData();
    CVUAssetBufferObjectData(const CVUString& path, PATH_TYPE type);
    virtual ~CVUAssetBufferObjectData();

    virtual std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override;
    virtual void OnUnload() override;

    const std::vector<VU_UINT8>& GetData() const { return m_data; }
    VU_UINT32 GetSizeInBytes() const { return m_uSizeInBytes; }

    // count elements of elementSize bytes. Null bytes are for dynamic buffers
    // only (a size without content; the earlier bytes are kept).
    void SetData(const VU_UINT8* bytes, VU_UINT32 count, VU_UINT32 elementSize);
    void SetData(const std::vector<VU_UINT8>& bytes);

    VU_BUFFER_TYPE GetType() const { return m_eType; }
    void SetType(VU_BUFFER_TYPE type);
    VU_BUFFER_USAGE GetUsage() const { return m_eUsage; }
    void SetUsage(VU_BUFFER_USAGE usage);

protected:
    virtual CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override;

private:
    std::vector<VU_UINT8> m_data;
    VU_UINT32 m_uSizeInBytes;
    VU_BUFFER_TYPE m_eType;
    VU_BUFFER_USAGE m_eUsage;
};

#endif
