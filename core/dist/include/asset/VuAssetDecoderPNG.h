#ifndef VUASSETDECODERPNG_H
#define VUASSETDECODERPNG_H

#include "asset/VuAssetDecoderImage.h"

// Image textures from "png" files through CVUImageDecoderPNG.
class CVUAssetDecoderPNG : public CVUAssetDecoderImage
{
public:
    CVUAssetDecoderPNG();
    virtual ~CVUAssetDecoderPNG();
};

#endif
