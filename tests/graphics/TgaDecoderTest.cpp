// The TGA decoder: pixel formats, colour maps, grey ramps, run-length packets across
// rows, scaling, targets and refused headers.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderTGA.h"

namespace
{

typedef std::unique_ptr<CVUBitmap> BitmapPtr;

// The decoder returns a bitmap that the caller owns, or null when it refuses the data. Wrapping it
// here lets the tests check and release it in one place.
BitmapPtr Decode(const Bytes& tga, VU_DECODER_BITMAP_PARAMS* params = nullptr)
{
    CVUImageDecoderTGA decoder;
    return BitmapPtr(decoder.Decode(tga.data(), static_cast<VU_UINT32>(tga.size()), params));
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint32_t> AllPixels(const CVUBitmap& bitmap)
{
    // Reads the pixels as one block of width * height values, so two bitmaps can be compared as a
    // whole.
    return std::vector<uint32_t>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth() * bitmap.GetHeight());
}

TEST(TgaDecoder, TrueColourRowsAreStoredBottomFirst)
{
    // 2 x 2, 24-bit B, G, R: the first stored row is the bottom row.
    const Bytes tga = Concat(TgaHeader(2, 2, 2, 24), {0, 0, 255, 0, 255, 0, /* top: */ 255, 0, 0, 1, 2, 3});
    BitmapPtr bitmap = Decode(tga);
    ASSERT_TRUE(bitmap);
    // The top left pixel comes from the second stored row, whose bytes 255, 0, 0 are blue first.
    // Alpha is filled in as 255 because 24-bit data has none.
    EXPECT_EQ(Packed(0, 0, 255, 255), bitmap->GetPixelPacked(0, 0));
    EXPECT_EQ(Packed(3, 2, 1, 255), bitmap->GetPixelPacked(1, 0));
    EXPECT_EQ(Packed(255, 0, 0, 255), bitmap->GetPixelPacked(0, 1));
    EXPECT_EQ(Packed(0, 255, 0, 255), bitmap->GetPixelPacked(1, 1));

    // 16-bit values: 5 bits per channel, red highest, times 8.
    const Bytes sixteen = Concat(TgaHeader(2, 3, 1, 16), {0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x83});
    bitmap = Decode(sixteen);
    ASSERT_TRUE(bitmap);
    // The low byte comes first, so 0x00, 0x7C is 0x7C00: red is 31 and 31 * 8 = 248.
    EXPECT_EQ(Packed(248, 0, 0, 255), bitmap->GetPixelPacked(0, 0));
    EXPECT_EQ(Packed(0, 0, 248, 255), bitmap->GetPixelPacked(1, 0));
    EXPECT_EQ(Packed(0, 248, 0, 255), bitmap->GetPixelPacked(2, 0)); // bit 15 is not used
}

TEST(TgaDecoder, RunLengthGivesTheSamePixelsAsRawData)
{
    // In a packet's first byte the top bit marks a run, and the low seven bits hold the count
    // minus one. 0x81 repeats one value twice, and 0x01 announces two raw values, so both colour
    // map files spell 0, 0, 1, 1.
    struct Case
    {
        const char* name;
        Bytes plain, packed;
    } cases[] = {
        {"colour map",
         Concat(Concat(TgaHeader(1, 4, 1, 8, 1, 2), {9, 8, 7, 1, 2, 3}), {0, 0, 1, 1}),
         Concat(Concat(TgaHeader(9, 4, 1, 8, 1, 2), {9, 8, 7, 1, 2, 3}), {0x81, 0, 0x01, 1, 1})},
        {"32-bit", Concat(TgaHeader(2, 3, 1, 32), {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8}),
         Concat(TgaHeader(10, 3, 1, 32), {0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8})},
    };
    for (const Case& c : cases)
    {
        BitmapPtr a = Decode(c.plain);
        BitmapPtr b = Decode(c.packed);
        ASSERT_TRUE(a && b) << c.name;
        EXPECT_EQ(AllPixels(*a), AllPixels(*b)) << c.name;
    }
    // Equal results could still be equally wrong, so a few pixels are also checked against fixed
    // colours. Map entry 0 is stored as 9, 8, 7 with blue first and reads as 7, 8, 9.
    BitmapPtr mapped = Decode(cases[0].plain);
    EXPECT_EQ(Packed(7, 8, 9, 255), mapped->GetPixelPacked(0, 0));
    EXPECT_EQ(Packed(3, 2, 1, 255), mapped->GetPixelPacked(3, 0));
    BitmapPtr alpha = Decode(cases[1].packed);
    // With 32 bits the fourth stored byte is the alpha.
    EXPECT_EQ(Packed(3, 2, 1, 4), alpha->GetPixelPacked(1, 0));
    EXPECT_EQ(Packed(7, 6, 5, 8), alpha->GetPixelPacked(2, 0));
}

TEST(TgaDecoder, PacketsCarryAcrossRowEnds)
{
    // 100 x 2, 24-bit. Bottom row: 50 raw values, then a run of 128 that fills the rest of
    // the bottom row and 78 pixels of the top row; then 22 raw values finish the top row.
    Bytes data;
    // 49 announces 50 raw values. With the run of 128 and the last 22, that makes the 200 pixels
    // of two rows.
    data.push_back(49);
    for (int i = 0; i < 50; ++i)
        data.insert(data.end(), {static_cast<uint8_t>(i), 0, 0});
    data.insert(data.end(), {0xFF, 9, 9, 200});
    data.push_back(21);
    for (int i = 0; i < 22; ++i)
        data.insert(data.end(), {0, static_cast<uint8_t>(i), 0});
    BitmapPtr bitmap = Decode(Concat(TgaHeader(10, 100, 2, 24), data));
    ASSERT_TRUE(bitmap);
    const uint32_t run = Packed(200, 9, 9, 255);
    for (int x = 0; x < 100; ++x)
    {
        // The row stored first appears at y 1, and the raw values sit in blue because that byte
        // comes first.
        EXPECT_EQ(x < 50 ? Packed(0, 0, static_cast<uint32_t>(x), 255) : run, bitmap->GetPixelPacked(x, 1)) << x;
        EXPECT_EQ(x < 78 ? run : Packed(0, static_cast<uint32_t>(x - 78), 0, 255), bitmap->GetPixelPacked(x, 0)) << x;
    }

    // A raw packet of 128 that crosses the row end goes on with its values in the next row.
    Bytes raw;
    raw.push_back(127);
    for (int i = 0; i < 128; ++i)
        raw.insert(raw.end(), {0, 0, static_cast<uint8_t>(i)});
    // 0xC7 has the run bit set and 71 in its low bits, so it repeats 72 times and completes 128 +
    // 72 = 200 pixels.
    raw.insert(raw.end(), {0xC7, 1, 2, 3}); // a run of 72
    bitmap = Decode(Concat(TgaHeader(10, 100, 2, 24), raw));
    ASSERT_TRUE(bitmap);
    // Value 99 closes the bottom row and value 100 opens the top one, so the packet's position
    // must outlive the change of row. Its last value, 127, lands at x 27.
    EXPECT_EQ(Packed(99, 0, 0, 255), bitmap->GetPixelPacked(99, 1));
    EXPECT_EQ(Packed(100, 0, 0, 255), bitmap->GetPixelPacked(0, 0));
    EXPECT_EQ(Packed(127, 0, 0, 255), bitmap->GetPixelPacked(27, 0));
    EXPECT_EQ(Packed(3, 2, 1, 255), bitmap->GetPixelPacked(28, 0));
    EXPECT_EQ(Packed(3, 2, 1, 255), bitmap->GetPixelPacked(99, 0));
}

TEST(TgaDecoder, GreyRampsAndIdentifiersAndScaling)
{
    // Grey with a 256-entry ramp: value v is (v, v, v).
    BitmapPtr grey = Decode(Concat(TgaHeader(3, 3, 1, 8, 0, 256), {0, 77, 255}));
    ASSERT_TRUE(grey);
    EXPECT_EQ(Packed(77, 77, 77, 255), grey->GetPixelPacked(1, 0));
    EXPECT_EQ(Packed(255, 255, 255, 255), grey->GetPixelPacked(2, 0));
    // A ramp of 3 levels: 0, 127, 254.
    grey = Decode(Concat(TgaHeader(3, 3, 1, 8, 0, 3), {0, 1, 2}));
    ASSERT_TRUE(grey);
    // The step between levels is the whole-number quotient 255 / (3 - 1) = 127. The last level is
    // thus 2 * 127 = 254 and does not reach full white.
    EXPECT_EQ(Packed(127, 127, 127, 255), grey->GetPixelPacked(1, 0));
    EXPECT_EQ(Packed(254, 254, 254, 255), grey->GetPixelPacked(2, 0));
    // With fewer than two entries, grey values stand for themselves (no division by zero).
    for (int entries : {0, 1})
    {
        // The grey data is run-length packed here: 0x01 announces the two raw values 90 and 180.
        grey = Decode(Concat(TgaHeader(11, 2, 1, 8, 0, entries), {0x01, 90, 180}));
        ASSERT_TRUE(grey) << entries;
        EXPECT_EQ(Packed(180, 180, 180, 255), grey->GetPixelPacked(1, 0)) << entries;
    }

    // An ID of 10 bytes is skipped.
    Bytes withId = TgaHeader(2, 1, 1, 24, 0, 0, 10);
    // If these filler bytes were not skipped, the pixel would come out as 0xEE in each colour.
    withId.insert(withId.end(), 10, 0xEE);
    withId.insert(withId.end(), {1, 2, 3});
    BitmapPtr id = Decode(withId);
    ASSERT_TRUE(id);
    EXPECT_EQ(Packed(3, 2, 1, 255), id->GetPixelPacked(0, 0));

    // Twice the width: every pixel covers two columns. Any depth gives 32 bits.
    VU_DECODER_BITMAP_PARAMS params;
    // The source is 2 wide, so output column x takes its pixel from source column x / 2.
    params.nWidth = 4;
    params.nDepth = 16;
    BitmapPtr wide = Decode(Concat(TgaHeader(2, 2, 1, 24), {1, 1, 1, 2, 2, 2}), &params);
    ASSERT_TRUE(wide);
    EXPECT_EQ(4, wide->GetWidth());
    EXPECT_EQ(32, wide->GetDepth());
    const uint32_t expected[4] = {1, 1, 2, 2};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Packed(expected[x], expected[x], expected[x], 255), wide->GetPixelPacked(x, 0));
}

