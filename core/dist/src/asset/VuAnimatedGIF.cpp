// The GIF stream reader, its LZW decoder and the composition of images onto frames.

#include "asset/VuAnimatedGIF.h"

#include <cstring>
#include <memory>
#include <new>

#include "graphics/VuBitmapPriv.h"
#include "asset/VuImageDecoder.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"

namespace
{
const char* const START_TAG = "CVUAnimatedGIF::StartDecode";
const char* const FRAME_TAG = "CVUAnimatedGIF::DecodeNextFrame";

const int LZW_MAX_BITS = 12;
const int LZW_TABLE_SIZE = 4096;
// One place more than the table has codes: the loop that unwinds a string stops at 4096 entries,
// and the root index still needs a slot after it.
const int LZW_STACK_SIZE = 4097;
const int LZW_LAST_DEFINED = 4095; // no code at or above this one is ever defined

// The rows of an image in the order its data delivers them.
class RowOrder
{
public:
    RowOrder(VU_INT32 nHeight, bool bInterlaced) : m_nHeight(nHeight), m_bInterlaced(bInterlaced) {}

    // The row that the next completed line of pixels belongs to. It can lie at or beyond the
    // height once all rows are delivered, so it must not be used after the last one.
    VU_INT32 Current() const { return m_nRow; }
    // Interlaced data comes in four passes. For height 10 the order is 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    void Advance()
    {
        if (!m_bInterlaced)
        {
            ++m_nRow;
            return;
        }
        static const VU_INT32 s_start[4] = {0, 4, 2, 1};
        static const VU_INT32 s_step[4] = {8, 8, 4, 2};
        m_nRow += s_step[m_nPass];
        // A pass whose first row is at or beyond the height contributes nothing.
        while (m_nRow >= m_nHeight && m_nPass < 3)
        {
            ++m_nPass;
            m_nRow = s_start[m_nPass];
        }
    }

private:
    VU_INT32 m_nHeight;
    bool m_bInterlaced;
    VU_INT32 m_nPass = 0;
    VU_INT32 m_nRow = 0;
};

// Writes image rows onto the frame bitmap: placement in the screen, scaling to the
// frame's size, colour lookup in the frame's format and the transparency key.
class RowComposer
{
public:
    // Everything that is the same for all rows is worked out here once: the column mapping and the
    // colours in frame format. The frame is borrowed, and its colour key is read now, so the blit
    // parameters must be set before a composer is made.
    RowComposer(CVUBitmapPriv* pFrame, const std::vector<VU_RGBA_COLOR>& colourMap, VU_INT32 nLeft, VU_INT32 nTop,
                VU_INT32 nImageWidth, VU_INT32 nScreenWidth, VU_INT32 nScreenHeight)
        : m_pFrame(pFrame), m_nTop(nTop)
    {
        const VU_INT32 nOutWidth = pFrame->GetWidth();
        m_nOutHeight = pFrame->GetHeight();
        m_uKey = pFrame->GetBlitParams().uColorKey;
        m_nDepth = pFrame->GetDepth();
        m_bAlpha = pFrame->GetAlpha();
        // Output rows per screen row: 2.0 when a screen 100 high goes to a frame 200 high.
        m_dScaleY = nScreenHeight > 0 ? static_cast<double>(m_nOutHeight) / nScreenHeight : 0.0;
        // Leaving early keeps m_bActive false, so Compose writes nothing; it also keeps the
        // division below away from zero.
        if (nScreenWidth <= 0 || nOutWidth <= 0 || nScreenHeight <= 0 || !pFrame->GetBuffer())
            return;

        // Output columns whose screen column lies inside the image, with the image column
        // of each. The screen column grows with the output column, so they form one range.
        const double dStepX = static_cast<double>(nScreenWidth) / nOutWidth;
        double dS = 0.0;
        // For a screen 4 wide and a frame 8 wide the step is 0.5, so output columns 0 to 7 show
        // screen columns 0, 0, 1, 1, 2, 2, 3, 3. An image at left 1 with width 2 then covers
        // output columns 2 to 5 with its own columns 0, 0, 1, 1.
        for (VU_INT32 x = 0; x < nOutWidth; ++x, dS += dStepX)
        {
            const VU_INT64 nScreenColumn = static_cast<VU_INT64>(dS);
            if (nScreenColumn >= nLeft && nScreenColumn <= static_cast<VU_INT64>(nLeft) + nImageWidth - 1)
            {
                if (m_columns.empty())
                    m_nFirstColumn = x;
                m_columns.push_back(static_cast<VU_INT32>(nScreenColumn - nLeft));
            }
        }

        // Colours in the frame's own format; indices beyond the map are not written.
        m_nColours = static_cast<VU_INT32>(colourMap.size() < 256 ? colourMap.size() : 256);
        for (VU_INT32 i = 0; i < m_nColours; ++i)
        {
            const VU_RGBA_COLOR& c = colourMap[static_cast<size_t>(i)];
            // At 16 bits red takes the low 5 bits, green the middle 6 and blue the top 5: (255,
            // 128, 0) gives 31 + (32 << 5) = 1055. The other depths put red in the lowest byte,
            // then green, blue and a full alpha.
            if (m_nDepth == 16)
                m_native[i] = static_cast<VU_UINT32>((c.red >> 3) | ((c.green >> 2) << 5) | ((c.blue >> 3) << 11));
            else
                m_native[i] = static_cast<VU_UINT32>(c.red | (c.green << 8) | (c.blue << 16) | (0xFFu << 24));
        }
        m_bActive = !m_columns.empty();
    }

