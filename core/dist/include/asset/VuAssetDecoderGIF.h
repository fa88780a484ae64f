#ifndef VUASSETDECODERGIF_H
#define VUASSETDECODERGIF_H

#include "asset/VuAssetDecoderImage.h"

// Image textures from "gif" files through CVUImageDecoderGIF.
class CVUAssetDecoderGIF : public CVUAssetDecoderImage
{
public:
    CVUAssetDecoderGIF();
    virtual ~CVUAssetDecoderGIF();
};

#endif
