#ifndef VUIMAGEDECODERJPGPRIV_H
#define VUIMAGEDECODERJPGPRIV_H

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "asset/VuImageDecoder.h"

// libjpeg's standard error manager followed by the jump buffer of the call's trap.
struct VU_JPEG_ERROR_MANAGER
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The state of one JPEG decode, kept outside the trap's frame so that it can be
// released after libjpeg has jumped back.
struct VU_JPEG_READ_CONTEXT
{
    jpeg_decompress_struct cinfo;
    VU_JPEG_ERROR_MANAGER error;
    bool bCreated = false;
    CVUBitmap* pWorkingBitmap = nullptr;
    CVUBitmap* pResult = nullptr;
};

// Reports the error in libjpeg's usual way, then jumps back to the call's trap.
void custom_error_exit(j_common_ptr pInfo);

class CVUImageDecoderJPG;

// The JPEG decoder's scanline conversion.
class CVUImageDecoderJPGPriv
{
public:
    explicit CVUImageDecoderJPGPriv(CVUImageDecoderJPG* pDecoder) : m_pDecoder(pDecoder) {}

    // Reads the header and the scanlines of the source bound to the context and
    // converts them. Runs inside the caller's error trap.
    CVUBitmap* DoDecompression(VU_JPEG_READ_CONTEXT* pContext, const VU_DECODER_BITMAP_PARAMS* pParams);

private:
    CVUImageDecoderJPG* m_pDecoder;
};

#endif