    // Maps one image row to the output rows its screen row covers. At scale 2, screen row 3 spans
    // 6.0 to 8.0 and is written to rows 6 and 7. At scale 0.5, rows 2 and 3 both land on output
    // row 1, and the one composed later stays.
    void Compose(VU_INT32 nImageRow, const VU_UINT8* pIndices)
    {
        if (!m_bActive)
            return;
        const VU_INT64 nScreenRow = static_cast<VU_INT64>(m_nTop) + nImageRow;
        const double dEnd = m_dScaleY * static_cast<double>(nScreenRow + 1);
        for (double dY = m_dScaleY * static_cast<double>(nScreenRow); dY < dEnd; dY += 1.0)
        {
            const VU_INT64 nOutRow = static_cast<VU_INT64>(dY);
            // Images may reach below the screen; rows past the frame's end are dropped so that
            // nothing is written outside the buffer.
            if (nOutRow >= m_nOutHeight)
                break;
            WriteRow(static_cast<VU_INT32>(nOutRow), pIndices);
        }
    }

private:
    void WriteRow(VU_INT32 nOutRow, const VU_UINT8* pIndices)
    {
        // The row number is widened before the multiplication, so that the byte offset in a large
        // frame is not computed in 32 bits.
        VU_UINT8* pRow = m_pFrame->GetBuffer() + static_cast<ptrdiff_t>(nOutRow) * m_pFrame->GetYPitch();
        const VU_INT32 nXPitch = m_pFrame->GetXPitch();
        const size_t n = m_columns.size();
        VU_UINT8* p = pRow + static_cast<ptrdiff_t>(m_nFirstColumn) * nXPitch;
        for (size_t i = 0; i < n; ++i, p += nXPitch)
        {
            const VU_UINT32 uIndex = pIndices[m_columns[i]];
            // A skipped pixel keeps what the frame already holds, which for later frames is the
            // picture of the previous one. That is how transparency shows through.
            if (uIndex == m_uKey || static_cast<VU_INT32>(uIndex) >= m_nColours)
                continue;
            const VU_UINT32 v = m_native[uIndex];
            // The pixels go in by memcpy, so p needs no alignment for 16-bit or 32-bit access.
            if (m_nDepth == 16)
            {
                const VU_UINT16 u16 = static_cast<VU_UINT16>(v);
                memcpy(p, &u16, 2); // with alpha: the low half of the word, alpha bits kept
            }
            else if (m_nDepth == 24)
                memcpy(p, &v, 3); // with alpha: the fourth byte is kept
            else
                memcpy(p, &v, 4);
        }
    }

