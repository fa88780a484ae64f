// GIF decoding with the engine's own reader (CVUAnimatedGIF), from a file or memory.

#include "asset/VuImageDecoderGIF.h"

#include <new>

#include "asset/VuAnimatedGIF.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
// Decodes one frame of a GIF into a bitmap. Both DecodeImpl overloads open their source, a file or
// a block of memory, and hand it to DecodeFrom with the matching seek, read and tell functions.
// DecodeFrom builds a reader on that source, takes the requested frame and drops the reader, after
// which the overload closes the source.
const char* const TAG = "CVUImageDecoderGIF::Decode";

CVUBitmap* DecodeFrom(VU_VOID_SEEK_FUNC pfnSeek, VU_VOID_READ_FUNC pfnRead, VU_VOID_TELL_FUNC pfnTell, void* pSource,
                      const VU_DECODER_BITMAP_PARAMS* pParams)
{
    CVUAnimatedGIF* pGif = new (std::nothrow)
        CVUAnimatedGIF(pfnSeek, pfnRead, pfnTell, pSource, pParams->nWidth, pParams->nHeight, pParams->nDepth);
    if (!pGif)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not allocate aGIF.");
        return nullptr;
    }
    // The reader is deleted before the bitmap is returned, so the frame must not rely on it, nor
    // on the source, which the caller closes next.
    CVUBitmap* pResult = pGif->GetFrameBuffer(pParams->nFrame);
    delete pGif;
    return pResult;
}
} // namespace

CVUImageDecoderGIF::CVUImageDecoderGIF() : CVUImageDecoder(true, false)
{
    std::vector<const char*> signatures;
    signatures.push_back("GIF89a");
    signatures.push_back("GIF87a");
    SetMagicByteInformation(0, signatures);
}

CVUImageDecoderGIF::~CVUImageDecoderGIF()
{
}

// The size query is not supported: it fails without touching the outputs.
bool CVUImageDecoderGIF::GetImageDimensions(const CVUString&, VU_UINT32*, VU_UINT32*)
{
    return false;
}

CVUBitmap* CVUImageDecoderGIF::DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    const char* pPath = path.GetData();
    if (!pPath)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "No filename given.");
        return nullptr;
    }
    FILE* pFile = VU_FOPEN(nullptr, pPath, "rb");
    if (!pFile)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not open file.");
        return nullptr;
    }
    CVUBitmap* pResult = DecodeFrom(VU_VOID_FSEEK, VU_VOID_FREAD, VU_VOID_FTELL, pFile, pParams);
    VU_FCLOSE(pFile);
    return pResult;
}

CVUBitmap* CVUImageDecoderGIF::DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    // Null data never reaches VU_MOPEN; it takes the same failure path as a source that could not
    // be opened.
    memsource_struct* pSource = pData ? VU_MOPEN(pData, uLength) : nullptr;
    if (!pSource)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not open memory source for reading.");
        return nullptr;
    }
    CVUBitmap* pResult = DecodeFrom(VU_VOID_MSEEK, VU_VOID_MREAD, VU_VOID_MTELL, pSource, pParams);
    VU_MCLOSE(pSource);
    return pResult;
}
