/*
 * Holds the bytes, size, type and usage of a buffer on the CPU side. The setters here finish by
 * requesting a hardware load, so that a change reaches the GPU, and CreateGPUObject asks the
 * render system's factory for a buffer of the current type.
 */
#include "asset/VuAssetBufferObjectData.h"

#include <cstdlib>

#include "logging/VuLog.h"
#include "renderer/VuBufferFactory.h"
#include "renderer/VuRenderSystem.h"

VU_DEFINE_RTTI(CVUAssetBufferObjectData);

namespace
{
const char* const LOG_TAG = "CVUAssetBufferObjectData";
}

CVUAssetBufferObjectData::CVUAssetBufferObjectData()
    : m_data(), m_uSizeInBytes(0), m_eType(VU_BUFFER_TYPE_VERTEX), m_eUsage(VU_BUFFER_USAGE_STATIC)
{
}

CVUAssetBufferObjectData::CVUAssetBufferObjectData(const CVUString& path, PATH_TYPE type)
    : m_data(), m_uSizeInBytes(0), m_eType(VU_BUFFER_TYPE_VERTEX), m_eUsage(VU_BUFFER_USAGE_STATIC)
{
    SetPath(path, type);
}

CVUAssetBufferObjectData::~CVUAssetBufferObjectData() {}

std::pair<VU_UINT32, VU_UINT32> CVUAssetBufferObjectData::GetApproximateSize() const
{
    // The first number is CPU memory, the second GPU memory. A buffer of 1200 bytes that is not on
    // the GPU yet reports 0 as its second number.
    return std::make_pair(static_cast<VU_UINT32>(m_data.capacity()), IsLoadedOnGPU() ? m_uSizeInBytes : 0u);
}

void CVUAssetBufferObjectData::OnUnload()
{
    m_uSizeInBytes = 0;
    m_data.clear();
    SetApproximateSize(0);
}

void CVUAssetBufferObjectData::SetData(const VU_UINT8* bytes, VU_UINT32 count, VU_UINT32 elementSize)
{
    // The count is in elements, not bytes: 100 elements of 12 bytes give 1200, which is also how
    // many bytes are read from the source below.
    m_uSizeInBytes = count * elementSize;
    // Null bytes give a size without content, which only dynamic usage permits. The constructors
    // start with static usage, so SetUsage has to come before such a call.
    if (bytes == nullptr && m_eUsage != VU_BUFFER_USAGE_DYNAMIC)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Can only pass VU_NULL data for buffers that have a VU_BUFFER_USAGE_DYNAMIC usage.");
        abort();
    }
    if (bytes != nullptr)
    {
        m_data.assign(bytes, bytes + m_uSizeInBytes);
    }
    SetApproximateSize(m_uSizeInBytes);
    RequestHardwareLoad();
}

void CVUAssetBufferObjectData::SetData(const std::vector<VU_UINT8>& bytes)
{
    // When the caller passes m_data itself the copy is skipped, and only the size and the upload
    // request are renewed.
    if (&bytes != &m_data)
    {
        m_data = bytes;
    }
    m_uSizeInBytes = static_cast<VU_UINT32>(m_data.size());
    SetApproximateSize(m_uSizeInBytes);
    RequestHardwareLoad();
}

void CVUAssetBufferObjectData::SetType(VU_BUFFER_TYPE type)
{
    m_eType = type;
    RequestHardwareLoad();
}

void CVUAssetBufferObjectData::SetUsage(VU_BUFFER_USAGE usage)
{
    m_eUsage = usage;
    RequestHardwareLoad();
}

CVUSharedPtr<IVUGPUObject> CVUAssetBufferObjectData::CreateGPUObject() const
{
    return CVURenderSystem::GetInstance()->GetBufferFactory()->CreateBuffer(m_eType);
}
