// The PNG decoder: colour types, premultiplication, resampling, target bitmaps, and
// refusal of unsupported or broken images; the decoder base's signature test.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderGIF.h"
#include "asset/VuImageDecoderJPG.h"
#include "asset/VuImageDecoderPNG.h"
#include "asset/VuImageDecoderTGA.h"
#include "graphics/VuBitmap.h"

namespace
{

// Every bitmap a decoder returns belongs to the caller, so the tests hold it in a unique_ptr. An
// empty pointer stands for a refused image, which lets EXPECT_FALSE check a refusal directly.
typedef std::unique_ptr<CVUBitmap> BitmapPtr;

// With no params the decoder receives null and falls back to its defaults. The returned bitmap is
// owned by the caller, and the params need to live only as long as the call.
BitmapPtr DecodeMemory(CVUImageDecoder& decoder, const Bytes& data, VU_DECODER_BITMAP_PARAMS* params = nullptr)
{
    return BitmapPtr(decoder.Decode(data.data(), static_cast<VU_UINT32>(data.size()), params));
}

TEST(ImageDecoderBase, SignaturesAreTriedInOrderAndStopAtShortData)
{
    CVUImageDecoderPNG png;
    CVUImageDecoderJPG jpg;
    CVUImageDecoderGIF gif;
    CVUImageDecoderTGA tga;
    const Bytes pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Each case points at one of the decoders above without owning it, so those must outlive the
    // table. The data covers a full match, a prefix one byte short, and "GIF88a", which is long
    // enough for both GIF signatures but matches neither.
    struct Case
    {
        CVUImageDecoder* decoder;
        Bytes data;
        bool expected;
    } cases[] = {
        {&png, pngSignature, true},
        {&png, Bytes(pngSignature.begin(), pngSignature.begin() + 7), false},
        {&jpg, {0xFF, 0xD8}, true},
        {&jpg, {0xFF}, false},
        {&gif, Bytes({'G', 'I', 'F', '8', '9', 'a'}), true},
        {&gif, Bytes({'G', 'I', 'F', '8', '7', 'a'}), true}, // through the second signature
        {&gif, Bytes({'G', 'I', 'F', '8', '8', 'a'}), false},
        {&gif, Bytes({'G', 'I', 'F', '8', '7'}), false},        // too short for the first: the walk stops
        {&tga, Bytes(18, 0), false},                            // offset -1: never by signature
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.decoder->IsFormatSupported(c.data.data(), static_cast<VU_UINT32>(c.data.size())));
    EXPECT_FALSE(png.IsAnimationSupported());
    EXPECT_TRUE(png.IsPreAllocatedBitmapSupported());
    EXPECT_TRUE(gif.IsAnimationSupported());
    EXPECT_FALSE(gif.IsPreAllocatedBitmapSupported());
}

// Callers that fill in only one or two fields depend on these defaults: -1 leaves a size to the
// image, and premultiplication stays on unless it is switched off.
TEST(ImageDecoderBase, DefaultParametersAreTheAgreedValues)
{
    VU_DECODER_BITMAP_PARAMS params;
    EXPECT_EQ(-1, params.nScalingWidth);
    EXPECT_EQ(-1, params.nScalingHeight);
    EXPECT_EQ(-1, params.nWidth);
    EXPECT_EQ(-1, params.nHeight);
    EXPECT_EQ(32, params.nDepth);
    EXPECT_EQ(nullptr, params.pBitmap);
    EXPECT_TRUE(params.bPremultiplyAlpha);
    EXPECT_FALSE(params.bReservedFlag);
    EXPECT_EQ(0, params.nFrame);

    // Null parameters decode exactly like default ones: own size, premultiplied.
    const Bytes png = RgbaPng(2, 1, {255, 255, 255, 128, 10, 20, 30, 255});
    CVUImageDecoderPNG decoder;
    BitmapPtr a = DecodeMemory(decoder, png);
    BitmapPtr b = DecodeMemory(decoder, png, &params);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(2, a->GetWidth());
    EXPECT_EQ(32, a->GetDepth());
    // Eight bytes are the whole image: two pixels of four bytes in a single row, so row padding
    // cannot affect the comparison.
    EXPECT_EQ(0, memcmp(a->GetPixels(), b->GetPixels(), 8));
    EXPECT_EQ(Packed(128, 128, 128, 128), a->GetPixelPacked(0, 0));
}

TEST(PngDecoder, PremultipliesByDefaultAndKeepsColourOtherwise)
{
    // The four pixels are half-transparent white, a half-transparent colour, a fully transparent
    // colour and an opaque one. At alpha 128 the second becomes 200 * 128 / 255 = 100.39, cut to
    // 100; 100 gives 50 and 50 gives 25.
    const Bytes png = RgbaPng(4, 1, {255, 255, 255, 128, 200, 100, 50, 128, 10, 20, 30, 0, 1, 2, 3, 255});
    CVUImageDecoderPNG decoder;
    BitmapPtr premultiplied = DecodeMemory(decoder, png);
    VU_DECODER_BITMAP_PARAMS straight;
    straight.bPremultiplyAlpha = false;
    BitmapPtr kept = DecodeMemory(decoder, png, &straight);
    ASSERT_TRUE(premultiplied && kept);
    EXPECT_EQ(Packed(128, 128, 128, 128), premultiplied->GetPixelPacked(0, 0));
    EXPECT_EQ(Packed(100, 50, 25, 128), premultiplied->GetPixelPacked(1, 0));
    // Alpha 0 wipes the colour, so the whole packed value is zero. The straight decode below still
    // has 10, 20, 30 under the same alpha.
    EXPECT_EQ(0u, premultiplied->GetPixelPacked(2, 0));
    EXPECT_EQ(Packed(1, 2, 3, 255), premultiplied->GetPixelPacked(3, 0));
    EXPECT_EQ(Packed(10, 20, 30, 0), kept->GetPixelPacked(2, 0));
    EXPECT_EQ(Packed(255, 255, 255, 128), kept->GetPixelPacked(0, 0));
}

TEST(PngDecoder, PremultiplicationIsTheFloorOfTheProductForEveryByte)
{
    // 256 x 256 pixels: colour c with alpha a.
    Bytes rgba;
    // Alpha is the outer loop because pixels are stored row by row: row a, column c. The checking
    // loop relies on this when it reads GetPixelPacked(c, a).
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
        {
            const uint8_t px[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c), static_cast<uint8_t>(c),
                                   static_cast<uint8_t>(a)};
            rgba.insert(rgba.end(), px, px + 4);
        }
    CVUImageDecoderPNG decoder;
    BitmapPtr bitmap = DecodeMemory(decoder, RgbaPng(256, 256, rgba));
    ASSERT_TRUE(bitmap);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
        {
            // The fraction is cut off, not rounded: for c = 3 and a = 200 the factor is 0.7843, so
            // red is 2.35, giving 2, and green is 252 * 0.7843 = 197.6, giving 197. Keep the
            // division first and in single precision, since another order of operations may round
            // differently.
            const uint32_t expected =
                Packed(static_cast<uint32_t>(static_cast<float>(c) * (a / 255.0f)),
                       static_cast<uint32_t>(static_cast<float>(255 - c) * (a / 255.0f)),
                       static_cast<uint32_t>(static_cast<float>(c) * (a / 255.0f)), static_cast<uint32_t>(a));
            // ASSERT stops at the first wrong pixel; EXPECT could print up to 65536 failures. The
            // streamed c and a identify the failing product.
            ASSERT_EQ(expected, bitmap->GetPixelPacked(c, a)) << "c=" << c << " a=" << a;
        }
}

