/*
 * Pairs the PNG image decoder with the one file extension that selects it, png.
 */
#include "asset/VuAssetDecoderPNG.h"

#include "asset/VuImageDecoderPNG.h"

namespace
{
const char* const EXTENSIONS[] = {"png"};
}

CVUAssetDecoderPNG::CVUAssetDecoderPNG()
{
    SetDecoder(new CVUImageDecoderPNG());
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderPNG::~CVUAssetDecoderPNG() {}
