// PNG decoding through libpng, from a file or from memory. libpng's errors come back
// through a long jump to a trap armed for each call, so a corrupt image fails the call
// instead of ending the process.

#include "asset/VuImageDecoderPNG.h"

#include <csetjmp>
#include <cstring>

#include "asset/VuImageDecoderPNGPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const PNG_SIGNATURE = "\x89PNG\r\n\x1A\n";

// The memory source of one decode.
struct MemoryCursor
{
    const VU_UINT8* pPosition;
    VU_UINT32 uLength;
    VU_UINT32 uConsumed;
};

void ReadData(png_structp pPng, png_bytep pOut, png_size_t uCount)
{
    MemoryCursor* pCursor = static_cast<MemoryCursor*>(png_get_io_ptr(pPng));
    if (!pCursor || static_cast<VU_UINT64>(pCursor->uConsumed) + uCount > pCursor->uLength)
        png_error(pPng, "tried to read out-of-bounds memory");
    memcpy(pOut, pCursor->pPosition, uCount);
    pCursor->pPosition += uCount;
    pCursor->uConsumed += static_cast<VU_UINT32>(uCount);
}

// Everything libpng may jump out of runs in here; nothing in this frame changes after
// the trap is armed, and all state lives in the caller's context. False when libpng
// signalled an error.
__attribute__((noinline)) bool GuardedDecode(CVUImageDecoderPNGPriv* pPriv, VU_PNG_READ_CONTEXT* pContext,
                                             FILE* pFile, MemoryCursor* pCursor,
                                             const VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (setjmp(png_jmpbuf(pContext->pPng)))
        return false;
    pContext->pInfo = png_create_info_struct(pContext->pPng);
    if (!pContext->pInfo)
    {
        VU_LOG("(CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "Could not allocate png info struct.");
        return true;
    }
    pContext->pEndInfo = png_create_info_struct(pContext->pPng);
    if (!pContext->pEndInfo)
    {
        VU_LOG("(CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "Could not allocate png end info struct.");
        return true;
    }
    if (pFile)
        png_init_io(pContext->pPng, pFile);
    else
        png_set_read_fn(pContext->pPng, pCursor, ReadData);
    pContext->pResult = pPriv->DoDecompression(pContext, pParams);
    return true;
}

CVUBitmap* RunDecode(CVUImageDecoderPNGPriv* pPriv, FILE* pFile, MemoryCursor* pCursor,
                  const VU_DECODER_BITMAP_PARAMS* pParams)
{
    VU_PNG_READ_CONTEXT context;
    context.pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!context.pPng)
    {
        VU_LOG("(CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "Could not allocate png read struct.");
        return nullptr;
    }
    if (!GuardedDecode(pPriv, &context, pFile, pCursor, pParams))
    {
        VU_LOG("CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "Error signaled in PNG library code.");
        // A bitmap made for this call goes; a caller's target only loses its wrapper.
        delete context.pWorkingBitmap;
        delete context.pResult;
        context.pResult = nullptr;
    }
    context.Release();
    return context.pResult;
}

// Whether libpng rejects the header: the dimension query's own trap.
__attribute__((noinline)) bool GuardedReadInfo(png_structp pPng, png_infop pInfo, FILE* pFile)
{
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    png_init_io(pPng, pFile);
    png_read_info(pPng, pInfo);
    return true;
}
} // namespace

CVUImageDecoderPNG::CVUImageDecoderPNG() : CVUImageDecoder(false, true), m_pPriv(new CVUImageDecoderPNGPriv(this))
{
    SetMagicByteInformation(0, std::vector<const char*>(1, PNG_SIGNATURE));
}

CVUImageDecoderPNG::~CVUImageDecoderPNG()
{
    delete m_pPriv;
}

bool CVUImageDecoderPNG::GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight)
{
    FILE* pFile = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (!pFile)
    {
        VU_LOG("CVUImageDecoderPNG::GetImageDimensions", VU_LOG_SEVERITY_ERROR, "Could not open file: '%s'",
               path.GetData());
        return false;
    }
    png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!pPng)
    {
        VU_LOG("CVUImageDecoderPNG::GetImageDimensions", VU_LOG_SEVERITY_ERROR, "Could not allocate png read struct.");
        VU_FCLOSE(pFile);
        return false;
    }
    png_infop pInfo = png_create_info_struct(pPng);
    if (!pInfo)
    {
        VU_LOG("CVUImageDecoderPNG::GetImageDimensions", VU_LOG_SEVERITY_ERROR, "Could not allocate png info struct.");
        png_destroy_read_struct(&pPng, nullptr, nullptr);
        VU_FCLOSE(pFile);
        return false;
    }
    const bool bRead = GuardedReadInfo(pPng, pInfo, pFile);
    if (bRead)
    {
        if (pWidth)
            *pWidth = png_get_image_width(pPng, pInfo);
        if (pHeight)
            *pHeight = png_get_image_height(pPng, pInfo);
    }
    else
        VU_LOG("CVUImageDecoderPNG::GetImageDimensions", VU_LOG_SEVERITY_ERROR, "Error signaled in PNG library code.");
    png_destroy_read_struct(&pPng, &pInfo, nullptr);
    VU_FCLOSE(pFile);
    return bRead;
}

CVUBitmap* CVUImageDecoderPNG::DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    FILE* pFile = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (!pFile)
    {
        VU_LOG("CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "Could not open file: '%s'", path.GetData());
        return nullptr;
    }
    png_byte header[4];
    if (fread(header, 1, 4, pFile) != 4 || png_sig_cmp(header, 0, 4) != 0)
    {
        VU_LOG("CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "File is not a png.");
        VU_FCLOSE(pFile);
        return nullptr;
    }
    // libpng reads the whole signature itself.
    VU_FSEEK(pFile, 0, VU_SEEK_SET);
    CVUBitmap* pResult = RunDecode(m_pPriv, pFile, nullptr, pParams);
    VU_FCLOSE(pFile);
    return pResult;
}

CVUBitmap* CVUImageDecoderPNG::DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    // Fewer than 4 bytes cannot hold the signature test.
    if (!pData || uLength < 4 || png_sig_cmp(pData, 0, 4) != 0)
    {
        VU_LOG("(CVUImageDecoderPNG::Decode", VU_LOG_SEVERITY_ERROR, "Stream does not specify a png.");
        return nullptr;
    }
    MemoryCursor cursor = {pData, uLength, 0};
    return RunDecode(m_pPriv, nullptr, &cursor, pParams);
}
