// The JPEG decoder: colour spaces, scanline resampling, target bitmaps and the error
// trap over broken data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderJPG.h"

namespace
{

typedef std::unique_ptr<CVUBitmap> BitmapPtr;

// The decoder returns a raw pointer that the caller owns; wrapping it here frees the bitmap at the
// end of the test, and a failed decode becomes an empty pointer.
BitmapPtr Decode(const Bytes& data, VU_DECODER_BITMAP_PARAMS* params = nullptr)
{
    CVUImageDecoderJPG decoder;
    return BitmapPtr(decoder.Decode(data.data(), static_cast<VU_UINT32>(data.size()), params));
}

// A grey image whose row y has the level 20 + 30 y, each row 16 pixels wide.
Bytes GreyRows(int rows)
{
    // Eight rows reach level 20 + 30 x 7 = 230. A ninth would need 260, which wraps to 4 in a
    // byte, so callers must stay at eight rows or fewer.
    Bytes samples;
    for (int y = 0; y < rows; ++y)
        samples.insert(samples.end(), 16, static_cast<uint8_t>(20 + 30 * y));
    return EncodeJpeg(16, rows, 1, samples);
}

// Reads the lowest colour byte only, which is enough for grey pixels because their three colour
// bytes are equal.
int Level(const CVUBitmap& bitmap, int x, int y)
{
    return static_cast<int>(bitmap.GetPixelPacked(x, y) & 0xFF);
}

// The scanline that an output row shows: the nearest row level.
int ScanlineOf(int level)
{
    // Adding half a step before the division rounds to the nearest row, which absorbs the loss of
    // JPEG coding: level 78 gives 73 / 30 = 2, the row whose true level is 80.
    return (level - 20 + 15) / 30;
}

TEST(JpegDecoder, GreyAndColourImagesDecodeOpaque)
{
    BitmapPtr grey = Decode(GreyRows(8));
    ASSERT_TRUE(grey);
    EXPECT_EQ(16, grey->GetWidth());
    EXPECT_EQ(8, grey->GetHeight());
    for (int y = 0; y < 8; ++y)
    {
        const uint32_t v = grey->GetPixelPacked(5, y);
        // The alpha byte has to be exact because the decoder fills it in; only the level below
        // gets a tolerance, for the lossy coding.
        EXPECT_EQ(0xFFu, v >> 24);
        EXPECT_EQ(v & 0xFF, (v >> 8) & 0xFF);
        EXPECT_EQ(v & 0xFF, (v >> 16) & 0xFF);
        EXPECT_NEAR(20 + 30 * y, Level(*grey, 5, y), 4);
    }

    Bytes rgb;
    for (int i = 0; i < 16 * 16; ++i)
    {
        const uint8_t px[3] = {200, 40, 90};
        rgb.insert(rgb.end(), px, px + 3);
    }
    BitmapPtr colour = Decode(EncodeJpeg(16, 16, 3, rgb));
    ASSERT_TRUE(colour);
    uint8_t p[4];
    PixelBytes(*colour, 7, 7, p);
    EXPECT_NEAR(200, p[0], 3);
    EXPECT_NEAR(40, p[1], 3);
    EXPECT_NEAR(90, p[2], 3);
    EXPECT_EQ(255, p[3]);
}

TEST(JpegDecoder, CmykIsScaledByItsBlackSample)
{
    Bytes cmyk;
    for (int i = 0; i < 8 * 8; ++i)
    {
        // Full colour samples with black at 128 come out as 255 x 128 / 255 = 128 in each channel,
        // and alpha is 255.
        const uint8_t px[4] = {255, 255, 255, 128};
        cmyk.insert(cmyk.end(), px, px + 4);
    }
    BitmapPtr bitmap = Decode(EncodeJpeg(8, 8, 4, cmyk));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Packed(128, 128, 128, 255), bitmap->GetPixelPacked(3, 3));
}

