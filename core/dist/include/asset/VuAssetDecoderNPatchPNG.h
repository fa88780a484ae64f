#ifndef VUASSETDECODERNPATCHPNG_H
#define VUASSETDECODERNPATCHPNG_H

#include "asset/VuAssetDecoderImage.h"

// Image textures from "9.png" files through CVUImageDecoderNPatchPNG.
class CVUAssetDecoderNPatchPNG : public CVUAssetDecoderImage
{
public:
    CVUAssetDecoderNPatchPNG();
    virtual ~CVUAssetDecoderNPatchPNG();
};

#endif
