/*
 * Keeps uniform values in a map in ordinary memory, keyed by uniform id, in place of a GPU buffer.
 * Setting copies the bytes in, and the getters read them back with their type and count. Loading
 * and the other GPU operations have no effect on the stored values.
 */
#include "renderer/VuNullSoftwareUniformBuffer.h"

#include <cstring>

CVUNullSoftwareUniformBuffer::CVUNullSoftwareUniformBuffer() {}

CVUNullSoftwareUniformBuffer::~CVUNullSoftwareUniformBuffer() {}

bool CVUNullSoftwareUniformBuffer::Load(const CVUSharedPtr<CVUAssetHardware>&)
{
    return true;
}

void CVUNullSoftwareUniformBuffer::Unload() {}

void CVUNullSoftwareUniformBuffer::Use() const {}

void CVUNullSoftwareUniformBuffer::Generate() {}

void CVUNullSoftwareUniformBuffer::Free() {}

void CVUNullSoftwareUniformBuffer::InvalidateHandle() {}

unsigned int CVUNullSoftwareUniformBuffer::GetElementSize(VU_UNIFORM_TYPE type)
{
    static const unsigned int sizes[] = {4, 8, 12, 16, 4, 8, 12, 16, 16, 36, 64};
    // A type beyond the table has size 0, so Set then stores an entry without bytes.
    return type < sizeof(sizes) / sizeof(sizes[0]) ? sizes[type] : 0;
}

void CVUNullSoftwareUniformBuffer::Set(const CVUUniformBufferId& id, VU_UNIFORM_TYPE type, unsigned int count,
                                       char* data)
{
    Entry& entry = m_values[id];
    entry.type = type;
    entry.count = count;
    const size_t bytes = static_cast<size_t>(GetElementSize(type)) * count;
    // Zero-filling first means null data leaves zeros and not the previous value. An element size
    // of 8 with count 3 gives 24 bytes.
    entry.data.assign(bytes, 0);
    if (data != nullptr && bytes > 0)
    {
        std::memcpy(entry.data.data(), data, bytes);
    }
}

void CVUNullSoftwareUniformBuffer::Remove(const CVUUniformBufferId& id)
{
    m_values.erase(id);
}

const std::vector<char>* CVUNullSoftwareUniformBuffer::Get(const CVUUniformBufferId& id, VU_UNIFORM_TYPE* type,
                                                           unsigned int* count) const
{
    std::map<CVUUniformBufferId, Entry>::const_iterator it = m_values.find(id);
    if (it == m_values.end())
    {
        return nullptr;
    }
    if (type != nullptr)
    {
        *type = it->second.type;
    }
    if (count != nullptr)
    {
        *count = it->second.count;
    }
    // Points into the map, so it must not be used after the id is removed.
    return &it->second.data;
}

float CVUNullSoftwareUniformBuffer::GetFloat(const CVUUniformBufferId& id, float fallback) const
{
    VU_UNIFORM_TYPE type = VU_UNIFORM_FLOAT;
    const std::vector<char>* data = Get(id, &type);
    if (data == nullptr || type != VU_UNIFORM_FLOAT || data->size() < sizeof(float))
    {
        return fallback;
    }
    float value = 0.0f;
    // Copying avoids reading a float through a char buffer; for an array this is the first
    // element.
    std::memcpy(&value, data->data(), sizeof(float));
    return value;
}