    // Borrowed: the frame must outlive the composer.
    CVUBitmapPriv* m_pFrame;
    VU_INT32 m_nTop;
    VU_INT32 m_nOutHeight = 0;
    // The palette index that is not written.
    VU_UINT32 m_uKey = 0;
    VU_INT32 m_nDepth = 32;
    bool m_bAlpha = false;
    double m_dScaleY = 0.0;
    // True only when the frame has pixels and at least one output column shows the image.
    bool m_bActive = false;
    VU_INT32 m_nFirstColumn = 0;
    // The image column for each output column, counted from m_nFirstColumn on without gaps.
    std::vector<VU_INT32> m_columns;
    VU_INT32 m_nColours = 0;
    // Palette colours in the frame's pixel format; only the first m_nColours entries are set.
    VU_UINT32 m_native[256] = {};
};

// Builds the word byte by byte, so it works at any alignment and on any host byte order. Each byte
// is widened first, because shifting a promoted signed int by 24 could overflow. Four bytes must
// be readable at p.
inline VU_UINT32 ReadLE32(const VU_UINT8* p)
{
    return static_cast<VU_UINT32>(p[0]) | (static_cast<VU_UINT32>(p[1]) << 8) | (static_cast<VU_UINT32>(p[2]) << 16) |
           (static_cast<VU_UINT32>(p[3]) << 24);
}
} // namespace

// Only stores the callbacks and the wanted size; nothing is read until StartDecode. A width or
// height of -1 asks for the size given in the stream.
CVUAnimatedGIF::CVUAnimatedGIF(VU_VOID_SEEK_FUNC pfnSeek, VU_VOID_READ_FUNC pfnRead, VU_VOID_TELL_FUNC pfnTell,
                               void* pUserData, VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth)
    : m_pFrameBuffers(nullptr), m_nFrameCount(0), m_nDecodedFrames(0), m_nWidth(nWidth), m_nHeight(nHeight),
      m_nDepth(nDepth), m_pfnSeek(pfnSeek), m_pfnRead(pfnRead), m_pfnTell(pfnTell), m_pUserData(pUserData)
{
    memset(m_screenDescriptor, 0, sizeof(m_screenDescriptor));
}

CVUAnimatedGIF::~CVUAnimatedGIF()
{
    if (m_pFrameBuffers)
    {
        // Only the entries below m_nDecodedFrames hold bitmaps, and the table owns them.
        for (VU_INT32 i = 0; i < m_nDecodedFrames; ++i)
            delete m_pFrameBuffers[i];
        delete[] m_pFrameBuffers;
    }
}

// Gives null for a frame not decoded yet and does not decode it. The bitmap stays owned by this
// object.
CVUBitmapPriv* CVUAnimatedGIF::GetFrame(VU_INT32 nFrame) const
{
    return (nFrame >= 0 && nFrame < m_nDecodedFrames) ? m_pFrameBuffers[nFrame] : nullptr;
}

// The result counts items of nSize, not bytes: a 9-byte descriptor read as one item succeeds with
// 1, while the signature read as six 1-byte items succeeds with 6. The checks after each call
// depend on this.
VU_INT32 CVUAnimatedGIF::ReadBytes(void* pBuffer, VU_INT32 nSize, VU_INT32 nCount)
{
    return m_pfnRead(pBuffer, nSize, nCount, m_pUserData);
}

// Reads three bytes per entry in the order red, green, blue. On a short read it returns false with
// the map already resized and only partly filled, so the caller must give up on it. The bGlobal
// flag changes only the log message.
bool CVUAnimatedGIF::ReadColourMap(VU_INT32 nEntries, std::vector<VU_RGBA_COLOR>& map, bool bGlobal)
{
    map.resize(static_cast<size_t>(nEntries));
    for (VU_RGBA_COLOR& entry : map)
    {
        entry.alpha = 255;
        VU_UINT8* channels[3] = {&entry.red, &entry.green, &entry.blue};
        static const char* const s_messages[3] = {"GlobalColorMap Red: Read %d bytes. Expected 1 bytes.",
                                                  "GlobalColorMap Green: Read %d bytes. Expected 1 bytes.",
                                                  "GlobalColorMap Blue: Read %d bytes. Expected 1 bytes."};
        for (int c = 0; c < 3; ++c)
        {
            const VU_INT32 nRead = ReadBytes(channels[c], 1, 1);
            if (nRead != 1)
            {
                if (bGlobal)
                    VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, s_messages[c], nRead);
                else
                    VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Read %d bytes. Expected 1 bytes.", nRead);
                return false;
            }
        }
    }
    return true;
}

