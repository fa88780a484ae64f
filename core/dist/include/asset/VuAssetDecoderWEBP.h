#ifndef VUASSETDECODERWEBP_H
#define VUASSETDECODERWEBP_H

#include "asset/VuAssetDecoderImage.h"

// Image textures from "webp" files through CVUImageDecoderWEBP.
class CVUAssetDecoderWEBP : public CVUAssetDecoderImage
{
public:
    CVUAssetDecoderWEBP();
    virtual ~CVUAssetDecoderWEBP();
};

#endif