TEST(PngDecoder, ResamplesByNearestNeighbourSteps)
{
    // Columns hold red 10, 20, 30; rows add 0, 100.
    Bytes rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // Every source pixel gets its own red value, 10, 20, 30 in the first row and 110, 120,
            // 130 in the second, so a sampled value tells which column and row it came from.
            const uint8_t px[4] = {static_cast<uint8_t>(10 * (x + 1) + 100 * y), 0, 0, 255};
            rgba.insert(rgba.end(), px, px + 4);
        }
    const Bytes png3x2 = RgbaPng(3, 2, rgba);
    CVUImageDecoderPNG decoder;

    VU_DECODER_BITMAP_PARAMS narrow;
    narrow.nWidth = 2; // step 1.5: columns 0 and 1
    BitmapPtr a = DecodeMemory(decoder, png3x2, &narrow);
    ASSERT_TRUE(a);
    ASSERT_EQ(2, a->GetWidth());
    // Only the width was requested, so the height stays at the image's own 2 rows and is not
    // scaled along with it.
    ASSERT_EQ(2, a->GetHeight());
    // Red sits in the lowest byte of a packed pixel, so masking with 0xFF isolates it. Target
    // column 1 maps to 1 * 1.5 = 1.5, cut to source column 1, hence 20, and 120 one row down.
    EXPECT_EQ(10u, a->GetPixelPacked(0, 0) & 0xFF);
    EXPECT_EQ(20u, a->GetPixelPacked(1, 0) & 0xFF);
    EXPECT_EQ(120u, a->GetPixelPacked(1, 1) & 0xFF);

    const Bytes png2x1 = RgbaPng(2, 1, {10, 0, 0, 255, 20, 0, 0, 255});
    VU_DECODER_BITMAP_PARAMS wide;
    wide.nWidth = 3; // step 2/3: columns 0, 0, 1
    wide.nHeight = 3;
    BitmapPtr b = DecodeMemory(decoder, png2x1, &wide);
    ASSERT_TRUE(b);
    // Target columns 0, 1, 2 map to 0, 0.67 and 1.33, cut to source columns 0, 0 and 1. The single
    // source row serves all three target rows, so the same values are expected for every y.
    const uint32_t expected[3] = {10, 10, 20};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[x], b->GetPixelPacked(x, y) & 0xFF) << x << "," << y;
}

