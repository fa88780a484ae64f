/*
 * Copies a buffer asset's raw bytes into typed vectors, leaving the asset unchanged, so that a
 * test can compare elements by value.
 */
#ifndef VUTESTBUFFERDATA_H
#define VUTESTBUFFERDATA_H

#include <cstring>
#include <vector>

#include "asset/VuAssetBufferObjectData.h"

// A buffer asset's bytes read back as floats (vertex data) or 16-bit indices.
inline std::vector<float> BufferFloats(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer)
{
    // Integer division drops a trailing partial element: with 4-byte floats, 10 bytes give 2
    // values.
    std::vector<float> values(buffer->GetData().size() / sizeof(float));
    std::memcpy(values.data(), buffer->GetData().data(), values.size() * sizeof(float));
    return values;
}

inline std::vector<VU_UINT16> BufferIndices(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer)
{
    // Two bytes per index, so 7 bytes give 3 indices.
    std::vector<VU_UINT16> values(buffer->GetData().size() / 2);
    std::memcpy(values.data(), buffer->GetData().data(), values.size() * 2);
    return values;
}

#endif
