// Arbitrary bytes as an image: the first byte chooses the decoder (PNG,
// nine-patch PNG, JPEG, WebP, GIF, TGA), the rest is the encoded image, decoded
// from memory; the size is also read from a file of the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "asset/VuImageDecoderGIF.h"
#include "asset/VuImageDecoderJPG.h"
#include "asset/VuImageDecoderNPatchPNG.h"
#include "asset/VuImageDecoderPNG.h"
#include "asset/VuImageDecoderTGA.h"
#include "asset/VuImageDecoderWEBP.h"
#include "graphics/VuBitmap.h"
#include "support/VuTestLogCapture.h"

namespace
{
const int DECODER_COUNT = 6;

CVUImageDecoder* Decoder(int index)
{
    static CVUImageDecoder* decoders[DECODER_COUNT] = {
        new CVUImageDecoderPNG(), new CVUImageDecoderNPatchPNG(), new CVUImageDecoderJPG(),
        new CVUImageDecoderWEBP(), new CVUImageDecoderGIF(), new CVUImageDecoderTGA()};
    return decoders[index % DECODER_COUNT];
}

CVUTestLogCapture& Log()
{
    static CVUTestLogCapture* log = new CVUTestLogCapture();
    return *log;
}

// The file is removed by an exit handler: its name is never destroyed, so that
// the handler can still read it whatever ran first at exit.
const std::string& ScratchFile()
{
    static const std::string* path = new std::string(
        (std::filesystem::temp_directory_path() / ("vufuzz-image-" + std::to_string(getpid()))).string());
    return *path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log();
    Decoder(0);
    ScratchFile();
    std::atexit([] { unlink(ScratchFile().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    CVUImageDecoder* decoder = Decoder(data[0]);
    const VU_UINT8* image = data + 1;
    const VU_UINT32 length = static_cast<VU_UINT32>(size - 1);
    (void)decoder->IsFormatSupported(image, length);
    std::unique_ptr<CVUBitmap> bitmap(decoder->Decode(image, length));
    {
        std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image), static_cast<std::streamsize>(length));
    }
    VU_UINT32 width = 0;
    VU_UINT32 height = 0;
    (void)decoder->GetImageDimensions(CVUString(ScratchFile().c_str()), &width, &height);
    Log().Clear();
    return 0;
}