TEST(PngDecoder, ExpandsEveryEightBitLayoutAndSixteenBitGrey)
{
    CVUImageDecoderPNG decoder;
    VU_DECODER_BITMAP_PARAMS straight;
    straight.bPremultiplyAlpha = false;
    // Each case describes a two-pixel image in one row; first and second are the packed values
    // expected at x = 0 and x = 1. Fields a case leaves unset keep their PngSpec defaults.
    struct Case
    {
        const char* name;
        PngSpec spec;
        uint32_t first, second;
        bool premultiply;
    };
    std::vector<Case> cases;
    {
        Case c{"grey 8", PngSpec(), Packed(7, 7, 7, 255), Packed(200, 200, 200, 255), true};
        c.spec.width = 2;
        c.spec.colorType = PNG_COLOR_TYPE_GRAY;
        c.spec.pixels = {7, 200};
        cases.push_back(c);
    }
    {
        Case c{"grey 1", PngSpec(), Packed(0, 0, 0, 255), Packed(255, 255, 255, 255), true};
        c.spec.width = 2;
        c.spec.colorType = PNG_COLOR_TYPE_GRAY;
        c.spec.bitDepth = 1;
        // One-bit pixels are packed from the highest bit down: 0x40 is 01 followed by six unused
        // bits, so the first pixel is black and the second is 1, expanded to 255.
        c.spec.pixels = {0x40};
        cases.push_back(c);
    }
    {
        Case c{"grey 16: high byte", PngSpec(), Packed(0x12, 0x12, 0x12, 255), Packed(0xFE, 0xFE, 0xFE, 255), true};
        c.spec.width = 2;
        c.spec.colorType = PNG_COLOR_TYPE_GRAY;
        c.spec.bitDepth = 16;
        // Samples are stored high byte first, and only that byte survives: 0x1234 becomes 0x12 and
        // 0xFEFF becomes 0xFE, not rounded up to 0xFF.
        c.spec.pixels = {0x12, 0x34, 0xFE, 0xFF};
        cases.push_back(c);
    }
    {
        Case c{"grey alpha 8", PngSpec(), Packed(100, 100, 100, 128), Packed(200, 200, 200, 128), true};
        c.spec.width = 2;
        c.spec.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Both pixels are identical on purpose: the first is read from the premultiplied decode,
        // where 200 becomes 100, and the second from the straight one, where it stays 200.
        c.spec.pixels = {200, 128, 200, 128};
        c.second = Packed(200, 200, 200, 128);
        cases.push_back(c);
    }
    {
        Case c{"rgb 8", PngSpec(), Packed(1, 2, 3, 255), Packed(250, 251, 252, 255), true};
        c.spec.width = 2;
        c.spec.colorType = PNG_COLOR_TYPE_RGB;
        c.spec.pixels = {1, 2, 3, 250, 251, 252};
        cases.push_back(c);
    }
    {
        // A palette with transparency becomes RGBA and is premultiplied by default.
        Case c{"palette + tRNS", PngSpec(), Packed(128, 0, 0, 128), Packed(0, 0, 255, 255), true};
        c.spec.width = 2;
        c.spec.colorType = PNG_COLOR_TYPE_PALETTE;
        c.spec.palette = {{255, 0, 0}, {0, 0, 255}};
        // Entries pair with the palette by index: red gets alpha 128 and is premultiplied to 128,
        // while blue gets 255 and is unchanged.
        c.spec.trns = {128, 255};
        c.spec.pixels = {0, 1};
        cases.push_back(c);
    }
    for (const Case& c : cases)
    {
        // The second pixel of "grey alpha 8" is checked without premultiplication.
        BitmapPtr bitmap = DecodeMemory(decoder, EncodePng(c.spec));
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_EQ(c.first, bitmap->GetPixelPacked(0, 0)) << c.name;
        if (c.spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        {
            BitmapPtr kept = DecodeMemory(decoder, EncodePng(c.spec), &straight);
            ASSERT_TRUE(kept);
            EXPECT_EQ(c.second, kept->GetPixelPacked(1, 0)) << c.name;
        }
        else
            EXPECT_EQ(c.second, bitmap->GetPixelPacked(1, 0)) << c.name;
    }
}

TEST(PngDecoder, InterlacedImageDecodesLikeAPlainOne)
{
    PngSpec spec;
    // At 9 x 7 each of the seven interlace passes holds at least one pixel, and the ninth column
    // starts a second 8-pixel pattern, so partial patterns are covered too.
    spec.width = 9;
    spec.height = 7;
    TestRandom random;
    for (int i = 0; i < 9 * 7 * 4; ++i)
        spec.pixels.push_back(static_cast<uint8_t>(random.Next()));
    CVUImageDecoderPNG decoder;
    BitmapPtr plain = DecodeMemory(decoder, EncodePng(spec));
    // Only this flag changes between the two encodings; the random pixels are shared, so any
    // difference in the output comes from the interlacing.
    spec.interlaced = true;
    BitmapPtr interlaced = DecodeMemory(decoder, EncodePng(spec));
    ASSERT_TRUE(plain && interlaced);
    EXPECT_EQ(0, memcmp(plain->GetPixels(), interlaced->GetPixels(), 9 * 7 * 4));
}

TEST(PngDecoder, SixteenBitColourIsRefused)
{
    PngSpec spec;
    spec.colorType = PNG_COLOR_TYPE_RGB;
    spec.bitDepth = 16;
    // Six bytes make one pixel: three channels of two bytes each. Sixteen-bit grey is accepted by
    // the layout test above, so this refusal concerns colour.
    spec.pixels = Bytes(6, 0x80);
    CVUImageDecoderPNG decoder;
    StderrCapture capture;
    EXPECT_FALSE(DecodeMemory(decoder, EncodePng(spec)));
    EXPECT_EQ(1u, CountOf(capture.Finish(),
                          "CVUImageDecoderPNGPriv::LoadPngData: Color depth of image not supported."));
}

TEST(PngDecoder, BrokenOrForeignDataIsRefused)
{
    const Bytes png = RgbaPng(8, 8, Bytes(8 * 8 * 4, 0x55));
    CVUImageDecoderPNG decoder;
    {
        // Cut inside the image data: the memory reader refuses to read past the end.
        StderrCapture capture;
        // The closing IEND chunk takes 12 bytes, so removing 20 also takes the last 8 bytes of the
        // chunk before it. Both the reader and Decode are expected to report the failure, once
        // each.
        EXPECT_FALSE(DecodeMemory(decoder, Bytes(png.begin(), png.begin() + static_cast<long>(png.size()) - 20)));
        const std::string log = capture.Finish();
        EXPECT_EQ(1u, CountOf(log, "tried to read out-of-bounds memory"));
        EXPECT_EQ(1u, CountOf(log, "CVUImageDecoderPNG::Decode: Error signaled in PNG library code."));
    }
    // Zero and three bytes are both shorter than the eight-byte signature, so the data is turned
    // down as not being a PNG, with a different message from the library errors tested around it.
    for (size_t length : {0u, 3u})
    {
        StderrCapture capture;
        EXPECT_FALSE(decoder.Decode(png.data(), static_cast<VU_UINT32>(length)));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "(CVUImageDecoderPNG::Decode: Stream does not specify a png."));
    }
    {
        Bytes corrupt = png;
        // The signature takes bytes 0 to 7 and the chunk length and type bytes 8 to 15, so IHDR
        // data starts at 16 with the width, and byte 20 is the top byte of the height.
        corrupt[20] ^= 0xFF; // inside IHDR: the checksum no longer matches
        StderrCapture capture;
        EXPECT_FALSE(DecodeMemory(decoder, corrupt));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "Error signaled in PNG library code."));
    }
}

