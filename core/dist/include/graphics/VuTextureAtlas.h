#ifndef VUTEXTUREATLAS_H
#define VUTEXTUREATLAS_H

#include <cstddef>
#include <vector>

#include "asset/VuAssetTextureBase.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAssetTexture;
class CVUBitmap;

// A rectangle handed out by the packer, in one layer (colour channel) of the atlas.
struct VU_REGION
{
    VU_REGION() : rect(), layer(0), valid(false) {}

    VU_RECT_REL rect;
    VU_INT32 layer;
    bool valid;
};

// One written region.
struct VU_TEXTURE_DETAILS
{
    VU_INT64 id;
    void* owner;
    VU_INT32 layer;
    VU_INT32 x;
    VU_INT32 y;
    VU_INT32 width;
    VU_INT32 height;
    float left;
    float top;
    float right;
    float bottom;
    VU_UINT32 useCount;
};

struct VU_LOADED_TEXTURES
{
    std::vector<VU_TEXTURE_DETAILS> textures;
};

// Packs single-channel images into a 32-bit bitmap whose four bytes per pixel
// are four independent layers, each with its own skyline packer, and publishes
// the bitmap as one texture asset. Column 0, row 0, the last column and the last
// row of every layer are never handed out.
class CVUTextureAtlas
{
public:
    // Columns x .. x + width - 1 of a layer are free from row y down.
    struct SkylineNode
    {
        VU_INT32 x;
        VU_INT32 y;
        VU_INT32 width;
    };
    typedef std::vector<SkylineNode> NodeList;

    static constexpr VU_UINT32 MAX_LAYERS = 4;

    CVUTextureAtlas();
    virtual ~CVUTextureAtlas();

    // Creates the bitmap (transparent) and one node per layer; false when the
    // bitmap cannot be created or the layer count is not 1 to 4. On an atlas
    // that already holds regions the old node lists and records go first.
    bool CreateNewAtlas(VU_UINT32 width, VU_UINT32 height, VU_UINT32 layers);
    // Allocates width x height in the first layer with room; invalid when none has.
    VU_REGION GetRegion(VU_INT32 width, VU_INT32 height);
    // Top row at which a rectangle starting at that node fits, or -1.
    VU_INT32 Fit(VU_UINT32 layer, VU_UINT32 node, VU_INT32 width, VU_INT32 height) const;
    // Joins neighbouring nodes of equal y.
    void Merge(VU_UINT32 layer);

    // ORs the 8-bit data into all four channels of the region and appends a record.
    virtual void SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride);
    // The first record with that id and owner (its use count increased), or null.
    virtual VU_TEXTURE_DETAILS* GetTexture(VU_INT64 id, void* owner);

    // The texture asset, or null before the first UpdateAtlas.
    virtual CVUSharedPtr<CVUAssetTexture> GetGLTexture() const;
    CVUSharedPtr<CVUAssetTexture> GetTextureAsset() const;

    // Creates and registers the texture asset on first use (a refusal stops the
    // process), applies the filters and wrap modes, hands the whole bitmap over
    // for upload at the next drawn frame and counts new records into the used area.
    void UpdateAtlas();

    // Stored only; they reach the texture asset at the next UpdateAtlas.
    void SetTextureFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER minification,
                          CVUAssetTextureBase::VU_MIN_MAG_FILTER magnification);
    void SetTextureWrap(CVUAssetTextureBase::VU_TEXTURE_WRAP s, CVUAssetTextureBase::VU_TEXTURE_WRAP t);
    const CVUAssetTextureBase::VU_TEXTURE_CONFIG& GetTextureConfiguration() const { return m_textureConfig; }

    // Writes the whole bitmap as a PNG file; false when it cannot.
    bool RenderAtlasToPng(const CVUString& path) const;

    CVUSharedPtr<CVUBitmap> GetBitmap() const { return m_pBitmap; }
    const NodeList* GetNodes(VU_UINT32 layer) const;
    VU_LOADED_TEXTURES& GetLoadedTextures() { return m_loadedTextures; }
    float GetAtlasPercentageUsed() const;
    VU_INT32 GetWidth() const { return m_nWidth; }
    VU_INT32 GetHeight() const { return m_nHeight; }
    VU_UINT32 GetLayerCount() const { return m_uLayers; }
    void SetName(const CVUString& name) { m_name = name; }
    const CVUString& GetName() const { return m_name; }

protected:
    // Appends the record of a written region (texture coordinates from the atlas size).
    void AppendRecord(VU_INT64 id, void* owner, VU_INT32 layer, VU_INT32 x, VU_INT32 y, VU_INT32 width,
                      VU_INT32 height);
    // Whether a region lies inside the atlas, off its first row and column.
    bool IsWritable(const VU_REGION& region, VU_INT32 width, VU_INT32 height) const;
    // Replaces the layer's byte of width x height pixels at (x, y) with the
    // rows of data (stride values apart), each value truncated to an integer and
    // its low byte kept; the other three bytes keep their values. The caller
    // checks the rectangle first (IsWritable).
    template <typename T>
    void WriteLayer(VU_INT32 layer, VU_INT32 x, VU_INT32 y, VU_INT32 width, VU_INT32 height, const T* data,
                    VU_INT32 stride);
    // Forgets every record (and what was counted of them); glyph atlases free
    // the owner copies first.
    virtual void ClearRecords();
    // The first pixel of a bitmap row.
    unsigned int* GetPixelRow(VU_INT32 y) const;

private:
    CVUTextureAtlas(const CVUTextureAtlas&) = delete;
    CVUTextureAtlas& operator=(const CVUTextureAtlas&) = delete;

    CVUString m_name;
    CVUSharedPtr<CVUBitmap> m_pBitmap;
    NodeList m_nodes[MAX_LAYERS];
    CVUSharedPtr<CVUAssetTexture> m_pTexture;
    VU_LOADED_TEXTURES m_loadedTextures;
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    VU_UINT32 m_uLayers;
    CVUAssetTextureBase::VU_TEXTURE_CONFIG m_textureConfig;
    VU_UINT32 m_uUsedArea;
    VU_UINT32 m_uCountedRecords;
};

template <typename T>
void CVUTextureAtlas::WriteLayer(VU_INT32 layer, VU_INT32 x, VU_INT32 y, VU_INT32 width, VU_INT32 height,
                                 const T* data, VU_INT32 stride)
{
    const unsigned int shift = 8u * static_cast<unsigned int>(layer);
    const unsigned int keep = ~(0xFFu << shift);
    unsigned int* pixels = GetPixelRow(y) + x;
    const size_t rowPixels = static_cast<size_t>(m_nWidth);
    for (VU_INT32 r = 0; r < height; ++r, pixels += rowPixels)
    {
        const T* source = data + static_cast<std::ptrdiff_t>(r) * stride;
        for (VU_INT32 c = 0; c < width; ++c)
        {
            const unsigned int value = static_cast<unsigned int>(static_cast<int>(source[c])) & 0xFFu;
            pixels[c] = (pixels[c] & keep) | (value << shift);
        }
    }
}

#endif
