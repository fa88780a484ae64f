// JPEG decoding through libjpeg, from a file or from memory. libjpeg's errors leave
// through custom_error_exit, which jumps back to a trap armed for each call.

#include "asset/VuImageDecoderJPG.h"

#include "asset/VuImageDecoderJPGPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
// Decodes JPEG images and answers size queries from the header alone. Each call builds a context
// on its own stack, installs the error handlers and enters a guarded function that arms the trap
// before its first libjpeg call. The guarded function leaves its results in the context or an
// output argument and returns false after a jump. The caller then releases what the context holds,
// so cleanup runs on the same path for success and failure.
const char* const TAG = "CVUImageDecoderJPG::Decode";

// jpeg_std_error fills in the whole handler table, so error_exit is replaced after it. Both must
// happen before jpeg_create_decompress, which can itself report an error.
void PrepareErrorManager(VU_JPEG_READ_CONTEXT* pContext)
{
    pContext->cinfo.err = jpeg_std_error(&pContext->error.pub);
    pContext->error.pub.error_exit = custom_error_exit;
}

// Everything libjpeg may jump out of runs in here; all state lives in the context.
__attribute__((noinline)) bool GuardedDecode(CVUImageDecoderJPGPriv* pPriv, VU_JPEG_READ_CONTEXT* pContext,
                                             FILE* pFile, const VU_UINT8* pData, VU_UINT32 uLength,
                                             const VU_DECODER_BITMAP_PARAMS* pParams)
{
    // setjmp returns 0 when armed and 1 when custom_error_exit jumps back. The jump is valid only
    // while this frame is live, so the decoding has to run inside this function.
    if (setjmp(pContext->error.jump))
        return false;
    jpeg_create_decompress(&pContext->cinfo);
    // Set after creation has succeeded, so that the caller never destroys a decompressor that was
    // not set up.
    pContext->bCreated = true;
    if (pFile)
        jpeg_stdio_src(&pContext->cinfo, pFile);
    else
        jpeg_mem_src(&pContext->cinfo, pData, uLength);
    pContext->pResult = pPriv->DoDecompression(pContext, pParams);
    return true;
}

CVUBitmap* RunDecode(CVUImageDecoderJPGPriv* pPriv, FILE* pFile, const VU_UINT8* pData, VU_UINT32 uLength,
                  const VU_DECODER_BITMAP_PARAMS* pParams, const char* pTrapMessage)
{
    VU_JPEG_READ_CONTEXT context;
    PrepareErrorManager(&context);
    // pResult is assigned only after DoDecompression returns, so after a jump the bitmap can be
    // reached only through pWorkingBitmap.
    if (!GuardedDecode(pPriv, &context, pFile, pData, uLength, pParams))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, pTrapMessage);
        delete context.pWorkingBitmap;
        context.pResult = nullptr;
    }
    // Destroying the decompressor also frees libjpeg's pools, including the row buffer and column
    // table of DoDecompression.
    if (context.bCreated)
        jpeg_destroy_decompress(&context.cinfo);
    return context.pResult;
}

__attribute__((noinline)) bool GuardedReadHeader(VU_JPEG_READ_CONTEXT* pContext, FILE* pFile, int* pResult)
{
    if (setjmp(pContext->error.jump))
        return false;
    jpeg_create_decompress(&pContext->cinfo);
    pContext->bCreated = true;
    jpeg_stdio_src(&pContext->cinfo, pFile);
    *pResult = jpeg_read_header(&pContext->cinfo, TRUE);
    return true;
}
} // namespace

CVUImageDecoderJPG::CVUImageDecoderJPG() : CVUImageDecoder(false, true), m_pPriv(new CVUImageDecoderJPGPriv(this))
{
    SetMagicByteInformation(0, std::vector<const char*>(1, "\xFF\xD8"));
}

CVUImageDecoderJPG::~CVUImageDecoderJPG()
{
    delete m_pPriv;
}

bool CVUImageDecoderJPG::GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight)
{
    FILE* pFile = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (!pFile)
    {
        VU_LOG("CVUImageDecoderJPG::GetImageDimensions", VU_LOG_SEVERITY_ERROR, "Could not open file.");
        return false;
    }
    // A broken header fails the query instead of ending the process.
    VU_JPEG_READ_CONTEXT context;
    PrepareErrorManager(&context);
    int nResult = 0;
    // The status is looked at only if no jump occurred; otherwise it was never written.
    const bool bRead = GuardedReadHeader(&context, pFile, &nResult) && nResult == JPEG_HEADER_OK;
    if (bRead)
    {
        // Either output may be null, and neither is written on failure.
        if (pWidth)
            *pWidth = context.cinfo.image_width;
        if (pHeight)
            *pHeight = context.cinfo.image_height;
    }
    else
        VU_LOG("CVUImageDecoderJPG::GetImageDimensions", VU_LOG_SEVERITY_ERROR, "Could not read header.");
    if (context.bCreated)
        jpeg_destroy_decompress(&context.cinfo);
    VU_FCLOSE(pFile);
    return bRead;
}

CVUBitmap* CVUImageDecoderJPG::DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    FILE* pFile = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (!pFile)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not open file.");
        return nullptr;
    }
    CVUBitmap* pResult = RunDecode(m_pPriv, pFile, nullptr, 0, pParams, "Error signaled in JPG library code.");
    VU_FCLOSE(pFile);
    return pResult;
}

CVUBitmap* CVUImageDecoderJPG::DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    // No signature test of its own: data that is not JPEG fails inside libjpeg.
    return RunDecode(m_pPriv, nullptr, pData, uLength, pParams, "Signaled in JPG library code.");
}