TEST(JpegDecoder, ScanlinesCoverTheirShareOfTheOutputRows)
{
    // Every source row has its own level, so the level found in an output row tells which scanline
    // was written there last.
    const Bytes jpeg = GreyRows(8);
    VU_DECODER_BITMAP_PARAMS half;
    half.nHeight = 4; // the later scanline overwrites: row k holds scanline 2k + 1
    BitmapPtr a = Decode(jpeg, &half);
    ASSERT_TRUE(a);
    ASSERT_EQ(4, a->GetHeight());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(2 * k + 1, ScanlineOf(Level(*a, 3, k))) << k;

    VU_DECODER_BITMAP_PARAMS twice;
    twice.nHeight = 16; // scanline s fills rows 2s and 2s + 1
    BitmapPtr b = Decode(jpeg, &twice);
    ASSERT_TRUE(b);
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(row / 2, ScanlineOf(Level(*b, 3, row))) << row;

    // Columns: 2 of 3 takes columns 0 and 1.
    Bytes samples = {0, 120, 250, 0, 120, 250, 0, 120, 250};
    VU_DECODER_BITMAP_PARAMS narrow;
    // Narrowing picks columns without blending: output column 1 shows 120, not a mix with 250. The
    // tolerance is wider here because steep steps between neighbouring columns suffer more from
    // lossy coding.
    narrow.nWidth = 2;
    BitmapPtr c = Decode(EncodeJpeg(3, 3, 1, samples), &narrow);
    ASSERT_TRUE(c);
    EXPECT_NEAR(0, Level(*c, 0, 1), 12);
    EXPECT_NEAR(120, Level(*c, 1, 1), 12);
}

TEST(JpegDecoder, BrokenDataFailsThroughTheTrap)
{
    const Bytes jpeg = GreyRows(8);
    {
        // Three ways to fail: no JPEG data, a stream cut after 40 bytes and an empty buffer. Each
        // must return null and log one line, which gives the count of 3.
        StderrCapture capture;
        EXPECT_FALSE(Decode(Bytes({'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'})));
        EXPECT_FALSE(Decode(Bytes(jpeg.begin(), jpeg.begin() + 40)));
        EXPECT_FALSE(Decode(Bytes()));
        EXPECT_EQ(3u, CountOf(capture.Finish(), "CVUImageDecoderJPG::Decode: Signaled in JPG library code."));
    }
    {
        TempFile file(Bytes(jpeg.begin(), jpeg.begin() + 30));
        CVUImageDecoderJPG decoder;
        StderrCapture capture;
        EXPECT_FALSE(decoder.Decode(CVUString(file.Path().c_str())));
        // Preset to 5 so that the check on w below shows a failed header read leaving the caller's
        // width alone.
        VU_UINT32 w = 5, h = 5;
        EXPECT_FALSE(decoder.GetImageDimensions(CVUString(file.Path().c_str()), &w, &h));
        const std::string log = capture.Finish();
        EXPECT_EQ(1u, CountOf(log, "Error signaled in JPG library code."));
        EXPECT_EQ(1u, CountOf(log, "CVUImageDecoderJPG::GetImageDimensions: Could not read header."));
        EXPECT_EQ(5u, w);
    }
    {
        TempFile file(jpeg);
        // One decoder reads the dimensions and then decodes the same file, so the first call must
        // not disturb the second.
        CVUImageDecoderJPG decoder;
        VU_UINT32 w = 0, h = 0;
        EXPECT_TRUE(decoder.GetImageDimensions(CVUString(file.Path().c_str()), &w, &h));
        EXPECT_EQ(16u, w);
        EXPECT_EQ(8u, h);
        BitmapPtr bitmap(decoder.Decode(CVUString(file.Path().c_str())));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(8, bitmap->GetHeight());
    }
}

TEST(JpegDecoder, TargetBitmapMustHoldTheOutput)
{
    const Bytes jpeg = GreyRows(8);
    CVUImageDecoderJPG decoder;
    CVUBitmap target;
    ASSERT_TRUE(target.Create(16, 8));
    VU_DECODER_BITMAP_PARAMS params;
    params.pBitmap = &target;
    BitmapPtr result(decoder.Decode(jpeg.data(), static_cast<VU_UINT32>(jpeg.size()), &params));
    ASSERT_TRUE(result);
    // The result is a bitmap object of its own, deleted by its smart pointer, and therefore cannot
    // be the target on the stack; the two share the pixel memory.
    EXPECT_EQ(target.GetPixels(), result->GetPixels());
    EXPECT_NEAR(20 + 30 * 7, Level(target, 0, 7), 4);

    CVUBitmap small;
    // One row short of the 8 that the image needs, so the decoder has to refuse instead of writing
    // past the end.
    ASSERT_TRUE(small.Create(16, 7));
    params.pBitmap = &small;
    StderrCapture capture;
    EXPECT_FALSE(decoder.Decode(jpeg.data(), static_cast<VU_UINT32>(jpeg.size()), &params));
    EXPECT_EQ(1u, CountOf(capture.Finish(), "is smaller than the image"));
}

} // namespace
