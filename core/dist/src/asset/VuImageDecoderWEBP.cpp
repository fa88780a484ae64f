// WebP decoding through libwebp, from a file or from memory. libwebp reports errors
// as status codes.

#include "asset/VuImageDecoderWEBP.h"

#include <cstring>

#include "graphics/VuBitmapPriv.h"
#include "asset/VuImageDecoderWEBPPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const TAG = "CVUImageDecoderWEBP";
}

// The helper object belongs to the decoder: it is allocated here, freed in the destructor, and
// does the actual decoding for DecodeBuffer.
CVUImageDecoderWEBP::CVUImageDecoderWEBP() : CVUImageDecoder(false, true), m_pPriv(new CVUImageDecoderWEBPPriv(this))
{
}

CVUImageDecoderWEBP::~CVUImageDecoderWEBP()
{
    delete m_pPriv;
}

bool CVUImageDecoderWEBP::IsFormatSupported(const VU_UINT8* pData, VU_UINT32 uLength)
{
    // Both tags must lie inside the data.
    if (!pData || uLength < 12)
        return false;
    // Bytes 4 to 7, between the two tags, hold the RIFF chunk size and are not looked at.
    return memcmp(pData, "RIFF", 4) == 0 && memcmp(pData + 8, "WEBP", 4) == 0;
}

// Loads a whole file into the buffer. There is no return value: callers pass an empty vector and
// take one that is still empty as failure, which covers a file that does not open, a failed seek
// and a length of zero.
void CVUImageDecoderWEBP::ReadToBuffer(const CVUString& path, std::vector<VU_UINT8>* pBuffer)
{
    FILE* pFile = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (!pFile || !pBuffer)
    {
        VU_FCLOSE(pFile);
        return;
    }
    if (fseek(pFile, 0, SEEK_END) == 0)
    {
        const int nLength = VU_FTELL(pFile);
        if (nLength > 0)
        {
            pBuffer->resize(static_cast<size_t>(nLength));
            // The seek to the end was only for measuring; without going back to the start, fread
            // would find nothing to read.
            VU_FSEEK(pFile, 0, VU_SEEK_SET);
            const size_t uRead = fread(pBuffer->data(), 1, static_cast<size_t>(nLength), pFile);
            // A short read is logged but not reported to the caller: the buffer keeps its full
            // length, with the zeros from resize after the bytes that did arrive.
            if (uRead != static_cast<size_t>(nLength))
                VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "ReadToBuffer - Amount read: %d, Expected Size: %d\n",
                       static_cast<int>(uRead), nLength);
        }
    }
    VU_FCLOSE(pFile);
}

bool CVUImageDecoderWEBP::GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight)
{
    if (path.IsEmpty())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "GetImageDimensions - Path specified is null");
        return false;
    }
    std::vector<VU_UINT8> buffer;
    ReadToBuffer(path, &buffer);
    if (buffer.empty())
        return false;
    int nWidth = 0;
    int nHeight = 0;
    // WebPGetInfo parses only the header, so no pixels are decoded here, although the whole file
    // has been loaded.
    if (!WebPGetInfo(buffer.data(), buffer.size(), &nWidth, &nHeight) || nWidth == 0 || nHeight == 0)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "GetImageDimensions - Could not get image dimensions.");
        return false;
    }
    // Either output pointer may be null. Both are written only after every check has passed, so a
    // failed call leaves the caller's values untouched.
    if (pWidth)
        *pWidth = static_cast<VU_UINT32>(nWidth);
    if (pHeight)
        *pHeight = static_cast<VU_UINT32>(nHeight);
    return true;
}

CVUBitmap* CVUImageDecoderWEBP::DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    if (path.IsEmpty())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Decode - Path specified is null");
        return nullptr;
    }
    std::vector<VU_UINT8> buffer;
    ReadToBuffer(path, &buffer);
    if (buffer.empty())
        return nullptr;
    // The length was a positive int in ReadToBuffer, so the cast to 32 bits loses nothing.
    return DecodeBuffer(buffer.data(), static_cast<VU_UINT32>(buffer.size()), pParams);
}

CVUBitmap* CVUImageDecoderWEBP::DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    if (!pData)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Decode - Pointer to data is null");
        return nullptr;
    }
    return DecodeBuffer(pData, uLength, pParams);
}

// Common end of both DecodeImpl overloads, which have already ruled out null params. The size read
// from the header goes along with the requested one, because DoDecompression falls back on it
// wherever the request is -1.
CVUBitmap* CVUImageDecoderWEBP::DecodeBuffer(const VU_UINT8* pData, VU_UINT32 uLength,
                                             VU_DECODER_BITMAP_PARAMS* pParams)
{
    int nImageWidth = 0;
    int nImageHeight = 0;
    if (!WebPGetInfo(pData, uLength, &nImageWidth, &nImageHeight))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Decode - Stream does not specify a webp.");
        return nullptr;
    }
    CVUBitmapPriv* pBuffer = m_pPriv->DoDecompression(pData, uLength, pParams->pBitmap, pParams->nDepth, nImageWidth,
                                                      nImageHeight, pParams->nWidth, pParams->nHeight);
    if (!pBuffer)
        return nullptr;
    CVUBitmap* pResult = pBuffer->CreateBitmap(CVUBitmap::OWNERSHIP_TAKE);
    // The working buffer is only a stage on the way to the result, so it is deleted whether or not
    // CreateBitmap returned a bitmap.
    delete pBuffer;
    return pResult;
}