TEST(TgaDecoder, BadHeadersAreRefused)
{
    // The headers fail for different reasons: types 0 and 32 are not accepted, 257 map entries
    // exceed the 256 that an 8-bit index reaches, the width is 0, and 12 is no accepted depth. The
    // two-byte input ends before the type field.
    struct Case
    {
        Bytes tga;
        const char* message;
    } cases[] = {
        {TgaHeader(0, 1, 1, 24), "CVUImageDecoderTGA::DoDecompression: not a TGA file)."},
        {TgaHeader(32, 1, 1, 24), "not a TGA file)."},
        {TgaHeader(1, 1, 1, 8, 1, 257), "Bad TGA header."},
        {TgaHeader(2, 0, 1, 24), "Bad TGA header."},
        {TgaHeader(2, 1, 1, 12), "Bad TGA header."},
        {Bytes({0, 0}), "not a TGA file)."}, // unread fields stay 0
    };
    for (const Case& c : cases)
    {
        // Created anew for each case and before decoding, so the count covers that case's messages
        // alone.
        StderrCapture capture;
        EXPECT_FALSE(Decode(c.tga));
        EXPECT_EQ(1u, CountOf(capture.Finish(), c.message)) << c.message;
    }
    CVUImageDecoderTGA decoder;
    StderrCapture capture;
    EXPECT_FALSE(decoder.Decode(CVUString("/nonexistent/a.tga")));
    // Null data of length 0 gets its own message and does not end up as a bad header.
    EXPECT_FALSE(decoder.Decode(nullptr, 0));
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "CVUImageDecoderTGA::Decode: Could not open file."));
    EXPECT_EQ(1u, CountOf(log, "Could not open memory source for reading."));
}

