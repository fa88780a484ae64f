/*
 * Packs small coverage images into one bitmap and hands that bitmap to a texture asset.
 * CreateNewAtlas has to succeed first, since it sets the size, the bitmap and a skyline per layer.
 * GetRegion then reserves a rectangle by raising the skyline, SetRegion writes the pixels there
 * and appends a record, and GetTexture finds that record again by id and owner. Pixels, filter and
 * wrap settings reach the texture only in UpdateAtlas, which also brings the used area up to date.
 */
#include "graphics/VuTextureAtlas.h"

#include <climits>
#include <cstdlib>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "logging/VuLog.h"

namespace
{
// The asset system's usage code of a glyph atlas texture.
const CVUAssetTextureBase::USAGE ATLAS_TEXTURE_USAGE = 1;
}  // namespace

// With zero layers, GetRegion finds no room and GetNodes returns null until CreateNewAtlas has
// run.
CVUTextureAtlas::CVUTextureAtlas()
    : m_nWidth(0), m_nHeight(0), m_uLayers(0), m_textureConfig(), m_uUsedArea(0), m_uCountedRecords(0)
{
}

CVUTextureAtlas::~CVUTextureAtlas()
{
}

bool CVUTextureAtlas::CreateNewAtlas(VU_UINT32 width, VU_UINT32 height, VU_UINT32 layers)
{
    // A side of 3 is the least that leaves one usable pixel inside the one-pixel border. The upper
    // limit keeps width * height within a signed 32-bit integer.
    if (layers == 0 || layers > MAX_LAYERS || width < 3 || height < 3 || width > 0x7FFF || height > 0x7FFF)
    {
        return false;
    }
    if (m_pBitmap.IsNull())
    {
        m_pBitmap = CVUSharedPtr<CVUBitmap>(new CVUBitmap());
    }
    if (!m_pBitmap->Create(static_cast<int>(width), static_cast<int>(height)))
    {
        return false;
    }
    m_uLayers = layers;
    m_nWidth = static_cast<VU_INT32>(width);
    m_nHeight = static_cast<VU_INT32>(height);
    m_pBitmap->Fill(CVUColor());
    ClearRecords();
    // Runs over MAX_LAYERS, not just the requested layers, so that no skyline of an earlier,
    // deeper atlas survives.
    for (VU_UINT32 layer = 0; layer < MAX_LAYERS; ++layer)
    {
        m_nodes[layer].clear();
        if (layer < layers)
        {
            // The skyline starts as one flat segment inside the border: a 512 wide atlas gets x 1
            // and width 510, so columns 0 and 511 stay free.
            m_nodes[layer].push_back(SkylineNode{1, 1, m_nWidth - 2});
        }
    }
    return true;
}

// Returns the lowest y at which a rectangle can rest with its left edge on the given node, or -1
// if it would reach the right or bottom border. That y is the largest among the nodes the
// rectangle spans, because it must clear them all.
VU_INT32 CVUTextureAtlas::Fit(VU_UINT32 layer, VU_UINT32 node, VU_INT32 width, VU_INT32 height) const
{
    if (layer >= m_uLayers || node >= m_nodes[layer].size())
    {
        return -1;
    }
    const NodeList& nodes = m_nodes[layer];
    if (nodes[node].x + width > m_nWidth - 1)
    {
        return -1;
    }
    VU_INT32 y = nodes[node].y;
    VU_INT32 remaining = width;
    for (size_t i = node; i < nodes.size() && remaining > 0; ++i)
    {
        if (nodes[i].y > y)
        {
            y = nodes[i].y;
        }
        if (y + height > m_nHeight - 1)
        {
            return -1;
        }
        remaining -= nodes[i].width;
    }
    return y;
}