TEST(PngDecoder, FilesDecodeAndForeignFilesAreRefusedBeforeLibpng)
{
    const Bytes png = RgbaPng(3, 2, Bytes(3 * 2 * 4, 0xFF));
    TempFile file(png, "a.png");
    CVUImageDecoderPNG decoder;
    BitmapPtr bitmap(decoder.Decode(CVUString(file.Path().c_str())));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(3, bitmap->GetWidth());
    EXPECT_EQ(0xFFFFFFFFu, bitmap->GetPixelPacked(2, 1));
    VU_UINT32 w = 0, h = 0;
    EXPECT_TRUE(decoder.GetImageDimensions(CVUString(file.Path().c_str()), &w, &h));
    EXPECT_EQ(3u, w);
    EXPECT_EQ(2u, h);

    // The first file has a complete but foreign signature; the second begins like a PNG but ends
    // after two bytes. Both must give the same message.
    for (const Bytes& foreign : {Bytes({'G', 'I', 'F', '8', '9', 'a'}), Bytes({0x89, 'P'})})
    {
        TempFile other(foreign);
        StderrCapture capture;
        EXPECT_FALSE(decoder.Decode(CVUString(other.Path().c_str())));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "CVUImageDecoderPNG::Decode: File is not a png."));
    }
    {
        StderrCapture capture;
        EXPECT_FALSE(decoder.Decode(CVUString("/nonexistent/none.png")));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "Could not open file: '/nonexistent/none.png'"));
    }
    {
        // A broken header fails the dimension query instead of ending the process.
        Bytes broken(png.begin(), png.begin() + 8);
        // The intact signature gets the file past the format check, so it is the 30 bytes after
        // it, which form no valid header chunk, that make the query fail.
        broken.insert(broken.end(), 30, 0xAB);
        TempFile bad(broken);
        StderrCapture capture;
        // 77 is a marker matching no real size here: finding it in w afterwards shows that a
        // failed query leaves the caller's width untouched.
        w = h = 77;
        EXPECT_FALSE(decoder.GetImageDimensions(CVUString(bad.Path().c_str()), &w, &h));
        capture.Finish();
        EXPECT_EQ(77u, w);
    }
}