// Reads the header, counts the images by walking the whole stream, then goes back to the first
// block so that DecodeNextFrame can start there. The source must stand at the signature when this
// is called, and no frame can be decoded before it has succeeded.
bool CVUAnimatedGIF::StartDecode()
{
    VU_UINT8 header[6];
    VU_INT32 nRead = ReadBytes(header, 1, 6);
    if (nRead < 6)
    {
        VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, "Header: Read %d bytes. Expected 6 bytes.", nRead);
        return false;
    }
    if (memcmp(header, "GIF", 3) != 0 || (memcmp(header + 3, "89a", 3) != 0 && memcmp(header + 3, "87a", 3) != 0))
    {
        VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, "Load fail (non compliant GIF).");
        return false;
    }
    nRead = ReadBytes(m_screenDescriptor, 1, 7);
    if (nRead < 7)
    {
        VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, "GIFLSD: Read %d bytes. Expected 7 bytes.", nRead);
        return false;
    }
    const VU_UINT8 uFlags = m_screenDescriptor[4];
    // Bits per index in the global map: the low three flag bits plus one, so 0 means 2 entries and
    // 7 means 256.
    const VU_INT32 k = (uFlags & 7) + 1;
    // The size can be filled in only now, since it comes from the descriptor just read.
    if (m_nWidth == -1)
        m_nWidth = ScreenWidth();
    if (m_nHeight == -1)
        m_nHeight = ScreenHeight();
    if (uFlags & 0x80)
    {
        if (!ReadColourMap(1 << k, m_globalColorMap, true))
            return false;
    }
    else
    {
        // Without a global map, index i is the grey (i, i, i).
        m_globalColorMap.resize(256);
        for (int i = 0; i < 256; ++i)
            m_globalColorMap[static_cast<size_t>(i)] = {static_cast<VU_UINT8>(i), static_cast<VU_UINT8>(i),
                                                        static_cast<VU_UINT8>(i), 255};
    }

    // The return point for after the count: the first block behind the header and any global map.
    const VU_INT32 nFirstBlock = m_pfnTell(m_pUserData);
    VU_INT32 nImages = 0;
    // Counts the images; sub-block contents are seeked over, never read.
    auto readByte = [this](VU_UINT8& b) -> bool {
        const VU_INT32 n = ReadBytes(&b, 1, 1);
        if (n != 1)
        {
            VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, "Read %d bytes. Expected 1 bytes.", n);
            return false;
        }
        return true;
    };
    // A chain is a length byte followed by that many bytes, repeated until a length of 0. The
    // bytes 3, a, b, c, 0 are one sub-block and the end mark.
    auto skipSubBlocks = [&]() -> bool {
        VU_UINT8 uLength = 0;
        if (!readByte(uLength))
            return false;
        while (uLength != 0)
        {
            m_pfnSeek(m_pUserData, uLength, VU_SEEK_CUR);
            if (!readByte(uLength))
                return false;
        }
        return true;
    };
    for (;;)
    {
        VU_UINT8 uBlock = 0;
        // Only the trailer 0x3B ends the loop, so a stream that stops without it fails here.
        // Unknown bytes between blocks are passed over.
        if (!readByte(uBlock))
            return false;
        if (uBlock == 0x21)
        {
            VU_UINT8 uLabel = 0;
            if (!readByte(uLabel))
                return false;
            // A graphic control extension has a fixed layout: a size byte, four data bytes and the
            // end mark, six bytes in all.
            if (uLabel == 0xF9)
                m_pfnSeek(m_pUserData, 6, VU_SEEK_CUR);
            else if (!skipSubBlocks())
                return false;
        }
        else if (uBlock == 0x2C)
        {
            VU_UINT8 descriptor[9];
            nRead = ReadBytes(descriptor, 9, 1);
            if (nRead != 1)
            {
                VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, "GIFID Read %d bytes. Expected 1 bytes.", nRead);
                return false;
            }
            // A local colour map sits between the descriptor and the data and takes 3 bytes per
            // entry: with all three low bits set that is 3 * 256 = 768 bytes.
            if (descriptor[8] & 0x80)
                m_pfnSeek(m_pUserData, 3 * (1 << ((descriptor[8] & 7) + 1)), VU_SEEK_CUR);
            VU_UINT8 uCodeSize = 0;
            if (!readByte(uCodeSize) || !skipSubBlocks())
                return false;
            // Counted only once the image's whole data chain has been walked, so the total covers
            // only images with a complete chain.
            ++nImages;
        }
        else if (uBlock == 0x3B)
            break;
    }

    m_nFrameCount = nImages;
    m_pfnSeek(m_pUserData, nFirstBlock, VU_SEEK_SET);
    // A stream without images keeps no table; no frame of it can be decoded.
    if (nImages > 0)
    {
        // The trailing parentheses set all entries to null.
        m_pFrameBuffers = new (std::nothrow) CVUBitmapPriv*[static_cast<size_t>(nImages)]();
        if (!m_pFrameBuffers)
        {
            VU_LOG(START_TAG, VU_LOG_SEVERITY_ERROR, "Could not allocate m_pFrameBuffers.");
            return false;
        }
    }
    return true;
}

