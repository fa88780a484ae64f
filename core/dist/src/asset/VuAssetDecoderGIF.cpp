/*
 * Sets up the image decoder base with a GIF decoder and the gif extension.
 */
#include "asset/VuAssetDecoderGIF.h"

#include "asset/VuImageDecoderGIF.h"

namespace
{
const char* const EXTENSIONS[] = {"gif"};
}

CVUAssetDecoderGIF::CVUAssetDecoderGIF()
{
    SetDecoder(new CVUImageDecoderGIF());
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderGIF::~CVUAssetDecoderGIF() {}
