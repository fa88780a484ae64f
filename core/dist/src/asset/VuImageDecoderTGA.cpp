// TGA decoding with the engine's own reader, through seek, read and tell callbacks over
// a C file or a memory cursor.

#include "asset/VuImageDecoderTGA.h"

#include <cstring>
#include <new>

#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const DECODE_TAG = "CVUImageDecoderTGA::Decode";
const char* const DECOMPRESSION_TAG = "CVUImageDecoderTGA::DoDecompression";
const VU_UINT32 NO_PENDING_HEADER = 0xFF;

// One colour map entry as the file stores it.
struct VU_BGR_COLOR
{
    VU_UINT8 blue;
    VU_UINT8 green;
    VU_UINT8 red;
};

// Where decoded pixels go: the working bitmap's buffer at the output size.
struct TGA_OUTPUT
{
    VU_UINT32* pPixels;
    VU_INT32 nWidth;  // output width
    VU_INT32 nHeight; // output height
    double dXScale;
    double dYScale;
};

inline VU_INT32 BytesPerPixel(VU_INT32 nPixelDepth)
{
    return nPixelDepth == 8 ? 1 : (nPixelDepth == 15 || nPixelDepth == 16) ? 2 : nPixelDepth == 24 ? 3 : 4;
}

// The packed pixel (red in the low byte) of one stored pixel value.
inline VU_UINT32 PixelOf(const VU_UINT8* p, VU_INT32 nPixelDepth, const VU_BGR_COLOR* pColourMap)
{
    switch (nPixelDepth)
    {
    case 8:
    {
        const VU_BGR_COLOR& c = pColourMap[p[0]];
        return c.red | (c.green << 8) | (c.blue << 16) | 0xFF000000u;
    }
    case 15:
    case 16:
    {
        // Bit 15 is not used.
        const VU_UINT32 v = p[0] | (p[1] << 8);
        const VU_UINT32 r = ((v >> 10) & 0x1F) * 8;
        const VU_UINT32 g = ((v >> 5) & 0x1F) * 8;
        const VU_UINT32 b = (v & 0x1F) * 8;
        return r | (g << 8) | (b << 16) | 0xFF000000u;
    }
    case 24:
        return p[2] | (p[1] << 8) | (p[0] << 16) | 0xFF000000u;
    default:
        return p[2] | (p[1] << 8) | (p[0] << 16) | (static_cast<VU_UINT32>(p[3]) << 24);
    }
}

// Writes the pixel of image column c and row r (from the top) over its scaled area.
inline void WritePixel(const TGA_OUTPUT& out, VU_UINT32 uPixel, VU_INT32 c, VU_INT32 r)
{
    if (out.dXScale == 1.0 && out.dYScale == 1.0)
    {
        if (c < out.nWidth && r < out.nHeight)
            out.pPixels[static_cast<size_t>(r) * static_cast<size_t>(out.nWidth) + static_cast<size_t>(c)] = uPixel;
        return;
    }
    const double dYEnd = out.dYScale * (r + 1);
    const double dXEnd = out.dXScale * (c + 1);
    for (double dY = out.dYScale * r; dY < dYEnd; dY += 1.0)
    {
        const VU_INT32 y = static_cast<VU_INT32>(dY);
        if (y >= out.nHeight)
            break;
        for (double dX = out.dXScale * c; dX < dXEnd; dX += 1.0)
        {
            const VU_INT32 x = static_cast<VU_INT32>(dX);
            if (x >= out.nWidth)
                break;
            out.pPixels[static_cast<size_t>(y) * static_cast<size_t>(out.nWidth) + static_cast<size_t>(x)] = uPixel;
        }
    }
}

// Reads count pixel values and writes them from image pixel number start on (row
// start / width from the top, column start mod width). False when the data ended:
// the values that could not be read are not written.
bool DoTGALine(VU_VOID_READ_FUNC pfnRead, void* pUserData, const TGA_OUTPUT& out, VU_INT32 nCount, VU_INT32 nStart,
               VU_INT32 nPixelDepth, const VU_BGR_COLOR* pColourMap, VU_INT32 nWidth, std::vector<VU_UINT8>& scratch)
{
    const VU_INT32 nBytes = BytesPerPixel(nPixelDepth);
    scratch.resize(static_cast<size_t>(nCount) * static_cast<size_t>(nBytes));
    const VU_INT32 nRead = pfnRead(scratch.data(), nBytes * nCount, 1, pUserData) == 1 ? nCount : 0;
    const VU_INT32 r = nStart / nWidth;
    VU_INT32 c = nStart % nWidth;
    for (VU_INT32 i = 0; i < nRead; ++i, ++c)
        WritePixel(out, PixelOf(scratch.data() + i * nBytes, nPixelDepth, pColourMap), c, r);
    return nRead == nCount;
}

VU_INT32 ReadU8(VU_VOID_READ_FUNC pfnRead, void* pUserData)
{
    VU_UINT8 b = 0;
    pfnRead(&b, 1, 1, pUserData);
    return b;
}

