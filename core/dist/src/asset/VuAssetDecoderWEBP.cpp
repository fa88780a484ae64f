/*
 * Pairs the WEBP image decoder with the one file extension that selects it, webp.
 */
#include "asset/VuAssetDecoderWEBP.h"

#include "asset/VuImageDecoderWEBP.h"

namespace
{
const char* const EXTENSIONS[] = {"webp"};
}

CVUAssetDecoderWEBP::CVUAssetDecoderWEBP()
{
    SetDecoder(new CVUImageDecoderWEBP());
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderWEBP::~CVUAssetDecoderWEBP() {}