TEST(PngDecoder, TargetBitmapReceivesThePixelsAndMustBeLargeEnough)
{
    const Bytes png = RgbaPng(2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255});
    CVUImageDecoderPNG decoder;
    CVUBitmap target;
    ASSERT_TRUE(target.Create(2, 2));
    VU_DECODER_BITMAP_PARAMS params;
    params.pBitmap = &target;
    BitmapPtr result = DecodeMemory(decoder, png, &params);
    ASSERT_TRUE(result);
    // Decode returns a separate bitmap object over the target's pixels, so the caller deletes that
    // object as usual while the target keeps the buffer and must outlive it.
    EXPECT_NE(&target, result.get());
    EXPECT_EQ(target.GetPixels(), result->GetPixels()); // shares the target's buffer
    EXPECT_EQ(Packed(10, 11, 12, 255), target.GetPixelPacked(1, 1));
    result.reset();
    EXPECT_EQ(Packed(10, 11, 12, 255), target.GetPixelPacked(1, 1)); // the wrapper never frees it

    CVUBitmap small;
    ASSERT_TRUE(small.Create(2, 1));
    // This bitmap has the right width but one row too few. Its single row could have taken the
    // first image row, so comparing this pixel afterwards shows that the size is checked before
    // anything is written.
    const uint32_t before = small.GetPixelPacked(1, 0);
    params.pBitmap = &small;
    StderrCapture capture;
    EXPECT_FALSE(DecodeMemory(decoder, png, &params));
    EXPECT_EQ(1u, CountOf(capture.Finish(), "is smaller than the image"));
    EXPECT_EQ(before, small.GetPixelPacked(1, 0));

    CVUBitmap shallow;
    ASSERT_TRUE(shallow.Create(2, 2));
    // Width and height fit this time, so the 16-bit depth alone must cause the refusal.
    ASSERT_TRUE(shallow.GetPriv()->ChangeBitDepth(16));
    params.pBitmap = &shallow;
    StderrCapture capture2;
    EXPECT_FALSE(DecodeMemory(decoder, png, &params));
    capture2.Finish();
}