// Reserves space in the first layer that has any. Within that layer the position with the smallest
// bottom edge wins, and a tie goes to the narrower node. The space is taken at once, even if
// SetRegion is never called for it. On failure the rectangle is -1, -1, 0, 0.
VU_REGION CVUTextureAtlas::GetRegion(VU_INT32 width, VU_INT32 height)
{
    VU_REGION region;
    region.rect = VU_RECT_REL{-1, -1, 0, 0};
    if (m_uLayers == 0 || width <= 0 || height <= 0)
    {
        return region;
    }
    VU_INT32 bestIndex = -1;
    VU_UINT32 layer = 0;
    for (; layer < m_uLayers; ++layer)
    {
        VU_INT32 bestBottom = INT_MAX;
        VU_INT32 bestWidth = INT_MAX;
        const NodeList& nodes = m_nodes[layer];
        for (VU_UINT32 i = 0; i < nodes.size(); ++i)
        {
            const VU_INT32 y = Fit(layer, i, width, height);
            if (y < 0)
            {
                continue;
            }
            const VU_INT32 bottom = y + height;
            if (bottom < bestBottom || (bottom == bestBottom && nodes[i].width < bestWidth))
            {
                bestBottom = bottom;
                bestWidth = nodes[i].width;
                bestIndex = static_cast<VU_INT32>(i);
                region.rect = VU_RECT_REL{nodes[i].x, y, width, height};
            }
        }
        if (bestIndex >= 0)
        {
            break;
        }
    }
    if (bestIndex < 0)
    {
        region.layer = static_cast<VU_INT32>(m_uLayers - 1);
        return region;
    }
    region.layer = static_cast<VU_INT32>(layer);
    region.valid = true;

    NodeList& nodes = m_nodes[layer];
    // The new segment goes in front of the nodes it covers, which are then cut back from the left.
    // In an empty 512 wide layer, a 10 x 20 request inserts x 1, y 21, width 10, and the old node
    // shrinks from x 1, width 510 to x 11, width 500.
    nodes.insert(nodes.begin() + bestIndex, SkylineNode{region.rect.x, region.rect.y + height, width});
    for (size_t i = static_cast<size_t>(bestIndex) + 1; i < nodes.size();)
    {
        const SkylineNode& previous = nodes[i - 1];
        const VU_INT32 previousEnd = previous.x + previous.width;
        if (nodes[i].x >= previousEnd)
        {
            break;
        }
        const VU_INT32 shrink = previousEnd - nodes[i].x;
        nodes[i].x += shrink;
        nodes[i].width -= shrink;
        if (nodes[i].width > 0)
        {
            break;
        }
        // The node lay wholly under the new one. The index stays put because the next node has
        // moved into its place.
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Merge(layer);
    return region;
}

void CVUTextureAtlas::Merge(VU_UINT32 layer)
{
    if (layer >= m_uLayers)
    {
        return;
    }
    NodeList& nodes = m_nodes[layer];
    for (size_t i = 0; i + 1 < nodes.size();)
    {
        if (nodes[i].y == nodes[i + 1].y)
        {
            // No step forward after a join, so a run of three or more segments at the same height
            // collapses into one.
            nodes[i].width += nodes[i + 1].width;
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        else
        {
            ++i;
        }
    }
}

bool CVUTextureAtlas::IsWritable(const VU_REGION& region, VU_INT32 width, VU_INT32 height) const
{
    return region.valid && region.layer >= 0 && static_cast<VU_UINT32>(region.layer) < m_uLayers &&
           region.rect.x >= 1 && region.rect.y >= 1 && width >= 0 && height >= 0 &&
           region.rect.x + width - 1 < m_nWidth && region.rect.y + height - 1 < m_nHeight &&
           !m_pBitmap.IsNull() && m_pBitmap->GetPixels() != nullptr;
}

// Stores the rectangle in pixels and also as texture coordinates from 0 to 1: x 1 and width 10 in
// a 512 wide atlas give 1/512 and 11/512.
void CVUTextureAtlas::AppendRecord(VU_INT64 id, void* owner, VU_INT32 layer, VU_INT32 x, VU_INT32 y,
                                   VU_INT32 width, VU_INT32 height)
{
    const float w = static_cast<float>(m_nWidth);
    const float h = static_cast<float>(m_nHeight);
    m_loadedTextures.textures.push_back(VU_TEXTURE_DETAILS{id, owner, layer, x, y, width, height, x / w, y / h,
                                                           (x + width) / w, (y + height) / h, 0});
}

void CVUTextureAtlas::SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride)
{
    const VU_RECT_REL& rect = region.rect;
    // Null data is accepted only for an empty rectangle, which writes no pixels but still gets a
    // record, so a later GetTexture finds it.
    if (!IsWritable(region, rect.width, rect.height) || (data == nullptr && rect.width > 0 && rect.height > 0))
    {
        return;
    }
    unsigned int* pixels = m_pBitmap->GetPixels();
    for (VU_INT32 r = 0; r < rect.height; ++r)
    {
        unsigned int* row = pixels + static_cast<size_t>(rect.y + r) * static_cast<size_t>(m_nWidth) + rect.x;
        const VU_UINT8* source = data + static_cast<std::ptrdiff_t>(r) * stride;
        for (VU_INT32 c = 0; c < rect.width; ++c)
        {
            const unsigned int b = source[c];
            // Copies the coverage byte into all four channels, so 0x80 becomes 0x80808080. The OR
            // keeps bits already set in the pixel.
            row[c] |= b | b << 8 | b << 16 | b << 24;
        }
    }
    AppendRecord(id, owner, region.layer, rect.x, rect.y, rect.width, rect.height);
}

// Each hit raises the use count. The pointer leads into the record vector, so it must not be kept
// across a later AppendRecord or ClearRecords.
VU_TEXTURE_DETAILS* CVUTextureAtlas::GetTexture(VU_INT64 id, void* owner)
{
    for (VU_TEXTURE_DETAILS& details : m_loadedTextures.textures)
    {
        if (details.id == id && details.owner == owner)
        {
            ++details.useCount;
            return &details;
        }
    }
    return nullptr;
}

void CVUTextureAtlas::ClearRecords()
{
    m_loadedTextures.textures.clear();
    m_uUsedArea = 0;
    // Must be reset together with the list, or UpdateAtlas would skip the first new records when
    // it adds up the area.
    m_uCountedRecords = 0;
}

unsigned int* CVUTextureAtlas::GetPixelRow(VU_INT32 y) const
{
    return m_pBitmap->GetPixels() + static_cast<size_t>(y) * static_cast<size_t>(m_nWidth);
}

// Null until the first UpdateAtlas creates the texture.
CVUSharedPtr<CVUAssetTexture> CVUTextureAtlas::GetGLTexture() const
{
    return m_pTexture;
}

CVUSharedPtr<CVUAssetTexture> CVUTextureAtlas::GetTextureAsset() const
{
    return m_pTexture;
}

void CVUTextureAtlas::SetTextureFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER minification,
                                       CVUAssetTextureBase::VU_MIN_MAG_FILTER magnification)
{
    // Only stored here; the texture takes the setting at the next UpdateAtlas.
    m_textureConfig.minFilter = minification;
    m_textureConfig.magFilter = magnification;
}

