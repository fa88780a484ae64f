/*
 * Pairs the TGA image decoder with the one file extension that selects it, tga.
 */
#include "asset/VuAssetDecoderTGA.h"

#include "asset/VuImageDecoderTGA.h"

namespace
{
const char* const EXTENSIONS[] = {"tga"};
}

CVUAssetDecoderTGA::CVUAssetDecoderTGA()
{
    SetDecoder(new CVUImageDecoderTGA());
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderTGA::~CVUAssetDecoderTGA() {}