VU_INT32 ReadU16(VU_VOID_READ_FUNC pfnRead, void* pUserData)
{
    VU_UINT8 b[2] = {0, 0};
    if (pfnRead(b, 2, 1, pUserData) != 1)
        return 0;
    return b[0] | (b[1] << 8);
}

CVUBitmapPriv* DoDecompression(VU_VOID_SEEK_FUNC pfnSeek, VU_VOID_READ_FUNC pfnRead, VU_VOID_TELL_FUNC pfnTell,
                               void* pUserData, VU_INT32, CVUBitmap* pTarget, VU_INT32 nWidth, VU_INT32 nHeight)
{
    VU_BGR_COLOR colourMap[256];
    memset(colourMap, 0, sizeof(colourMap));

    // Fields that a short read leaves unread stay 0, which fails the checks below.
    const VU_INT32 nIdLength = ReadU8(pfnRead, pUserData);
    const VU_INT32 nColourMapType = ReadU8(pfnRead, pUserData);
    const VU_INT32 nImageType = ReadU8(pfnRead, pUserData);
    ReadU16(pfnRead, pUserData); // first colour map index: entries are numbered from 0
    const VU_INT32 nColourMapLength = ReadU16(pfnRead, pUserData);
    ReadU8(pfnRead, pUserData); // entry size: every entry is 3 bytes
    ReadU16(pfnRead, pUserData); // x origin
    ReadU16(pfnRead, pUserData); // y origin
    const VU_INT32 nImageWidth = ReadU16(pfnRead, pUserData);
    const VU_INT32 nImageHeight = ReadU16(pfnRead, pUserData);
    const VU_INT32 nPixelDepth = ReadU8(pfnRead, pUserData);
    ReadU8(pfnRead, pUserData); // descriptor: rows are always taken bottom row first

    const bool bRunLength = nImageType >= 9 && nImageType <= 11;
    if (!bRunLength && (nImageType < 1 || nImageType > 3))
    {
        VU_LOG(DECOMPRESSION_TAG, VU_LOG_SEVERITY_ERROR, "not a TGA file).");
        return nullptr;
    }
    if (nImageWidth == 0 || nImageHeight == 0 || nPixelDepth == 0 || nColourMapLength > 256 ||
        (nPixelDepth != 8 && nPixelDepth != 15 && nPixelDepth != 16 && nPixelDepth != 24 && nPixelDepth != 32))
    {
        VU_LOG(DECOMPRESSION_TAG, VU_LOG_SEVERITY_ERROR, "Bad TGA header.");
        return nullptr;
    }
    if (nIdLength != 0)
        pfnSeek(pUserData, nIdLength, VU_SEEK_CUR);
    if (nColourMapType != 0 && nColourMapLength > 0)
        pfnRead(colourMap, nColourMapLength * 3, 1, pUserData);
    if (nImageType == 3 || nImageType == 11)
    {
        // A ramp needs two entries at least; with fewer, grey values stand for themselves.
        const VU_INT32 nLevels = nColourMapLength >= 2 ? nColourMapLength : 256;
        const VU_INT32 nStep = 255 / (nLevels - 1);
        for (VU_INT32 i = 0; i < nLevels; ++i)
        {
            const VU_UINT8 g = static_cast<VU_UINT8>(i * nStep);
            colourMap[i].red = g;
            colourMap[i].green = g;
            colourMap[i].blue = g;
        }
    }

    const VU_INT32 nOutWidth = nWidth == -1 ? nImageWidth : nWidth;
    const VU_INT32 nOutHeight = nHeight == -1 ? nImageHeight : nHeight;
    if (!CVUImageDecoder::IsSizeAcceptable(nOutWidth, nOutHeight, DECOMPRESSION_TAG))
        return nullptr;

    CVUBitmapPriv* pWorking = new (std::nothrow) CVUBitmapPriv();
    if (pTarget)
    {
        // Pixels are placed by the output size in the target's buffer.
        if (!pWorking || !CVUImageDecoder::IsTargetBitmapUsable(pTarget, nOutWidth, nOutHeight, DECOMPRESSION_TAG) ||
            !pWorking->SetSizeNoAlloc(pTarget->GetWidth(), pTarget->GetHeight(), 32, true, pTarget->GetPixels()))
        {
            delete pWorking;
            return nullptr;
        }
    }
    else
    {
        if (!pWorking || !pWorking->Create(nOutWidth, nOutHeight, 32, false))
        {
            VU_LOG(DECOMPRESSION_TAG, VU_LOG_SEVERITY_ERROR, "Could not allocate pWorkingBitmap.");
            delete pWorking;
            return nullptr;
        }
        // Pixels the data does not reach (it may end early) are transparent black.
        memset(pWorking->GetBuffer(), 0, static_cast<size_t>(pWorking->GetSize()));
    }

    TGA_OUTPUT out;
    out.pPixels = reinterpret_cast<VU_UINT32*>(pWorking->GetBuffer());
    out.nWidth = nOutWidth;
    out.nHeight = nOutHeight;
    out.dXScale = static_cast<double>(nOutWidth) / nImageWidth;
    out.dYScale = static_cast<double>(nOutHeight) / nImageHeight;
    if (nOutWidth <= 0 || nOutHeight <= 0)
        return pWorking;

    std::vector<VU_UINT8> scratch;
    if (!bRunLength)
    {
        for (VU_INT32 r = nImageHeight - 1; r >= 0; --r)
            if (!DoTGALine(pfnRead, pUserData, out, nImageWidth, r * nImageWidth, nPixelDepth, colourMap, nImageWidth,
                           scratch))
                break; // the data ended: the rest stays as it is
        return pWorking;
    }

    const VU_INT32 nBytes = BytesPerPixel(nPixelDepth);
    VU_UINT32 uPending = NO_PENDING_HEADER;
    for (VU_INT32 r = nImageHeight - 1; r >= 0; --r)
    {
        VU_INT32 x = 0;
        while (x < nImageWidth)
        {
            VU_UINT32 uHeader;
            if (uPending != NO_PENDING_HEADER)
            {
                uHeader = uPending;
                uPending = NO_PENDING_HEADER;
            }
            else
            {
                VU_UINT8 b;
                if (pfnRead(&b, 1, 1, pUserData) != 1)
                    return pWorking;
                uHeader = b;
            }
            VU_INT32 nCount;
            if (uHeader & 0x80)
            {
                // A run packet: one value for several pixels. A run that crosses the row end
                // goes on in the next row up, reading its value again.
                nCount = static_cast<VU_INT32>(uHeader & 0x7F) + 1;
                VU_INT32 nValuePosition = 0;
                if (x + nCount > nImageWidth)
                {
                    uPending = 0x80u | static_cast<VU_UINT32>(nCount - (nImageWidth - x) - 1);
                    nValuePosition = pfnTell(pUserData);
                    nCount = nImageWidth - x;
                }
                VU_UINT8 value[4] = {0, 0, 0, 0};
                if (pfnRead(value, nBytes, 1, pUserData) != 1)
                    return pWorking;
                const VU_UINT32 uPixel = PixelOf(value, nPixelDepth, colourMap);
                for (VU_INT32 i = 0; i < nCount; ++i)
                    WritePixel(out, uPixel, x + i, r);
                if (uPending != NO_PENDING_HEADER)
                    pfnSeek(pUserData, nValuePosition, VU_SEEK_SET);
            }
            else
            {
                // A raw packet: the values that do not fit in this row follow in the next.
                nCount = static_cast<VU_INT32>(uHeader) + 1;
                if (x + nCount > nImageWidth)
                {
                    uPending = static_cast<VU_UINT32>(nCount - (nImageWidth - x) - 1);
                    nCount = nImageWidth - x;
                }
                if (!DoTGALine(pfnRead, pUserData, out, nCount, r * nImageWidth + x, nPixelDepth, colourMap,
                               nImageWidth, scratch))
                    return pWorking;
            }
            x += nCount;
        }
    }
    return pWorking;
}

