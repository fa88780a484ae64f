// Nine-patch bitmaps and the nine-patch PNG decoder: marker validation, patch lists,
// content bounds and the refusal of broken frames.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderNPatchPNG.h"
#include "graphics/VuBitmapNPatch.h"

namespace
{

// Alpha sits in the top byte: Png() writes each value lowest byte first, so 0xFF000000 becomes the
// bytes 0, 0, 0, 255.
const uint32_t M = 0xFF000000u; // marker: opaque black

// A w x h RGBA picture: the inside holds distinct colours, the frame the given lines.
struct NinePatchImage
{
    int w, h;
    std::vector<uint32_t> pixels;

    // The pixels start at 0, so an image whose frame is left alone has a fully transparent one.
    // Only the inside gets colours; (2, 1), for instance, is Packed(20, 10, 77, 255). A width or
    // height below 3 has no inside, and the loops write nothing.
    NinePatchImage(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width * height), 0)
    {
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                At(x, y) = Packed(static_cast<uint32_t>(x * 10), static_cast<uint32_t>(y * 10), 77, 255);
    }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y * w + x)]; }
    // Entry i lands at x = i + 1, which skips the corner. A line may hold at most w - 2 entries,
    // or it would run into the right corner; a 5 wide image takes three.
    void Top(const std::vector<uint32_t>& line)
    {
        for (size_t i = 0; i < line.size(); ++i)
            At(static_cast<int>(i) + 1, 0) = line[i];
    }
    void Left(const std::vector<uint32_t>& line)
    {
        for (size_t i = 0; i < line.size(); ++i)
            At(0, static_cast<int>(i) + 1) = line[i];
    }
    Bytes Png() const
    {
        Bytes rgba;
        for (uint32_t v : pixels)
            for (int b = 0; b < 4; ++b)
                rgba.push_back(static_cast<uint8_t>(v >> (8 * b)));
        return RgbaPng(w, h, rgba);
    }
};

// Hands ownership of the decoded bitmap to the caller, and null when the decoder refuses. The type
// is checked before the static_cast, which would not notice a plain bitmap.
std::unique_ptr<CVUBitmapNPatch> Decode(const Bytes& png, VU_DECODER_BITMAP_PARAMS* params = nullptr)
{
    CVUImageDecoderNPatchPNG decoder;
    CVUBitmap* bitmap = decoder.Decode(png.data(), static_cast<VU_UINT32>(png.size()), params);
    EXPECT_TRUE(!bitmap || bitmap->IsNPatch());
    return std::unique_ptr<CVUBitmapNPatch>(static_cast<CVUBitmapNPatch*>(bitmap));
}

// fEnd is the running total of the sizes: sizes 1, 2, 1 give ends 1, 3, 4. The count is asserted
// first because the loop indexes the expected lists by the patches' count.
void ExpectPatches(const std::vector<CVUBitmapNPatch::PATCH_INFO>& patches, const std::vector<float>& sizes,
                   const std::vector<float>& ends, const std::vector<float>& ratios)
{
    ASSERT_EQ(sizes.size(), patches.size());
    for (size_t i = 0; i < patches.size(); ++i)
    {
        EXPECT_FLOAT_EQ(sizes[i], patches[i].fSize) << i;
        EXPECT_FLOAT_EQ(ends[i], patches[i].fEnd) << i;
        EXPECT_FLOAT_EQ(ratios[i], patches[i].fStretchRatio) << i;
    }
}

TEST(NPatchDecoder, FiveByFiveExampleGivesThreePatchesPerAxis)
{
    NinePatchImage image(5, 5);
    // The three entries cover the inside only, so the marker is at x = 2 of the picture. Patch
    // ends are counted from the inside's left edge, hence 1, 2, 3.
    image.Top({0, M, 0});
    image.Left({0, M, 0});
    auto bitmap = Decode(image.Png());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(3, bitmap->GetNumberOfHorizontalPatches());
    EXPECT_EQ(3, bitmap->GetNumberOfVerticalPatches());
    ExpectPatches(bitmap->GetColumnsInfo(), {1, 1, 1}, {1, 2, 3}, {0, 1, 0});
    ExpectPatches(bitmap->GetRowsInfo(), {1, 1, 1}, {1, 2, 3}, {0, 1, 0});
    // No content markers: the whole width and height.
    EXPECT_EQ(0, bitmap->GetContentLeft());
    // Content bounds count in picture coordinates, frame included: 4 is the last column of 5.
    EXPECT_EQ(4, bitmap->GetContentRight());
    EXPECT_EQ(0, bitmap->GetContentTop());
    EXPECT_EQ(4, bitmap->GetContentBottom());
}

TEST(NPatchDecoder, StretchRatiosShareTheMarkersAndTheFrameIsCleared)
{
    NinePatchImage image(13, 4);
    // Marker runs of 2 and 6 pixels make 8 stretchable ones, so their ratios are 2/8 = 0.25 and
    // 6/8 = 0.75.
    image.Top({0, M, M, 0, M, M, M, M, M, M, 0});
    for (int x = 3; x <= 7; ++x)
        image.At(x, 3) = M; // content from 3 to 7
    // A single marker in the right column sets both content top and content bottom to its row, 2.
    image.At(12, 2) = M;
    auto bitmap = Decode(image.Png());
    ASSERT_TRUE(bitmap);
    ExpectPatches(bitmap->GetColumnsInfo(), {1, 2, 1, 6, 1}, {1, 3, 4, 10, 11}, {0, 0.25f, 0, 0.75f, 0});
    EXPECT_EQ(8u, bitmap->GetStretchableWidth());
    EXPECT_EQ(3, bitmap->GetContentLeft());
    EXPECT_EQ(7, bitmap->GetContentRight());
    EXPECT_EQ(2, bitmap->GetContentTop());
    EXPECT_EQ(2, bitmap->GetContentBottom());
    // No markers in the left column: one row patch over the inside, ratio 0.
    ExpectPatches(bitmap->GetRowsInfo(), {2}, {2}, {0});

    // The frame reads 0 everywhere; the inside is unchanged and stays at (1, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 13; ++x)
        {
            const bool frame = x == 0 || y == 0 || x == 12 || y == 3;
            EXPECT_EQ(frame ? 0u : image.At(x, y), bitmap->GetPixelPacked(x, y)) << x << "," << y;
        }
}

