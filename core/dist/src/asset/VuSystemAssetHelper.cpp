/*
 * Hands out shared engine assets by name through a cache of weak pointers, so the cache itself
 * keeps no asset alive. Each accessor passes its pointer and a name built on first use to
 * VuGetCachedAsset. The list in VuSystemAssets.inc is expanded three times: for the pointers, for
 * the accessors and for the check in HasCachedAssets. The text index buffer can also grow on
 * request, which changes the one buffer its users share.
 */
#include "asset/VuSystemAssetHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUSystemAssetHelper";

const VU_UINT32 QUADS_PER_BLOCK = 1024;
const VU_UINT32 INDICES_PER_QUAD = 6;
// 16-bit indices address vertices 0 to 65,535: four per quad.
const VU_UINT32 MAX_TEXT_QUADS = 65536 / 4;

CVUWeakPtr<CVUAssetBufferObjectData> g_pNormalizedQuadVBO;
CVUWeakPtr<CVUAssetBufferObjectData> g_pNormalizedQuadYFlipVBO;
CVUWeakPtr<CVUAssetBufferObjectData> g_pTextAtlasIBO;

#define VU_SYSTEM_ASSET_ACCESSOR(KIND, ACCESSOR, NAME) CVUWeakPtr<KIND> g_p##ACCESSOR;
#include "asset/VuSystemAssets.inc"
#undef VU_SYSTEM_ASSET_ACCESSOR
}  // namespace

CVUSharedPtr<CVUAssetBufferObjectData> CVUSystemAssetHelper::GetAssetNormalizedQuadVBO()
{
    static const CVUString s_name(CVUAssetManager::VU_NORMALIZED_QUAD_VBO);
    return VuGetCachedAsset(g_pNormalizedQuadVBO, s_name);
}

CVUSharedPtr<CVUAssetBufferObjectData> CVUSystemAssetHelper::GetAssetNormalizedQuadYFlippedVBO()
{
    static const CVUString s_name(CVUAssetManager::VU_NORMALIZED_QUAD_YFLIP_VBO);
    return VuGetCachedAsset(g_pNormalizedQuadYFlipVBO, s_name);
}

CVUSharedPtr<CVUAssetBufferObjectData> CVUSystemAssetHelper::GetAssetTextAtlasIBO()
{
    static const CVUString s_name(CVUAssetManager::VU_TEXT_ATLAS_IBO);
    return VuGetCachedAsset(g_pTextAtlasIBO, s_name);
}

// The buffer may be larger than asked for, as it grows in whole blocks and does not shrink. It may
// also be smaller, when quads is beyond what 16-bit indices reach.
CVUSharedPtr<CVUAssetBufferObjectData> CVUSystemAssetHelper::GetAssetTextAtlasIBO(VU_UINT32 quads)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer = GetAssetTextAtlasIBO();
    EnlargeTextAtlasIBO(buffer, quads);
    return buffer;
}

void CVUSystemAssetHelper::EnlargeTextAtlasIBO(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer, VU_UINT32 quads)
{
    if (!buffer)
    {
        return;
    }
    const VU_UINT32 current = buffer->GetSizeInBytes() / 2;
    // Rounds up to whole blocks, so that small increases do not rebuild the buffer each time:
    // 1,500 quads give 2 blocks, thus 2,048 quads and 12,288 indices.
    const VU_UINT32 blocks =
        static_cast<VU_UINT32>(std::ceil(static_cast<float>(quads) / static_cast<float>(QUADS_PER_BLOCK)));
    if (blocks * QUADS_PER_BLOCK > MAX_TEXT_QUADS)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "The text index buffer cannot address %u quads with 16-bit indices (at most %u)", quads,
               MAX_TEXT_QUADS);
        return;
    }
    const VU_UINT32 required = blocks * QUADS_PER_BLOCK * INDICES_PER_QUAD;
    if (current >= required)
    {
        return;
    }
    std::vector<VU_UINT16> indices(required);
    const std::vector<VU_UINT8>& old = buffer->GetData();
    // Limited by the bytes really held as well as by the reported size, so the copy does not read
    // past the end of old.
    const VU_UINT32 kept = std::min<VU_UINT32>(current, static_cast<VU_UINT32>(old.size() / 2));
    if (kept > 0)
    {
        std::memcpy(indices.data(), old.data(), kept * 2);
    }
    // Continues after the quads already present: 6,144 indices are 1,024 quads, so the next vertex
    // is 4,096.
    VU_UINT32 base = (current / INDICES_PER_QUAD) * 4;
    for (VU_UINT32 i = current; i + INDICES_PER_QUAD <= required; i += INDICES_PER_QUAD)
    {
        // Two triangles share the diagonal from base to base + 2. For base 4,096 the indices are
        // 4096, 4099, 4098 and 4098, 4097, 4096.
        indices[i + 0] = static_cast<VU_UINT16>(base);
        indices[i + 1] = static_cast<VU_UINT16>(base + 3);
        indices[i + 2] = static_cast<VU_UINT16>(base + 2);
        indices[i + 3] = static_cast<VU_UINT16>(base + 2);
        indices[i + 4] = static_cast<VU_UINT16>(base + 1);
        indices[i + 5] = static_cast<VU_UINT16>(base);
        base += 4;
    }
    // This comes last because old refers to the buffer's own data, which is replaced here. The
    // length is given as a number of 2-byte indices, not in bytes.
    buffer->SetData(reinterpret_cast<const VU_UINT8*>(indices.data()), required, 2);
}

// The name is made once per accessor, so the cached path costs one
// weak-to-strong conversion.
#define VU_SYSTEM_ASSET_ACCESSOR(KIND, ACCESSOR, NAME)            \
    CVUSharedPtr<KIND> CVUSystemAssetHelper::ACCESSOR()           \
    {                                                             \
        static const CVUString s_name(CVUAssetManager::NAME);     \
        return VuGetCachedAsset(g_p##ACCESSOR, s_name);           \
    }
#include "asset/VuSystemAssets.inc"
#undef VU_SYSTEM_ASSET_ACCESSOR

bool CVUSystemAssetHelper::HasCachedAssets()
{
    bool any = !g_pNormalizedQuadVBO.IsNull() || !g_pNormalizedQuadYFlipVBO.IsNull() ||
               !g_pTextAtlasIBO.IsNull();
#define VU_SYSTEM_ASSET_ACCESSOR(KIND, ACCESSOR, NAME) any = any || !g_p##ACCESSOR.IsNull();
#include "asset/VuSystemAssets.inc"
#undef VU_SYSTEM_ASSET_ACCESSOR
    return any;
}
