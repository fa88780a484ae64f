#ifndef VUANIMATEDGIF_H
#define VUANIMATEDGIF_H

#include <vector>

#include "utility/VuStdLib.h"
#include "utility/VuTypes.h"

class CVUBitmap;
class CVUBitmapPriv;

// One colour map entry; the GIF reader sets alpha to 255 in every entry.
struct VU_RGBA_COLOR
{
    VU_UINT8 red;
    VU_UINT8 green;
    VU_UINT8 blue;
    VU_UINT8 alpha;
};

// The GIF stream reader of one decode call: header, logical screen, colour maps, the
// block structure, and one frame bitmap per image, each composed onto a copy of the
// frame before it. Reads through seek, read and tell callbacks, so that one reader
// serves a C file and a memory cursor.
class CVUAnimatedGIF
{
public:
    // Key of a frame without a graphic control extension: equal to no colour index.
    static const VU_UINT32 NO_GRAPHIC_CONTROL_KEY = 0x12345678u;
    // Key of a frame whose graphic control does not ask for transparency.
    static const VU_UINT32 NO_TRANSPARENCY_KEY = 0xFFFFFFFFu;

    CVUAnimatedGIF(VU_VOID_SEEK_FUNC pfnSeek, VU_VOID_READ_FUNC pfnRead, VU_VOID_TELL_FUNC pfnTell, void* pUserData,
                   VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth);
    virtual ~CVUAnimatedGIF();

    // Reads the head of the stream and counts its images.
    bool StartDecode();
    // Decodes the next frame; returns the number of frames decoded after the call.
    VU_INT32 DecodeNextFrame();
    // The whole decode of one frame: a new 32-bit bitmap owned by the caller, or null.
    CVUBitmap* GetFrameBuffer(VU_INT32 nFrame);
    CVUBitmap* GetBitmap() { return nullptr; }

    VU_INT32 GetFrameCount() const { return m_nFrameCount; }
    VU_INT32 GetDecodedFrameCount() const { return m_nDecodedFrames; }
    // Frame i once decoded (owned by this object), else null.
    CVUBitmapPriv* GetFrame(VU_INT32 nFrame) const;

    // The LZW decode and composition of one image onto a frame bitmap. The data holds
    // the image's sub-blocks without their length bytes and is followed by at least 4
    // readable bytes. Returns false when the data ended before the image (logged).
    static bool DecodeImage(const VU_UINT8* pData, VU_UINT32 uDataLength, VU_INT32 nMinCodeSize, VU_INT32 nLeft,
                            VU_INT32 nTop, VU_INT32 nImageWidth, VU_INT32 nImageHeight, bool bInterlaced,
                            VU_INT32 nScreenWidth, VU_INT32 nScreenHeight, const std::vector<VU_RGBA_COLOR>& colourMap,
                            CVUBitmapPriv* pFrame);

private:
    CVUAnimatedGIF(const CVUAnimatedGIF&) = delete;
    CVUAnimatedGIF& operator=(const CVUAnimatedGIF&) = delete;

    VU_INT32 ReadBytes(void* pBuffer, VU_INT32 nSize, VU_INT32 nCount);
    bool ReadColourMap(VU_INT32 nEntries, std::vector<VU_RGBA_COLOR>& map, bool bGlobal);
    VU_INT32 ScreenWidth() const { return m_screenDescriptor[0] | (m_screenDescriptor[1] << 8); }
    VU_INT32 ScreenHeight() const { return m_screenDescriptor[2] | (m_screenDescriptor[3] << 8); }

    CVUBitmapPriv** m_pFrameBuffers;
    VU_INT32 m_nFrameCount;
    VU_INT32 m_nDecodedFrames;
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    VU_INT32 m_nDepth;
    VU_UINT8 m_screenDescriptor[8];
    VU_VOID_SEEK_FUNC m_pfnSeek;
    VU_VOID_READ_FUNC m_pfnRead;
    VU_VOID_TELL_FUNC m_pfnTell;
    void* m_pUserData;
    std::vector<VU_RGBA_COLOR> m_globalColorMap;
};

#endif