TEST(NPatchDecoder, BrokenFramesAreRefused)
{
    // Each case puts one bad pixel on an otherwise transparent frame, so that pixel alone causes
    // the refusal. The corner case uses the valid marker colour: there the place is wrong, not the
    // colour.
    struct Case
    {
        const char* name;
        int x, y;
        uint32_t value;
    } cases[] = {
        {"corner", 0, 0, M},
        {"opaque red marker", 2, 0, Packed(255, 0, 0, 255)},
        {"half-transparent black", 0, 2, Packed(0, 0, 0, 128)},
        {"grey on the bottom row", 2, 4, Packed(80, 80, 80, 255)},
        {"colour on the right column", 4, 1, Packed(1, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        NinePatchImage image(5, 5);
        image.At(c.x, c.y) = c.value;
        StderrCapture capture;
        EXPECT_FALSE(Decode(image.Png())) << c.name;
        EXPECT_EQ("", capture.Finish()) << c.name; // refused without a message
    }
}

TEST(NPatchDecoder, TransparentColouredFramePixelPassesOnlyWhenPremultiplied)
{
    NinePatchImage image(5, 5);
    // With the default parameters the colour is multiplied by alpha 0 and becomes plain
    // transparent. Kept straight, 40, 50, 60 survives and the pixel is neither transparent nor a
    // marker.
    image.At(2, 0) = Packed(40, 50, 60, 0);
    EXPECT_TRUE(Decode(image.Png()));
    VU_DECODER_BITMAP_PARAMS straight;
    straight.bPremultiplyAlpha = false;
    EXPECT_FALSE(Decode(image.Png(), &straight));
}

TEST(NPatchDecoder, TinyImagesAreRefused)
{
    for (auto size : {std::make_pair(1, 1), std::make_pair(2, 5), std::make_pair(5, 2)})
    {
        NinePatchImage image(size.first, size.second);
        // An all-transparent picture has no bad marker, which leaves the size as the only ground
        // for refusal.
        std::fill(image.pixels.begin(), image.pixels.end(), 0u);
        EXPECT_FALSE(Decode(image.Png())) << size.first << "x" << size.second;
    }
    // Calls Process directly, without the decoder: it refuses a bitmap with no inside and leaves
    // no patches behind.
    CVUBitmapNPatch* bitmap = CVUBitmapNPatch::New(2, 2);
    ASSERT_TRUE(bitmap);
    bitmap->Fill(CVUColor::Transparent);
    EXPECT_FALSE(bitmap->Process());
    EXPECT_EQ(0, bitmap->GetNumberOfHorizontalPatches());
    delete bitmap;
}

TEST(NPatchDecoder, OnlyThirtyTwoBitRequestsAndNinePatchTargetsAreAccepted)
{
    NinePatchImage image(5, 5);
    const Bytes png = image.Png();
    TempFile file(png, "button.9.png");
    CVUImageDecoderNPatchPNG decoder;
    // The decoder does not claim these bytes as its format, although it decodes the same data from
    // the file further down.
    EXPECT_FALSE(decoder.IsFormatSupported(png.data(), static_cast<VU_UINT32>(png.size())));

    VU_DECODER_BITMAP_PARAMS deep;
    // Both the memory and the file overload must refuse the depth, each with one message, hence
    // the count of 2.
    deep.nDepth = 16;
    {
        StderrCapture capture;
        EXPECT_FALSE(decoder.Decode(png.data(), static_cast<VU_UINT32>(png.size()), &deep));
        EXPECT_FALSE(decoder.Decode(CVUString(file.Path().c_str()), &deep));
        EXPECT_EQ(2u, CountOf(capture.Finish(),
                              "CVUImageDecoderNPatchPNG::Decode: 32 bits N-Patch png supported only."));
    }
    {
        // The target has the right size, so only its type can be the reason for the refusal.
        CVUBitmap plain;
        ASSERT_TRUE(plain.Create(5, 5));
        VU_DECODER_BITMAP_PARAMS params;
        params.pBitmap = &plain;
        StderrCapture capture;
        EXPECT_FALSE(decoder.Decode(CVUString(file.Path().c_str()), &params));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "if a pBitmap is provided, it should be of type CVUBitmapNPatch"));
    }
    {
        StderrCapture capture;
        // Three bytes are fewer than the eight of a PNG signature. Unlike a broken frame,
        // unreadable data is reported with a message.
        EXPECT_FALSE(decoder.Decode(png.data(), 3));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "Unable to decode the nine patch."));
    }
    std::unique_ptr<CVUBitmap> fromFile(decoder.Decode(CVUString(file.Path().c_str())));
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->IsNPatch());
    // The 16 passed here does not lower the depth: the bitmap made still has 32 bits.
    std::unique_ptr<CVUBitmap> made(decoder.CreateBitmap(4, 3, 16, false));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsNPatch());
    EXPECT_EQ(32, made->GetDepth());
}

} // namespace
