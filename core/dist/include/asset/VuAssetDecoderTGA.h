#ifndef VUASSETDECODERTGA_H
#define VUASSETDECODERTGA_H

#include "asset/VuAssetDecoderImage.h"

// Image textures from "tga" files through CVUImageDecoderTGA.
class CVUAssetDecoderTGA : public CVUAssetDecoderImage
{
public:
    CVUAssetDecoderTGA();
    virtual ~CVUAssetDecoderTGA();
};

#endif
