/*
 * Pairs the JPG image decoder with the two file extensions that select it, jpg and jpeg.
 */
#include "asset/VuAssetDecoderJPG.h"

#include "asset/VuImageDecoderJPG.h"

namespace
{
const char* const EXTENSIONS[] = {"jpg", "jpeg"};
}

CVUAssetDecoderJPG::CVUAssetDecoderJPG()
{
    SetDecoder(new CVUImageDecoderJPG());
    SetExtensions(EXTENSIONS, 2);
}

CVUAssetDecoderJPG::~CVUAssetDecoderJPG() {}
