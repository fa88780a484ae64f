// Nine-patch PNG files: a PNG decode followed by the nine-patch processing.

#include "asset/VuImageDecoderNPatchPNG.h"

#include "graphics/VuBitmapNPatch.h"
#include "logging/VuLog.h"

namespace
{
// Decodes a PNG through the base decoder and turns the result into a nine-patch bitmap. Both
// DecodeImpl overloads check the request, call the base class and pass its bitmap to FinishDecode.
// That copies the pixels into a new CVUBitmapNPatch and runs Process on it, so the returned bitmap
// is a different object from the one the base decoder made.
const char* const TAG = "CVUImageDecoderNPatchPNG::Decode";
}

CVUImageDecoderNPatchPNG::CVUImageDecoderNPatchPNG()
{
    // Chosen by the "9.png" extension only.
    SetMagicByteInformation(0xFFFFFFFFu, std::vector<const char*>());
}

// The last two arguments are ignored; a nine-patch bitmap is made from the size alone.
CVUBitmap* CVUImageDecoderNPatchPNG::CreateBitmap(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32, bool)
{
    CVUBitmap* pBitmap = CVUBitmapNPatch::New(nWidth, nHeight);
    if (!pBitmap)
        VU_LOG("CVUImageDecoderNPatchPNG::CreateBitmap", VU_LOG_SEVERITY_ERROR, "Could not create pNPatchBitmap.");
    return pBitmap;
}

CVUBitmap* CVUImageDecoderNPatchPNG::DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams)
        return nullptr;
    if (pParams->pBitmap && !pParams->pBitmap->IsNPatch())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "if a pBitmap is provided, it should be of type CVUBitmapNPatch");
        return nullptr;
    }
    if (pParams->nDepth != 32)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "32 bits N-Patch png supported only.");
        return nullptr;
    }
    // The qualified call bypasses virtual dispatch; an unqualified one would come back to this
    // override without end.
    CVUBitmap* pDecoded = CVUImageDecoderPNG::DecodeImpl(path, pParams);
    if (!pDecoded)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Unable to decode the nine patch png.");
        return nullptr;
    }
    return FinishDecode(pDecoded);
}

CVUBitmap* CVUImageDecoderNPatchPNG::DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength,
                                                VU_DECODER_BITMAP_PARAMS* pParams)
{
    if (!pParams || pParams->nDepth != 32)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "32 bits N-Patch png supported only.");
        return nullptr;
    }
    CVUBitmap* pDecoded = CVUImageDecoderPNG::DecodeImpl(pData, uLength, pParams);
    if (!pDecoded)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Unable to decode the nine patch.");
        return nullptr;
    }
    return FinishDecode(pDecoded);
}

// Takes ownership of pDecoded and deletes it on success and failure alike, so callers must not use
// it afterwards.
CVUBitmap* CVUImageDecoderNPatchPNG::FinishDecode(CVUBitmap* pDecoded)
{
    CVUBitmapNPatch* pNPatch = CVUBitmapNPatch::New(pDecoded->GetWidth(), pDecoded->GetHeight());
    if (!pNPatch)
    {
        delete pDecoded;
        return nullptr;
    }
    // The copy must come before the delete, and Process then works on the nine-patch's own pixels.
    pNPatch->Draw(*pDecoded, 0, 0);
    delete pDecoded;
    // A frame that breaks the marker convention is refused without a message.
    if (!pNPatch->Process())
    {
        delete pNPatch;
        return nullptr;
    }
    return pNPatch;
}
