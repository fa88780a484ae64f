#ifndef VUASSETTEXTUREBASE_H
#define VUASSETTEXTUREBASE_H

#include <vector>

#include "asset/VuAssetHardware.h"
#include "utility/VuRect.h"

// What every texture has: a size, a usage code, the sampling configuration
// and the dirty rectangles the next upload must send.
class CVUAssetTextureBase : public CVUAssetHardware
{
    VU_DECLARE_RTTI(CVUAssetTextureBase, CVUAssetHardware, VU_RTTI_NON_INSTANTIABLE)

public:
    enum VU_TEXTURE_WRAP
    {
        VU_TEXTURE_WRAP_CLAMP_TO_EDGE = 0,
        VU_TEXTURE_WRAP_MIRRORED_REPEAT = 1,
        VU_TEXTURE_WRAP_REPEAT = 2
    };

    enum VU_MIN_MAG_FILTER
    {
        VU_MIN_MAG_FILTER_LINEAR = 0,
        VU_MIN_MAG_FILTER_NEAREST = 1
    };

    // 0 images and most textures, 1 the text atlas, 2 render targets.
    typedef int USAGE;

    struct VU_TEXTURE_CONFIG
    {
        VU_TEXTURE_CONFIG()
            : wrapS(VU_TEXTURE_WRAP_CLAMP_TO_EDGE),
              wrapT(VU_TEXTURE_WRAP_CLAMP_TO_EDGE),
              minFilter(VU_MIN_MAG_FILTER_LINEAR),
              magFilter(VU_MIN_MAG_FILTER_LINEAR)
        {
        }
        VU_TEXTURE_WRAP wrapS;
        VU_TEXTURE_WRAP wrapT;
        VU_MIN_MAG_FILTER minFilter;
        VU_MIN_MAG_FILTER magFilter;
    };

    explicit CVUAssetTextureBase(USAGE usage);
    virtual ~CVUAssetTextureBase();

    virtual void OnUnload() override = 0;

    virtual VU_INT32 GetWidth() const { return m_nWidth; }
    virtual VU_INT32 GetHeight() const { return m_nHeight; }
    virtual bool HasExtendedDimensions() const { return false; }
    // One dirty rectangle covering the texture; requests nothing by itself.
    virtual void DirtyEntireTexture();

    void SetWidth(VU_INT32 width) { m_nWidth = width; }
    void SetHeight(VU_INT32 height) { m_nHeight = height; }
    USAGE GetUsage() const { return m_usage; }

    // The sampling setters dirty the whole texture and request a load.
    void SetMinificationFilter(VU_MIN_MAG_FILTER minification, VU_MIN_MAG_FILTER magnification);
    void SetTextureWrap(VU_TEXTURE_WRAP s, VU_TEXTURE_WRAP t);
    void SetConfiguration(const VU_TEXTURE_CONFIG& configuration);
    const VU_TEXTURE_CONFIG& GetConfiguration() const { return m_configuration; }

    // Appends the rectangle unchanged and requests a load.
    void AddDirtyRegion(const VU_RECT_REL& rectangle);
    const std::vector<VU_RECT_REL>& GetDirtyRegions() const { return m_dirtyRegions; }
    // The GPU object empties the list after an upload.
    void ClearDirtyRegions() { m_dirtyRegions.clear(); }

private:
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    VU_TEXTURE_CONFIG m_configuration;
    std::vector<VU_RECT_REL> m_dirtyRegions;
    USAGE m_usage;
};

#endif