CVUBitmap* Finish(CVUBitmapPriv* pWorking)
{
    if (!pWorking)
        return nullptr;
    CVUBitmap* pResult = pWorking->CreateBitmap(CVUBitmap::OWNERSHIP_TAKE);
    delete pWorking;
    return pResult;
}
} // namespace

CVUImageDecoderTGA::CVUImageDecoderTGA() : CVUImageDecoder(false, true)
{
}

CVUImageDecoderTGA::~CVUImageDecoderTGA()
{
}

bool CVUImageDecoderTGA::GetImageDimensions(const CVUString&, VU_UINT32*, VU_UINT32*)
{
    return false;
}

CVUBitmap* CVUImageDecoderTGA::DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    const char* pPath = path.GetData();
    if (!pPath)
    {
        VU_LOG(DECODE_TAG, VU_LOG_SEVERITY_ERROR, "No filename given.");
        return nullptr;
    }
    FILE* pFile = VU_FOPEN(nullptr, pPath, "rb");
    if (!pFile)
    {
        VU_LOG(DECODE_TAG, VU_LOG_SEVERITY_ERROR, "Could not open file.");
        return nullptr;
    }
    CVUBitmap* pResult = Finish(DoDecompression(VU_VOID_FSEEK, VU_VOID_FREAD, VU_VOID_FTELL, pFile, pParams->nDepth,
                                                pParams->pBitmap, pParams->nWidth, pParams->nHeight));
    VU_FCLOSE(pFile);
    return pResult;
}

CVUBitmap* CVUImageDecoderTGA::DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    memsource_struct* pSource = pData ? VU_MOPEN(pData, uLength) : nullptr;
    if (!pSource)
    {
        VU_LOG(DECODE_TAG, VU_LOG_SEVERITY_ERROR, "Could not open memory source for reading.");
        return nullptr;
    }
    CVUBitmap* pResult = Finish(DoDecompression(VU_VOID_MSEEK, VU_VOID_MREAD, VU_VOID_MTELL, pSource, pParams->nDepth,
                                                pParams->pBitmap, pParams->nWidth, pParams->nHeight));
    VU_MCLOSE(pSource);
    return pResult;
}
