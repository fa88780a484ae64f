/*
 * Carries the width, height and target bitmap for an image load; by default both sizes are -1 and
 * the bitmap is null.
 */
#include "asset/VuImageAssetLoadParams.h"

VU_DEFINE_RTTI(CVUImageAssetLoadParams);

CVUImageAssetLoadParams::CVUImageAssetLoadParams() : m_nWidth(-1), m_nHeight(-1), m_pBitmap(nullptr)
{
}

CVUImageAssetLoadParams::CVUImageAssetLoadParams(int width, int height, CVUBitmap* bitmap)
    : m_nWidth(width), m_nHeight(height), m_pBitmap(bitmap)
{
}

CVUImageAssetLoadParams::~CVUImageAssetLoadParams()
{
}

void CVUImageAssetLoadParams::SetScaling(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
}