// Returns how many frames are decoded so far. A failure shows only as a count that did not grow,
// which is why callers compare it with the number they expect. The source is not moved back after
// a failure.
VU_INT32 CVUAnimatedGIF::DecodeNextFrame()
{
    if (m_nDecodedFrames >= m_nFrameCount)
        return m_nFrameCount;

    auto readByte = [this](VU_UINT8& b) -> bool {
        const VU_INT32 n = ReadBytes(&b, 1, 1);
        if (n != 1)
        {
            VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Read %d bytes. Expected 1 bytes.", n);
            return false;
        }
        return true;
    };

    // These apply to the one image that follows. They are local to the call, so no transparency
    // carries over to the next frame, and if several controls precede an image the last one
    // counts.
    bool bGraphicControl = false;
    VU_UINT8 uControlFlags = 0;
    VU_UINT8 uTransparentIndex = 0;
    for (;;)
    {
        VU_UINT8 uBlock = 0;
        if (!readByte(uBlock))
            return m_nDecodedFrames;
        if (uBlock == 0x3B)
            return m_nDecodedFrames;
        if (uBlock == 0x21)
        {
            VU_UINT8 uLabel = 0;
            if (!readByte(uLabel))
                return m_nDecodedFrames;
            if (uLabel == 0xF9)
            {
                // Size byte, flags, two bytes of delay and the transparent index, hence the use of
                // elements 1 and 4 below.
                VU_UINT8 control[5];
                const VU_INT32 nRead = ReadBytes(control, 5, 1);
                VU_UINT8 uTerminator = 0;
                if (nRead != 1)
                {
                    VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Read %d bytes. Expected 1 bytes.", nRead);
                    return m_nDecodedFrames;
                }
                if (!readByte(uTerminator))
                    return m_nDecodedFrames;
                bGraphicControl = true;
                uControlFlags = control[1];
                uTransparentIndex = control[4];
            }
            else
            {
                VU_UINT8 uLength = 0;
                if (!readByte(uLength))
                    return m_nDecodedFrames;
                while (uLength != 0)
                {
                    // A length is a single byte, so 255 bytes hold any sub-block.
                    VU_UINT8 skipped[255];
                    const VU_INT32 nRead = ReadBytes(skipped, 1, uLength);
                    if (nRead != uLength)
                    {
                        VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Read %d bytes. Expected 1 bytes.", nRead);
                        return m_nDecodedFrames;
                    }
                    if (!readByte(uLength))
                        return m_nDecodedFrames;
                }
            }
            continue;
        }
        if (uBlock == 0x2C)
            break;
        // Anything else between blocks is skipped.
    }

    VU_UINT8 descriptor[9];
    VU_INT32 nRead = ReadBytes(descriptor, 9, 1);
    if (nRead != 1)
    {
        VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "GIFID Read %d bytes. Expected 1 bytes.", nRead);
        return m_nDecodedFrames;
    }
    // The descriptor's numbers are 16-bit with the low byte first: the bytes 44 and 1 give 300.
    const VU_INT32 nLeft = descriptor[0] | (descriptor[1] << 8);
    const VU_INT32 nTop = descriptor[2] | (descriptor[3] << 8);
    const VU_INT32 nImageWidth = descriptor[4] | (descriptor[5] << 8);
    const VU_INT32 nImageHeight = descriptor[6] | (descriptor[7] << 8);
    const VU_UINT8 uImageFlags = descriptor[8];
    const bool bTransparent = bGraphicControl && (uControlFlags & 1);

    // The frame bitmap: new for the first frame, else a copy of the previous one.
    std::unique_ptr<CVUBitmapPriv> pFrame;
    if (m_nDecodedFrames == 0)
    {
        pFrame.reset(new (std::nothrow) CVUBitmapPriv());
        // The size is checked before Create, because it may come straight from the stream.
        if (pFrame &&
            (!CVUImageDecoder::IsSizeAcceptable(m_nWidth, m_nHeight, FRAME_TAG) ||
             !pFrame->Create(m_nWidth, m_nHeight, m_nDepth, bTransparent)))
            pFrame.reset();
        // Pixels that no image writes are transparent black.
        if (pFrame && pFrame->GetBuffer())
            memset(pFrame->GetBuffer(), 0, static_cast<size_t>(pFrame->GetSize()));
    }
    else
    {
        // An image may cover only part of the screen or have transparent pixels, so each later
        // frame starts from the finished previous one. This is also why frames can be decoded only
        // in order.
        CVUBitmapPriv* pPrevious = m_pFrameBuffers[m_nDecodedFrames - 1];
        pFrame.reset(pPrevious->GetBuffer() ? pPrevious->Clone(-1, -1) : nullptr);
        // Transparency is decided per image, so the copy may need to gain or lose its alpha.
        if (pFrame && pFrame->GetAlpha() != bTransparent && !pFrame->SetAlpha(bTransparent))
            pFrame.reset();
    }
    if (!pFrame)
    {
        VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Out of memory pBitmap.");
        return m_nDecodedFrames;
    }
    // The key must be in place before DecodeImage, whose RowComposer reads it once on
    // construction.
    VU_BLIT_PARAMS blitParams = pFrame->GetBlitParams();
    blitParams.uColorKey = bTransparent ? uTransparentIndex
                                        : (bGraphicControl ? NO_TRANSPARENCY_KEY : NO_GRAPHIC_CONTROL_KEY);
    pFrame->SetBlitParams(blitParams);

    std::vector<VU_RGBA_COLOR> localMap;
    const std::vector<VU_RGBA_COLOR>* pColourMap = &m_globalColorMap;
    // A local map replaces the global one for this image only.
    if (uImageFlags & 0x80)
    {
        if (!ReadColourMap(1 << ((uImageFlags & 7) + 1), localMap, false))
            return m_nDecodedFrames;
        pColourMap = &localMap;
    }

    VU_UINT8 uMinCodeSize = 0;
    if (!readByte(uMinCodeSize))
        return m_nDecodedFrames;

    // Gather the data: measure the sub-block chain, then read it into one buffer with 4
    // zero bytes of slack, so that the last code can be read as a 32-bit word.
    const VU_INT32 nDataStart = m_pfnTell(m_pUserData);
    VU_INT64 nChainLength = 0;
    for (;;)
    {
        VU_UINT8 uLength = 0;
        if (!readByte(uLength))
            return m_nDecodedFrames;
        // The length bytes are counted too, so the buffer comes out slightly larger than the data,
        // by one byte per sub-block and one for the end mark.
        nChainLength += 1 + uLength;
        if (uLength == 0)
            break;
        m_pfnSeek(m_pUserData, m_pfnTell(m_pUserData) + uLength, VU_SEEK_SET);
        // Keeps the total within what the 32-bit data length can count.
        if (nChainLength > 0x7FFFFFF0)
            return m_nDecodedFrames;
    }
    m_pfnSeek(m_pUserData, nDataStart, VU_SEEK_SET);
    std::unique_ptr<VU_UINT8[]> data(new (std::nothrow) VU_UINT8[static_cast<size_t>(nChainLength) + 4]());
    if (!data)
        return m_nDecodedFrames;
    // The sub-blocks are joined without their length bytes, because a code may begin in one
    // sub-block and end in the next.
    VU_UINT32 uDataLength = 0;
    for (;;)
    {
        VU_UINT8 uLength = 0;
        if (!readByte(uLength))
            return m_nDecodedFrames;
        if (uLength == 0)
            break;
        // The second walk reads the lengths afresh, so each one is checked against the buffer
        // before it is filled.
        if (uDataLength + uLength > nChainLength)
            return m_nDecodedFrames; // the source changed between the two walks
        nRead = ReadBytes(data.get() + uDataLength, uLength, 1);
        if (nRead != 1)
        {
            VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Read %d bytes. Expected 1 bytes.", nRead);
            return m_nDecodedFrames;
        }
        uDataLength += uLength;
    }

    // The result is not tested: an image whose data breaks off still yields a frame with the rows
    // decoded up to there. The source already stands behind this image's chain, so the next frame
    // is not affected.
    DecodeImage(data.get(), uDataLength, uMinCodeSize, nLeft, nTop, nImageWidth, nImageHeight,
                (uImageFlags & 0x40) != 0, ScreenWidth(), ScreenHeight(), *pColourMap, pFrame.get());
    // Ownership passes to the table only here; each earlier return frees the bitmap through
    // pFrame.
    m_pFrameBuffers[m_nDecodedFrames] = pFrame.release();
    return ++m_nDecodedFrames;
}

