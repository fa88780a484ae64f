#ifndef VUTEXTUREATLAS_H
#define VUTEXTUREATLAS_H

#include <vector>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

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
// are four independent layers, each with its own skyline packer. Column 0, row 0,
// the last column and the last row of every layer are never handed out.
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

    static const VU_UINT32 MAX_LAYERS = 4;

    CVUTextureAtlas();
    virtual ~CVUTextureAtlas();

    // Creates the bitmap (transparent) and one node per layer; false when the
    // bitmap cannot be created or the layer count is not 1 to 4.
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

    // Counts the records written since the last update into the used area.
    void UpdateAtlas();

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

private:
    CVUTextureAtlas(const CVUTextureAtlas&) = delete;
    CVUTextureAtlas& operator=(const CVUTextureAtlas&) = delete;

    CVUString m_name;
    CVUSharedPtr<CVUBitmap> m_pBitmap;
    NodeList m_nodes[MAX_LAYERS];
    VU_LOADED_TEXTURES m_loadedTextures;
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    VU_UINT32 m_uLayers;
    VU_UINT32 m_uUsedArea;
    VU_UINT32 m_uCountedRecords;
};

#endif