void CVUTextureAtlas::SetTextureWrap(CVUAssetTextureBase::VU_TEXTURE_WRAP s, CVUAssetTextureBase::VU_TEXTURE_WRAP t)
{
    m_textureConfig.wrapS = s;
    m_textureConfig.wrapT = t;
}

bool CVUTextureAtlas::RenderAtlasToPng(const CVUString& path) const
{
    if (m_pBitmap.IsNull())
    {
        return false;
    }
    return CVUBitmapUtilities::SavePNG(m_pBitmap.Get(), path);
}

void CVUTextureAtlas::UpdateAtlas()
{
    if (m_pTexture.IsNull())
    {
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(ATLAS_TEXTURE_USAGE));
        texture->SetName(m_name);
        CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
        if (manager == nullptr || !manager->AddAsset(texture))
        {
            VU_LOG("CVUTextureAtlas", VU_LOG_SEVERITY_FATAL,
                   "Assertion failed: Could not add the empty texture to the asset manager");
            abort();
        }
        // Kept only once the asset manager has accepted it; later calls reuse this same texture.
        m_pTexture = texture;
    }
    // Every request before the next drawn frame shares one pending upload.
    m_pTexture->SetMinificationFilter(m_textureConfig.minFilter, m_textureConfig.magFilter);
    m_pTexture->SetTextureWrap(m_textureConfig.wrapS, m_textureConfig.wrapT);
    m_pTexture->SetBitmap(m_pBitmap);
    m_pTexture->Load();

    const std::vector<VU_TEXTURE_DETAILS>& records = m_loadedTextures.textures;
    // Adds only the records appended since the last call, so no area is counted twice.
    for (size_t i = m_uCountedRecords; i < records.size(); ++i)
    {
        m_uUsedArea += static_cast<VU_UINT32>(records[i].width * records[i].height);
    }
    m_uCountedRecords = static_cast<VU_UINT32>(records.size());
}

const CVUTextureAtlas::NodeList* CVUTextureAtlas::GetNodes(VU_UINT32 layer) const
{
    return layer < m_uLayers ? &m_nodes[layer] : nullptr;
}

// Returns a fraction, not a percentage: 65536 used pixels in a single 512 x 512 layer give 0.25.
// Records added since the last UpdateAtlas are not included, and an atlas without a size gives 0.
float CVUTextureAtlas::GetAtlasPercentageUsed() const
{
    const double total = static_cast<double>(m_nWidth) * m_nHeight * m_uLayers;
    return total > 0.0 ? static_cast<float>(m_uUsedArea / total) : 0.0f;
}