TEST(TgaDecoder, TruncatedDataAndTargets)
{
    // The data ends after one pixel: no crash, the rest is transparent black.
    BitmapPtr cut = Decode(Concat(TgaHeader(10, 4, 4, 24), {0x00, 5, 5, 5}));
    // The header promises 16 pixels and the data holds one. Decoding still succeeds, so a returned
    // bitmap does not prove that the file was complete.
    ASSERT_TRUE(cut);
    // The only pixel present is the first one stored, which is the left end of the bottom row at y
    // 3.
    EXPECT_EQ(Packed(5, 5, 5, 255), cut->GetPixelPacked(0, 3));
    EXPECT_EQ(0u, cut->GetPixelPacked(1, 3));

    const Bytes tga = Concat(TgaHeader(2, 2, 1, 24), {1, 2, 3, 4, 5, 6});
    TempFile file(tga, "a.tga");
    CVUImageDecoderTGA decoder;
    CVUBitmap target;
    ASSERT_TRUE(target.Create(2, 1));
    VU_DECODER_BITMAP_PARAMS params;
    params.pBitmap = &target;
    // With a target set, the decoder fills it and also returns a bitmap of its own, which the
    // caller has to release.
    BitmapPtr copy(decoder.Decode(CVUString(file.Path().c_str()), &params));
    ASSERT_TRUE(copy);
    // Separate pixel buffers mean that releasing the copy leaves the target intact.
    EXPECT_NE(target.GetPixels(), copy->GetPixels());
    EXPECT_EQ(Packed(6, 5, 4, 255), target.GetPixelPacked(1, 0));
    EXPECT_EQ(Packed(6, 5, 4, 255), copy->GetPixelPacked(1, 0));

    CVUBitmap small;
    ASSERT_TRUE(small.Create(1, 1));
    params.pBitmap = &small;
    StderrCapture capture;
    // A target of 1 x 1 cannot take the 2 x 1 image, so nothing is returned.
    EXPECT_FALSE(decoder.Decode(tga.data(), static_cast<VU_UINT32>(tga.size()), &params));
    EXPECT_EQ(1u, CountOf(capture.Finish(), "is smaller than the image"));
    VU_UINT32 w = 0, h = 0;
    // The size query fails even for a file that Decode has just read, so with this decoder the
    // dimensions come from decoding.
    EXPECT_FALSE(decoder.GetImageDimensions(CVUString(file.Path().c_str()), &w, &h));
}

} // namespace

namespace
{

TEST(TgaDecoder, HugeHeadersAreRefusedBeforeAllocating)
{
    StderrCapture capture;
    // 65535 * 65535 pixels of 4 bytes are about 17 GB, a byte count that no longer fits into 32
    // bits.
    EXPECT_FALSE(Decode(Concat(TgaHeader(2, 65535, 65535, 32), {1, 2, 3, 4})));
    VU_DECODER_BITMAP_PARAMS params;
    params.nWidth = 100000;
    params.nHeight = 100000;
    // The header is a harmless 1 x 1, but the requested size of 10,000,000,000 pixels is not. The
    // limit has to cover the scaled output as well as the source.
    EXPECT_FALSE(Decode(Concat(TgaHeader(2, 1, 1, 24), {1, 2, 3}), &params));
    // One message for each of the two refusals.
    EXPECT_EQ(2u, CountOf(capture.Finish(), "CVUImageDecoderTGA::DoDecompression: Image too large."));
}

} // namespace