// Unpacks LZW codes into rows of palette indices and hands each full row to the composer. False
// means lack of memory or data that ran out; an image cut short by an end code or an undefined
// code still returns true.
bool CVUAnimatedGIF::DecodeImage(const VU_UINT8* pData, VU_UINT32 uDataLength, VU_INT32 m, VU_INT32 nLeft,
                                 VU_INT32 nTop, VU_INT32 nImageWidth, VU_INT32 nImageHeight, bool bInterlaced,
                                 VU_INT32 nScreenWidth, VU_INT32 nScreenHeight,
                                 const std::vector<VU_RGBA_COLOR>& colourMap, CVUBitmapPriv* pFrame)
{
    // Both sides can be 65535, so the product needs 64 bits.
    const VU_INT64 nPixels = static_cast<VU_INT64>(nImageWidth) * nImageHeight;
    if (nPixels <= 0)
        return true;
    // Codes are at most 12 bits: a larger minimum code size ends the frame undecoded.
    if (m < 0 || m > 11)
        return true;

    std::unique_ptr<VU_INT16[]> sPrefix(new (std::nothrow) VU_INT16[2 * LZW_TABLE_SIZE]());
    std::unique_ptr<VU_UINT8[]> ucSuffix(new (std::nothrow) VU_UINT8[LZW_TABLE_SIZE]());
    std::unique_ptr<VU_UINT8[]> ucOutStack(new (std::nothrow) VU_UINT8[LZW_STACK_SIZE]());
    std::unique_ptr<VU_UINT8[]> rowPixels(new (std::nothrow) VU_UINT8[static_cast<size_t>(nImageWidth)]());
    const char* pMissing = !sPrefix ? "out of memory sPrefix." : !ucSuffix ? "out of memory ucSuffix."
                                                           : !ucOutStack ? "out of memory ucOutStack."
                                                           : !rowPixels ? "out of memory rowPixels." : nullptr;
    if (pMissing)
    {
        VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, pMissing);
        return false;
    }

    RowComposer composer(pFrame, colourMap, nLeft, nTop, nImageWidth, nScreenWidth, nScreenHeight);
    RowOrder rows(nImageHeight, bInterlaced);

    // Codes below nClear stand for single indices. With m = 8 the clear code is 256, the end code
    // 257, the first table entry 258, and codes start at 9 bits.
    const VU_INT32 nClear = 1 << m;
    const VU_INT32 nEnd = nClear + 1;
    const VU_INT32 nFirstFree = nClear + 2;
    VU_INT32 nCodeSize = m + 1;
    VU_INT32 nNextFree = nFirstFree;
    // The clear code in nPrevious means that there is no previous string, so the first code after
    // a reset adds no table entry.
    VU_INT32 nPrevious = nClear;
    const VU_UINT64 uTotalBits = static_cast<VU_UINT64>(uDataLength) * 8;
    VU_UINT64 uBitPosition = 0;
    VU_INT64 nEmitted = 0;
    VU_INT32 nColumn = 0;

    while (nEmitted < nPixels)
    {
        if (uTotalBits - uBitPosition < static_cast<VU_UINT64>(nCodeSize) || uBitPosition > uTotalBits)
        {
            VU_LOG(FRAME_TAG, VU_LOG_SEVERITY_ERROR, "Premature End Of File before requested frame.");
            return false;
        }
        // Codes are packed from the lowest bit up. At bit 9 with 9-bit codes this reads from byte
        // 1, shifts by 1 and keeps 9 bits. A shift of at most 7 plus 12 bits fits the 32-bit word,
        // and the slack behind the data covers the last read.
        const VU_INT32 nCode = static_cast<VU_INT32>((ReadLE32(pData + uBitPosition / 8) >> (uBitPosition % 8)) &
                                                     ((1u << nCodeSize) - 1));
        uBitPosition += static_cast<VU_UINT64>(nCodeSize);

        if (nCode == nEnd)
            break;
        if (nCode == nClear)
        {
            nCodeSize = m + 1;
            nNextFree = nFirstFree;
            nPrevious = nClear;
            continue;
        }

        // The string of the code, last index first.
        VU_INT32 n = 0;
        VU_INT32 nCurrent;
        const bool bAboutToBeDefined = nCode >= nNextFree;
        if (!bAboutToBeDefined)
            nCurrent = nCode;
        else
        {
            // Only the code about to be defined, after a real string, has a meaning; any
            // other undefined code (corrupt data) ends the image.
            // A previous code that was itself never defined (4095 once the table is full)
            // has no string in the table either.
            if (nCode != nNextFree || nPrevious == nClear || nPrevious == nEnd || nPrevious >= nNextFree)
                break;
            // The missing string is the previous one followed by its own first index. Slot 0 is
            // kept free for that index, which is known only after unwinding: after A B the result
            // is A B A.
            nCurrent = nPrevious;
            n = 1;
        }
        // Walks from the last index to the first; every entry refers to an earlier one, so the
        // walk ends at a single index.
        while (nCurrent >= nFirstFree)
        {
            if (n >= LZW_STACK_SIZE - 1)
                return true; // cannot happen with a consistent table; never overflow
            ucOutStack[n++] = ucSuffix[nCurrent];
            nCurrent = sPrefix[nCurrent];
        }
        ucOutStack[n++] = static_cast<VU_UINT8>(nCurrent);
        if (bAboutToBeDefined)
            ucOutStack[0] = static_cast<VU_UINT8>(nCurrent);

        // The new entry is the previous string plus the first index of the current one. Once the
        // table is full nothing is added, and decoding goes on with the existing entries until a
        // clear code.
        if (nPrevious != nClear && nNextFree < LZW_LAST_DEFINED)
        {
            sPrefix[nNextFree] = static_cast<VU_INT16>(nPrevious);
            ucSuffix[nNextFree] = static_cast<VU_UINT8>(nCurrent);
            ++nNextFree;
            // Codes widen as soon as the next free code no longer fits: when it reaches 512, 9
            // bits become 10. At 12 bits the width stays.
            if (nNextFree >= (1 << nCodeSize) && nCodeSize < LZW_MAX_BITS)
                ++nCodeSize;
        }
        nPrevious = nCode;

        // Never more pixels than the image still misses.
        if (n > nPixels - nEmitted)
            n = static_cast<VU_INT32>(nPixels - nEmitted);
        // The stack holds the string backwards, so it is read from the top down.
        for (VU_INT32 i = n - 1; i >= 0; --i)
        {
            rowPixels[static_cast<size_t>(nColumn++)] = ucOutStack[i];
            // A string may run across several rows, so each row is passed on the moment it fills.
            // A row still incomplete when the data ends is never written to the frame.
            if (nColumn == nImageWidth)
            {
                composer.Compose(rows.Current(), rowPixels.get());
                rows.Advance();
                nColumn = 0;
            }
        }
        nEmitted += n;
    }
    return true;
}

// Starts the stream itself and decodes every frame from 0 up to the wanted one, since each builds
// on the one before.
CVUBitmap* CVUAnimatedGIF::GetFrameBuffer(VU_INT32 nFrame)
{
    if (!StartDecode())
    {
        VU_LOG("CVUAnimatedGIF::GetFrameBuffer", VU_LOG_SEVERITY_ERROR, "StartDecode failed.");
        return nullptr;
    }
    if (nFrame < 0)
    {
        VU_LOG("CVUAnimatedGIF::GetFrameBuffer", VU_LOG_SEVERITY_ERROR, "decoding frame failed.");
        return nullptr;
    }
    for (VU_INT32 i = 0; i <= nFrame; ++i)
    {
        // Success makes the count i + 1. Asking for frame 3 of a stream with three images fails at
        // i = 3, where the count stays at 3.
        if (DecodeNextFrame() < i + 1)
        {
            VU_LOG("CVUAnimatedGIF::GetFrameBuffer", VU_LOG_SEVERITY_ERROR, "decoding frame failed.");
            return nullptr;
        }
    }
    return m_pFrameBuffers[nFrame]->CreateBitmap(CVUBitmap::OWNERSHIP_TAKE);
}
