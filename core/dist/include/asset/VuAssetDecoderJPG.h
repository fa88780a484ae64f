#ifndef VUASSETDECODERJPG_H
#define VUASSETDECODERJPG_H

#include "asset/VuAssetDecoderImage.h"

// Image textures from "jpg", "jpeg" files through CVUImageDecoderJPG.
class CVUAssetDecoderJPG : public CVUAssetDecoderImage
{
public:
    CVUAssetDecoderJPG();
    virtual ~CVUAssetDecoderJPG();
};

#endif