TEST(PngDecoder, OversizedOutputIsRefused)
{
    const Bytes png = RgbaPng(1, 1, {1, 2, 3, 4});
    CVUImageDecoderPNG decoder;
    VU_DECODER_BITMAP_PARAMS params;
    // The source is a single pixel, so only the requested output is too big: 65536 * 65536 * 4 is
    // 2^34 bytes. In 32-bit arithmetic that product wraps to 0, so a size computed that way would
    // look tiny.
    params.nWidth = 65536;
    params.nHeight = 65536;
    StderrCapture capture;
    EXPECT_FALSE(DecodeMemory(decoder, png, &params));
    EXPECT_EQ(1u, CountOf(capture.Finish(), "Could not allocate pWorkingBitmap."));
}

} // namespace

#include <zlib.h>

namespace
{

// Appends one PNG chunk to out: data length, four-letter type, data, checksum, with both numbers
// written highest byte first. An empty chunk such as IEND therefore takes 4 + 4 + 0 + 4 = 12
// bytes.
void PutChunk(Bytes& out, const char* type, const Bytes& data)
{
    const uint32_t n = static_cast<uint32_t>(data.size());
    out.insert(out.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n)});
    // The checksum covers type and data but not the length, so these two are joined first. Exactly
    // four characters are copied, leaving out the string's terminator.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    out.insert(out.end(), {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                           static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
}

TEST(PngDecoder, HugeHeaderIsRefusedBeforeAnyRowIsAllocated)
{
    // A valid IHDR announcing 100000 x 100000 RGBA pixels, and no image data.
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 0x000186A0 is 100000, given for width and then height, followed by bit depth 8 and colour
    // type 6, RGBA. One row would need 400000 bytes and the image 40 billion. PutChunk supplies a
    // correct checksum, so the header is refused for its size and not as damaged.
    PutChunk(png, "IHDR", {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0});
    // libpng reads header information up to the first IDAT chunk, so one must be present for the
    // decoder to get as far as its own size check.
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00});
    PutChunk(png, "IEND", {});
    CVUImageDecoderPNG decoder;
    StderrCapture capture;
    EXPECT_FALSE(decoder.Decode(png.data(), static_cast<VU_UINT32>(png.size())));
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "CVUImageDecoderPNGPriv::DoDecompression: Image too large.")) << log;
}

} // namespace
