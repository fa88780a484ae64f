// The WebP decoder's steps: the libwebp configuration and the decode into pixels.

#include "asset/VuImageDecoderWEBPPriv.h"

#include <new>

#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"

// Settles format and output size, prepares a pixel buffer and has LoadWebPData fill it. The caller
// must delete the returned object. The unnamed parameter is the requested depth, which has no
// effect.
CVUBitmapPriv* CVUImageDecoderWEBPPriv::DoDecompression(const VU_UINT8* pData, VU_UINT32 uSize, CVUBitmap* pBitmap,
                                                        VU_INT32, VU_INT32 nImageWidth, VU_INT32 nImageHeight,
                                                        VU_INT32 nWidth, VU_INT32 nHeight)
{
    const char* const TAG = "CVUImageDecoderWEBPPriv::DoDecompression";
    WebPDecoderConfig config;
    // This resets the whole structure, so it must come before any field is set. It fails when the
    // libwebp headers and library have incompatible versions.
    if (!WebPInitDecoderConfig(&config))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Failed in initialize WebPDecoderConfig.");
        return nullptr;
    }
    if (WebPGetFeatures(pData, uSize, &config.input) != VP8_STATUS_OK)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "WebPGetFeatures failed.");
        return nullptr;
    }
    const bool bAlpha = config.input.has_alpha != 0;
    // The alpha flag decides the whole route: with alpha, libwebp writes RGBA directly into our
    // pixels; without, it produces 3-byte RGB that LoadWebPData widens to 4 bytes.
    config.output.colorspace = bAlpha ? MODE_RGBA : MODE_RGB;
    config.options.use_scaling = (nWidth != -1 || nHeight != -1) ? 1 : 0;
    // Each side falls back on its own, so proportions are not kept: a 400x300 image asked for with
    // width 200 and height -1 comes out as 200x300. The fields are filled even when scaling is
    // off, because LoadWebPData takes the output size from them.
    config.options.scaled_width = nWidth == -1 ? nImageWidth : nWidth;
    config.options.scaled_height = nHeight == -1 ? nImageHeight : nHeight;
    config.options.use_threads = 1;
    const VU_INT32 nOutWidth = config.options.scaled_width;
    const VU_INT32 nOutHeight = config.options.scaled_height;
    if (nOutWidth <= 0 || nOutHeight <= 0 || !CVUImageDecoder::IsSizeAcceptable(nOutWidth, nOutHeight, TAG))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Failed to decode image.");
        return nullptr;
    }

    // libwebp writes 4 bytes per pixel, so the buffer is 32-bit whatever depth is asked.
    CVUBitmapPriv* pBuffer = new (std::nothrow) CVUBitmapPriv();
    if (!pBuffer)
        return nullptr;
    bool bReady;
    if (pBitmap)
    {
        // With a target bitmap nothing is allocated: the buffer is set over the target's own
        // pixels, so decoding writes straight into it. The usability check has to pass first.
        bReady = CVUImageDecoder::IsTargetBitmapUsable(pBitmap, nOutWidth, nOutHeight, TAG) &&
                 pBuffer->SetSizeNoAlloc(pBitmap->GetWidth(), pBitmap->GetHeight(), 32, true, pBitmap->GetPixels());
    }
    else
        bReady = pBuffer->Create(nOutWidth, nOutHeight, 32, bAlpha);
    // LoadWebPData runs only if the buffer is ready; either failure ends in deleting the buffer
    // object.
    if (!bReady || !LoadWebPData(pData, uSize, config, pBuffer))
    {
        delete pBuffer;
        return nullptr;
    }
    return pBuffer;
}

// The configuration is passed by value, so the output settings made here stay in this copy. The
// pixel buffer must hold scaled width x scaled height x 4 bytes, with rows packed without padding.
bool CVUImageDecoderWEBPPriv::LoadWebPData(const VU_UINT8* pData, VU_UINT32 uSize, WebPDecoderConfig config,
                                           CVUBitmapPriv* pBuffer)
{
    const char* const TAG = "CVUImageDecoderWEBPPriv::LoadWebPData";
    VU_UINT8* pPixels = pBuffer->GetBits();
    if (!pPixels)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "GetBits() not supported for this CVUBuffer sub class.");
        return false;
    }
    const int nWidth = config.options.scaled_width;
    const int nHeight = config.options.scaled_height;
    if (config.input.has_alpha)
    {
        // Straight into the pixels: MODE_RGBA is the engine's byte order.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = pPixels;
        config.output.u.RGBA.stride = nWidth * 4;
        // libwebp checks this size before writing. For a 200x100 output the stride is 800 and the
        // size 80000 bytes.
        config.output.u.RGBA.size = static_cast<size_t>(nWidth) * 4 * static_cast<size_t>(nHeight);
        const VP8StatusCode eStatus = WebPDecode(pData, uSize, &config);
        // With external memory this does not free the pixels, which stay with pBuffer.
        WebPFreeDecBuffer(&config.output);
        if (eStatus != VP8_STATUS_OK)
        {
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Failed to decode image.");
            return false;
        }
        return true;
    }

    // Here libwebp allocates the output itself, so every way out from this point must call
    // WebPFreeDecBuffer.
    const VP8StatusCode eStatus = WebPDecode(pData, uSize, &config);
    if (eStatus != VP8_STATUS_OK)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Failed to decode image.");
        WebPFreeDecBuffer(&config.output);
        return false;
    }
    const VU_UINT8* pRgb = config.output.u.RGBA.rgba;
    // Rows are stepped by libwebp's own stride, which need not equal width x 3.
    const int nStride = config.output.u.RGBA.stride;
    // The smaller of both sizes keeps the copy inside the source and the destination alike.
    const int nDecodedWidth = config.output.width < nWidth ? config.output.width : nWidth;
    const int nDecodedHeight = config.output.height < nHeight ? config.output.height : nHeight;
    for (int y = 0; y < nDecodedHeight; ++y)
    {
        const VU_UINT8* pIn = pRgb + static_cast<size_t>(y) * static_cast<size_t>(nStride);
        VU_UINT8* pOut = pPixels + static_cast<size_t>(y) * static_cast<size_t>(nWidth) * 4;
        for (int x = 0; x < nDecodedWidth; ++x, pIn += 3, pOut += 4)
        {
            // RGB 10, 20, 30 becomes 10, 20, 30, 255: same channel order, with opaque alpha added.
            pOut[0] = pIn[0];
            pOut[1] = pIn[1];
            pOut[2] = pIn[2];
            pOut[3] = 255;
        }
    }
    // The buffer was made without alpha already (or is the caller's target); the flag is
    // not carried by the bitmap handed out, so it is not changed here (that would copy).
    WebPFreeDecBuffer(&config.output);
    return true;
}
