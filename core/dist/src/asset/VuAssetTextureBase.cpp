/*
 * Keeps the state shared by textures: dimensions, filter and wrap configuration, and the list of
 * regions awaiting upload. Configuration setters mark the whole texture dirty before requesting a
 * hardware load, while AddDirtyRegion queues just one rectangle.
 */
#include "asset/VuAssetTextureBase.h"

VU_DEFINE_RTTI(CVUAssetTextureBase);

CVUAssetTextureBase::CVUAssetTextureBase(USAGE usage)
    : m_nWidth(0), m_nHeight(0), m_configuration(), m_dirtyRegions(), m_usage(usage)
{
}

CVUAssetTextureBase::~CVUAssetTextureBase() {}

void CVUAssetTextureBase::DirtyEntireTexture()
{
    // Earlier partial regions are dropped because the full rectangle covers them.
    m_dirtyRegions.clear();
    m_dirtyRegions.push_back(VU_RECT_REL(0, 0, GetWidth(), GetHeight()));
}

void CVUAssetTextureBase::SetMinificationFilter(VU_MIN_MAG_FILTER minification, VU_MIN_MAG_FILTER magnification)
{
    DirtyEntireTexture();
    m_configuration.minFilter = minification;
    m_configuration.magFilter = magnification;
    RequestHardwareLoad();
}

void CVUAssetTextureBase::SetTextureWrap(VU_TEXTURE_WRAP s, VU_TEXTURE_WRAP t)
{
    DirtyEntireTexture();
    m_configuration.wrapS = s;
    m_configuration.wrapT = t;
    RequestHardwareLoad();
}

void CVUAssetTextureBase::SetConfiguration(const VU_TEXTURE_CONFIG& configuration)
{
    DirtyEntireTexture();
    m_configuration = configuration;
    RequestHardwareLoad();
}

void CVUAssetTextureBase::AddDirtyRegion(const VU_RECT_REL& rectangle)
{
    // Rectangles are appended as given, with no merging of overlaps or clipping to the texture
    // bounds.
    m_dirtyRegions.push_back(rectangle);
    RequestHardwareLoad();
}
