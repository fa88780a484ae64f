#ifndef VUIMAGEASSETLOADPARAMS_H
#define VUIMAGEASSETLOADPARAMS_H

#include "asset/VuAssetLoadParams.h"

class CVUBitmap;

// Options of the image decoders: a wanted size and a bitmap to decode into.
// The bitmap is not owned by the parameters.
class CVUImageAssetLoadParams : public CVUAssetLoadParams
{
    VU_DECLARE_RTTI(CVUImageAssetLoadParams, CVUAssetLoadParams, VU_RTTI_INSTANTIABLE)

public:
    CVUImageAssetLoadParams();
    CVUImageAssetLoadParams(int width, int height, CVUBitmap* bitmap);
    virtual ~CVUImageAssetLoadParams();

    // Sets the wanted width and height; the target bitmap stays.
    void SetScaling(int width, int height);

    int GetWidth() const
    {
        return m_nWidth;
    }
    int GetHeight() const
    {
        return m_nHeight;
    }
    CVUBitmap* GetBitmap() const
    {
        return m_pBitmap;
    }

private:
    int m_nWidth;
    int m_nHeight;
    CVUBitmap* m_pBitmap;
};

#endif
