// The WebP decoder: alpha, opaque images, scaling, the signature and refused data.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderWEBP.h"

namespace
{

// Encodes small images in memory, decodes them again and compares single pixels, sizes and counts
// of log lines. A null bitmap stands for refused input, so the cases of failure check both the
// null and the text written to standard error. That output is captured, which means a capture has
// to start before the calls it counts and is read once by Finish. Returned bitmaps are held by a
// unique_ptr, since the caller owns them.
typedef std::unique_ptr<CVUBitmap> BitmapPtr;

BitmapPtr Decode(const Bytes& data, VU_DECODER_BITMAP_PARAMS* params = nullptr)
{
    CVUImageDecoderWEBP decoder;
    return BitmapPtr(decoder.Decode(data.data(), static_cast<VU_UINT32>(data.size()), params));
}

TEST(WebPDecoder, SignatureNeedsRiffAndWebpAndTwelveBytes)
{
    CVUImageDecoderWEBP decoder;
    // Bytes 4 to 7 are the RIFF size field; 1, 2, 3, 4 does not match twelve bytes, yet the
    // signature is accepted, so only the two tags and the length count here.
    const Bytes webp = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P'};
    const Bytes wave = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'};
    EXPECT_TRUE(decoder.IsFormatSupported(webp.data(), 12));
    EXPECT_FALSE(decoder.IsFormatSupported(wave.data(), 12));
    EXPECT_FALSE(decoder.IsFormatSupported(webp.data(), 11));
    EXPECT_FALSE(decoder.IsFormatSupported(nullptr, 0));
}

TEST(WebPDecoder, AlphaIsKeptUnpremultipliedAndOpaqueImagesGetFullAlpha)
{
    Bytes rgba;
    for (int i = 0; i < 4 * 4; ++i)
    {
        const uint8_t px[4] = {255, 255, 255, static_cast<uint8_t>(i == 5 ? 0 : 128)};
        rgba.insert(rgba.end(), px, px + 4);
    }
    BitmapPtr withAlpha = Decode(EncodeWebPLosslessRgba(4, 4, rgba));
    ASSERT_TRUE(withAlpha);
    // Premultiplied, white at alpha 128 would read back as 128, 128, 128 instead of 255.
    EXPECT_EQ(Packed(255, 255, 255, 128), withAlpha->GetPixelPacked(0, 0));

    Bytes rgb(16 * 16 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200;
    BitmapPtr opaque = Decode(EncodeWebPLossyRgb(16, 16, rgb));
    ASSERT_TRUE(opaque);
    uint8_t p[4];
    PixelBytes(*opaque, 8, 8, p);
    // Lossy coding may shift the colour a little, hence the tolerance, but the alpha must be
    // exactly 255.
    EXPECT_NEAR(200, p[0], 6);
    EXPECT_EQ(255, p[3]);
}

TEST(WebPDecoder, OneAskedSideDoesNotKeepTheAspect)
{
    Bytes rgb(100 * 80 * 3, 90);
    VU_DECODER_BITMAP_PARAMS params;
    // Only the width is set; keeping the aspect would give 50 x 40 instead of 50 x 80.
    params.nWidth = 50;
    BitmapPtr bitmap = Decode(EncodeWebPLossyRgb(100, 80, rgb), &params);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(50, bitmap->GetWidth());
    EXPECT_EQ(80, bitmap->GetHeight());
}

TEST(WebPDecoder, ForeignTruncatedAndMissingDataIsRefused)
{
    const Bytes webp = EncodeWebPLosslessRgba(4, 4, Bytes(64, 200));
    StderrCapture capture;
    EXPECT_FALSE(Decode(Bytes({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(Decode(Bytes(webp.begin(), webp.begin() + 11)));
    CVUImageDecoderWEBP decoder;
    EXPECT_FALSE(decoder.Decode(nullptr, 10));
    // Losing the last four bytes leaves the signature whole, so this refusal comes later and adds
    // nothing to the two signature messages counted below, which stem from the GIF and the 11-byte
    // input.
    EXPECT_FALSE(Decode(Bytes(webp.begin(), webp.end() - 4)));
    const std::string log = capture.Finish();
    EXPECT_EQ(2u, CountOf(log, "CVUImageDecoderWEBP: Decode - Stream does not specify a webp."));
    EXPECT_EQ(1u, CountOf(log, "Decode - Pointer to data is null"));
}

TEST(WebPDecoder, FilesAndTargets)
{
    const Bytes webp = EncodeWebPLosslessRgba(3, 2, Bytes(24, 77));
    TempFile file(webp, "a.webp");
    CVUImageDecoderWEBP decoder;
    VU_UINT32 w = 0, h = 0;
    EXPECT_TRUE(decoder.GetImageDimensions(CVUString(file.Path().c_str()), &w, &h));
    EXPECT_EQ(3u, w);
    EXPECT_EQ(2u, h);
    BitmapPtr fromFile(decoder.Decode(CVUString(file.Path().c_str())));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(Packed(77, 77, 77, 77), fromFile->GetPixelPacked(2, 1));

    StderrCapture capture;
    EXPECT_FALSE(decoder.Decode(CVUString("")));
    EXPECT_FALSE(decoder.GetImageDimensions(CVUString(""), &w, &h));
    EXPECT_FALSE(decoder.Decode(CVUString("/nonexistent/x.webp"))); // no message
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "Decode - Path specified is null"));
    EXPECT_EQ(1u, CountOf(log, "GetImageDimensions - Path specified is null"));

    CVUBitmap target;
    ASSERT_TRUE(target.Create(3, 2));
    VU_DECODER_BITMAP_PARAMS params;
    // The target matches the image's 3 x 2 and stays owned by the test, while the returned bitmap
    // is deleted by its unique_ptr, so the two must be distinct objects.
    params.pBitmap = &target;
    BitmapPtr copy(decoder.Decode(webp.data(), static_cast<VU_UINT32>(webp.size()), &params));
    ASSERT_TRUE(copy);
    EXPECT_NE(target.GetPixels(), copy->GetPixels()); // a new bitmap holding a copy
    EXPECT_EQ(Packed(77, 77, 77, 77), target.GetPixelPacked(0, 0));

    // One column too narrow for the 3 x 2 image.
    CVUBitmap small;
    ASSERT_TRUE(small.Create(2, 2));
    params.pBitmap = &small;
    StderrCapture capture2;
    EXPECT_FALSE(decoder.Decode(webp.data(), static_cast<VU_UINT32>(webp.size()), &params));
    EXPECT_EQ(1u, CountOf(capture2.Finish(), "is smaller than the image"));
}

} // namespace
