/*
 * Pairs the nine-patch PNG image decoder with the compound extension 9.png, which the asset loader
 * cuts from a path whole.
 */
#include "asset/VuAssetDecoderNPatchPNG.h"

#include "asset/VuImageDecoderNPatchPNG.h"

namespace
{
const char* const EXTENSIONS[] = {"9.png"};
}

CVUAssetDecoderNPatchPNG::CVUAssetDecoderNPatchPNG()
{
    SetDecoder(new CVUImageDecoderNPatchPNG());
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderNPatchPNG::~CVUAssetDecoderNPatchPNG() {}
