#ifndef VUGLTEXTUREOBJECT_H
#define VUGLTEXTUREOBJECT_H

#include <vector>

#include "renderer/VuGLAbstractBufferObject.h"

// One 2-D GL texture behind a texture asset. Its size, format and type are
// fixed by Configure; each load applies the asset's filters and wraps and
// uploads the asset's bitmap, whole or one dirty region at a time. A texture
// without a bitmap (a framebuffer attachment) only receives storage. Binds
// and deletes go through the GL renderer's per-unit record; no GL call is
// made on construction or destruction. Runs on the drawing thread only.
class CVUGLTextureObject : public CVUGLAbstractBufferObject
{
public:
    CVUGLTextureObject();
    virtual ~CVUGLTextureObject();

    // Stores the image parameters and asks for a full upload at the next load.
    void Configure(int level, int internalFormat, int width, int height, int border, unsigned int format,
                   unsigned int type);

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    // Frees the name; the next load specifies the whole image again.
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;

    int GetLevel() const { return m_nLevel; }
    int GetInternalFormat() const { return m_nInternalFormat; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    unsigned int GetFormat() const { return m_uFormat; }
    unsigned int GetType() const { return m_uType; }
    bool IsFullUploadPending() const { return m_bFullUpload; }

private:
    void UploadRegion(const unsigned char* pixels, int pitch, int x, int y, int width, int height);

    int m_nLevel;
    int m_nInternalFormat;
    int m_nWidth;
    int m_nHeight;
    int m_nBorder;
    unsigned int m_uFormat;
    unsigned int m_uType;
    bool m_bFullUpload;
    // Scratch rows of a region narrower than the texture, kept so that
    // region uploads do not allocate each time.
    std::vector<unsigned char> m_regionRows;
};

#endif
