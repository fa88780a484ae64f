// The GIF decoder: the stream and its blocks, LZW codes, interlacing, frame composition,
// transparency keys and the refusal of broken streams.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuAnimatedGIF.h"
#include "graphics/VuBitmapPriv.h"
#include "asset/VuImageDecoderGIF.h"
#include "utility/VuStdLib.h"

namespace
{

typedef std::unique_ptr<CVUBitmap> BitmapPtr;

// Map entries carry no alpha, hence the 0; Opaque adds what the decoder puts into the bitmap. The
// first three colours use one channel each, so swapped channels would show.
const std::vector<uint32_t> kMap = {Packed(10, 0, 0, 0), Packed(0, 20, 0, 0), Packed(0, 0, 30, 0),
                                    Packed(40, 40, 40, 0)};

uint32_t Opaque(uint32_t rgb)
{
    return rgb | 0xFF000000u;
}

// Decodes from memory with a decoder that lives only for this call; the caller owns the bitmap.
// Null params ask for the decoder's defaults, and a refused stream gives a null pointer.
BitmapPtr Decode(const Bytes& gif, VU_DECODER_BITMAP_PARAMS* params = nullptr)
{
    CVUImageDecoderGIF decoder;
    return BitmapPtr(decoder.Decode(gif.data(), static_cast<VU_UINT32>(gif.size()), params));
}

// A reader over memory, for looking at the frame bitmaps themselves.
struct GifReader
{
    // The bytes are copied into the object first, so a temporary stream may be passed in.
    explicit GifReader(const Bytes& gif, int depth = 32, int width = -1, int height = -1)
        : data(gif), source(VU_MOPEN(data.data(), static_cast<unsigned int>(data.size()))),
          reader(VU_VOID_MSEEK, VU_VOID_MREAD, VU_VOID_MTELL, source, width, height, depth)
    {
    }
    ~GifReader() { VU_MCLOSE(source); }
    // The order of these three members matters: data must exist before VU_MOPEN gets its pointer,
    // and source before reader takes it, because members are initialised as declared.
    Bytes data;
    memsource_struct* source;
    CVUAnimatedGIF reader;
};

// A frame at the top left corner without a graphic control extension. The indices may be empty
// when the test sets rawData afterwards.
GifFrameSpec Frame(int width, int height, const Bytes& indices, int minCodeSize = 2)
{
    GifFrameSpec f;
    f.width = width;
    f.height = height;
    f.indices = indices;
    f.minCodeSize = minCodeSize;
    return f;
}

// Code 6 stands for "0 1". Code 8 arrives when 8 is the next free code, so it means the previous
// string and its first index again, "0 1 0". Together: 0, 1, then 0 1, then 0 1 0, seven pixels.
TEST(GifDecoder, CodesAboutToBeDefinedRepeatThePreviousStringAndItsFirstIndex)
{
    // m = 2: clear, 0, 1, 6, 8, end; the code size becomes 4 once code 7 is defined.
    GifCodeWriter codes;
    codes.Put(4, 3);
    codes.Put(0, 3);
    codes.Put(1, 3);
    codes.Put(6, 3);
    // The first 4-bit code: reading 6 defined 7, so the next free code is 8, which no longer fits
    // in 3 bits.
    codes.Put(8, 4);
    codes.Put(5, 4);
    GifFrameSpec f = Frame(7, 1, {});
    f.rawData = codes.Data();
    BitmapPtr bitmap = Decode(EncodeGif(7, 1, kMap, {f}));
    ASSERT_TRUE(bitmap);
    const int expected[7] = {0, 1, 0, 1, 0, 1, 0};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Opaque(kMap[static_cast<size_t>(expected[x])]), bitmap->GetPixelPacked(x, 0)) << x;

    // The same without the leading clear code.
    GifCodeWriter noClear;
    // The table must therefore start out as if it had just been cleared.
    noClear.Put(0, 3);
    noClear.Put(1, 3);
    noClear.Put(6, 3);
    noClear.Put(8, 4);
    noClear.Put(5, 4);
    f.rawData = noClear.Data();
    BitmapPtr same = Decode(EncodeGif(7, 1, kMap, {f}));
    ASSERT_TRUE(same);
    // Compares seven 32-bit pixels, hence 4 bytes for each.
    EXPECT_EQ(0, memcmp(bitmap->GetPixels(), same->GetPixels(), 7 * 4));
}

TEST(GifDecoder, FullTableStopsDefiningAndCodeSizeStaysAtTwelveBits)
{
    // m = 8: every literal after the first defines a code, until code 4094.
    const int literals = 4095 - 258 + 1;
    GifCodeWriter codes;
    int size = 9, next = 258;
    codes.Put(256, size);
    Bytes expected;
    for (int i = 0; i < literals; ++i)
    {
        // Stays below 251, so it never hits the clear code 256 or the end code 257, and neighbours
        // always differ.
        const int index = (i * 7) % 251;
        codes.Put(static_cast<uint32_t>(index), size);
        expected.push_back(static_cast<uint8_t>(index));
        // Mirrors the decoder's count: the first literal has no predecessor and defines nothing.
        // When next reaches 512 the size becomes 10, and so on up to 12. 3838 literals make 3837
        // definitions, which takes next from 258 to 4095.
        if (i > 0 && next < 4095)
        {
            ++next;
            if (next >= (1 << size) && size < 12)
                ++size;
        }
    }
    ASSERT_EQ(4095, next);
    ASSERT_EQ(12, size);
    codes.Put(4095, 12); // the previous string and its first index
    expected.push_back(expected.back());
    expected.push_back(expected.back());
    codes.Put(3, 12); // a literal, still 12 bits
    expected.push_back(3);
    codes.Put(257, 12);
    // 3838 literals, two pixels from code 4095 and one last literal: 3841 in a single row.
    const int pixels = static_cast<int>(expected.size());
    GifFrameSpec f = Frame(pixels, 1, {}, 8);
    f.rawData = codes.Data();
    // No map at all, so each index shows as the grey of the same value and can be checked
    // directly.
    BitmapPtr bitmap = Decode(EncodeGif(pixels, 1, {}, {f}));
    ASSERT_TRUE(bitmap);
    for (int x = 0; x < pixels; ++x)
    {
        const uint32_t g = expected[static_cast<size_t>(x)];
        ASSERT_EQ(Packed(g, g, g, 255), bitmap->GetPixelPacked(x, 0)) << x;
    }
}

TEST(GifDecoder, InterlacedRowsArriveInFourPasses)
{
    // Each pair holds a height and the image row for each data row. The passes take every 8th row
    // from 0, every 8th from 4, every 4th from 2 and every 2nd from 1; with height 3 the second
    // pass is empty, which leaves 0, 2, 1.
    for (const auto& c : {std::make_pair(9, std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7}),
                          std::make_pair(3, std::vector<int>{0, 2, 1}), std::make_pair(1, std::vector<int>{0})})
    {
        const int height = c.first;
        Bytes indices;
        // Data row i gets the index 10 * (i + 1), so a misplaced row is recognised by its grey:
        // for height 9, data row 1 has grey 20 and belongs in row 8.
        for (int i = 0; i < height; ++i)
            indices.push_back(static_cast<uint8_t>(10 * (i + 1)));
        GifFrameSpec f = Frame(1, height, indices, 8);
        f.interlaced = true;
        BitmapPtr bitmap = Decode(EncodeGif(1, height, {}, {f}));
        ASSERT_TRUE(bitmap);
        for (int i = 0; i < height; ++i)
        {
            const uint32_t g = 10u * static_cast<uint32_t>(i + 1); // grey default map
            EXPECT_EQ(Packed(g, g, g, 255), bitmap->GetPixelPacked(0, c.second[static_cast<size_t>(i)]))
                << "height " << height << " data row " << i;
        }
    }
}

TEST(GifDecoder, FramesComposeOntoThePreviousOneAndTheIndexChoosesTheFrame)
{
    // The first frame fills the screen with colour 0, the second puts colour 1 on columns 1 and 2
    // of the lower row, the third puts colour 2 on the whole of column 3.
    GifFrameSpec f0 = Frame(4, 2, {0, 0, 0, 0, 0, 0, 0, 0});
    GifFrameSpec f1 = Frame(2, 1, {1, 1});
    f1.left = 1;
    f1.top = 1;
    GifFrameSpec f2 = Frame(1, 2, {2, 2});
    f2.left = 3;
    const Bytes gif = EncodeGif(4, 2, kMap, {f0, f1, f2});
    VU_DECODER_BITMAP_PARAMS params;
    params.nFrame = 2;
    BitmapPtr bitmap = Decode(gif, &params);
    ASSERT_TRUE(bitmap);
    const int expected[2][4] = {{0, 0, 0, 2}, {0, 1, 1, 2}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Opaque(kMap[static_cast<size_t>(expected[y][x])]), bitmap->GetPixelPacked(x, y)) << x << y;

    params.nFrame = 3; // equal to the number of images
    StderrCapture capture;
    // Frame numbers start at 0, so with three images 2 is the last valid one.
    EXPECT_FALSE(Decode(gif, &params));
    EXPECT_EQ(1u, CountOf(capture.Finish(), "CVUAnimatedGIF::GetFrameBuffer: decoding frame failed."));

    BitmapPtr first = Decode(gif); // defaults: frame 0 at the screen's size
    ASSERT_TRUE(first);
    EXPECT_EQ(4, first->GetWidth());
    EXPECT_EQ(Opaque(kMap[0]), first->GetPixelPacked(3, 1));
}

TEST(GifDecoder, GraphicControlDecidesTheTransparencyKey)
{
    // Three ways to state transparency: no control extension, one with the transparency bit set,
    // and one with the bit clear that still names index 3.
    GifFrameSpec plain = Frame(2, 1, {0, 1});
    GifFrameSpec keyed = Frame(2, 1, {2, 3});
    keyed.controlFlags = 1;
    keyed.transparentIndex = 3;
    GifFrameSpec opaque = Frame(2, 1, {3, 3});
    opaque.controlFlags = 0;
    opaque.transparentIndex = 3;

    // An application extension and junk bytes between blocks are passed over.
    Bytes gif = EncodeGif(2, 1, kMap, {plain});
    // Drops the trailer, so that more blocks can follow the first frame.
    gif.pop_back();
    const Bytes application = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                               3,    1,    0,  0,   0,   0x00, 0x17};
    gif.insert(gif.end(), application.begin(), application.end());
    const Bytes rest = EncodeGif(2, 1, kMap, {keyed, opaque});
    // Skips the second stream's 13 header bytes and its map of four colours at 3 bytes each; its
    // frames and trailer complete the joined stream.
    gif.insert(gif.end(), rest.begin() + 13 + 12, rest.end());

    GifReader r(gif);
    ASSERT_TRUE(r.reader.StartDecode());
    ASSERT_EQ(3, r.reader.GetFrameCount());
    // The comma operator decodes three frames in order and compares only the last result, which is
    // the number of frames decoded so far.
    ASSERT_EQ(3, (r.reader.DecodeNextFrame(), r.reader.DecodeNextFrame(), r.reader.DecodeNextFrame()));
    EXPECT_EQ(0x12345678u, r.reader.GetFrame(0)->GetBlitParams().uColorKey);
    EXPECT_EQ(3u, r.reader.GetFrame(1)->GetBlitParams().uColorKey);
    EXPECT_TRUE(r.reader.GetFrame(1)->GetAlpha());
    // The clear bit wins over the index in the extension. The key also differs from frame 0's,
    // which had no extension.
    EXPECT_EQ(0xFFFFFFFFu, r.reader.GetFrame(2)->GetBlitParams().uColorKey);
    EXPECT_FALSE(r.reader.GetFrame(2)->GetAlpha());
    // Frame 1: index 3 is the key, so pixel 1 keeps frame 0's colour.
    EXPECT_EQ(Opaque(kMap[2]), r.reader.GetFrame(1)->GetPixel32(0, 0));
    EXPECT_EQ(Opaque(kMap[1]), r.reader.GetFrame(1)->GetPixel32(1, 0));
    // Index 3 is painted here, though the same index let frame 0 show through in frame 1.
    EXPECT_EQ(Opaque(kMap[3]), r.reader.GetFrame(2)->GetPixel32(1, 0));
    EXPECT_EQ(3, r.reader.DecodeNextFrame()); // the end: no growth
}

TEST(GifDecoder, FrameFormatsAndScaling)
{
    const std::vector<uint32_t> white = {Packed(255, 255, 255, 0), Packed(8, 16, 24, 0)};
    // Two colours need only a minimum code size of 1: clear is 2, end is 3, and each code takes 2
    // bits.
    const Bytes gif = EncodeGif(2, 1, white, {Frame(2, 1, {0, 1}, 1)});
    {
        GifReader r(gif, 16);
        ASSERT_TRUE(r.reader.StartDecode());
        ASSERT_EQ(1, r.reader.DecodeNextFrame());
        CVUBitmapPriv* frame = r.reader.GetFrame(0);
        EXPECT_EQ(16, frame->GetDepth());
        EXPECT_EQ(0xFFFFu, RawPixel(*frame, 0, 0));
        // Five bits red, six green, five blue, red lowest: 8 >> 3 = 1, 16 >> 2 = 4, 24 >> 3 = 3.
        EXPECT_EQ(1u | (4u << 5) | (3u << 11), RawPixel(*frame, 1, 0));
    }
    // The reader's own frames can have 16 bits, as above, but the decoder returns 32 whatever
    // depth is asked for.
    for (int depth : {16, 24})
    {
        VU_DECODER_BITMAP_PARAMS params;
        params.nDepth = depth;
        BitmapPtr bitmap = Decode(gif, &params);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(32, bitmap->GetDepth());
    }
    VU_DECODER_BITMAP_PARAMS wide;
    wide.nWidth = 4;
    wide.nHeight = 2;
    BitmapPtr scaled = Decode(gif, &wide);
    ASSERT_TRUE(scaled);
    // Doubling the width maps columns 0 and 1 to the first source pixel, 2 and 3 to the second.
    // Columns 1 and 2 meet at the edge and must keep their exact colours, without blending.
    EXPECT_EQ(0xFFFFFFFFu, scaled->GetPixelPacked(1, 1));
    EXPECT_EQ(Packed(8, 16, 24, 255), scaled->GetPixelPacked(2, 1));
}

TEST(GifDecoder, VersionsAndBrokenStreams)
{
    const GifFrameSpec f = Frame(2, 1, {0, 1});
    EXPECT_TRUE(Decode(EncodeGif(2, 1, kMap, {f}, "GIF87a")));
    const Bytes whole = EncodeGif(2, 1, kMap, {f});
    // Each stream must be refused with its message logged exactly once. The short map is cut at 16
    // bytes: 13 of header and a single colour of the four announced.
    struct Case
    {
        const char* name;
        Bytes gif;
        const char* message;
    } cases[] = {
        {"version", EncodeGif(2, 1, kMap, {f}, "GIF88a"), "Load fail (non compliant GIF)."},
        {"short header", Bytes({'G', 'I', 'F'}), "Header: Read 0 bytes. Expected 6 bytes."},
        {"no image", EncodeGif(2, 1, kMap, {}), "decoding frame failed."},
        {"no trailer", EncodeGif(2, 1, kMap, {f}, "GIF89a", false), "StartDecode failed."},
        {"short map", Bytes(whole.begin(), whole.begin() + 16), "GlobalColorMap"},
    };
    for (const Case& c : cases)
    {
        StderrCapture capture;
        EXPECT_FALSE(Decode(c.gif)) << c.name;
        EXPECT_EQ(1u, CountOf(capture.Finish(), c.message)) << c.name;
    }
    StderrCapture capture;
    CVUImageDecoderGIF decoder;
    EXPECT_FALSE(decoder.Decode(nullptr, 0));
    EXPECT_FALSE(decoder.Decode(CVUString("/nonexistent/a.gif")));
    // A folder instead of a file: the size query has to fail as well, without adding to the Decode
    // message counted below.
    VU_UINT32 w = 0, h = 0;
    EXPECT_FALSE(decoder.GetImageDimensions(CVUString("/tmp"), &w, &h));
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "Could not open memory source for reading."));
    EXPECT_EQ(1u, CountOf(log, "CVUImageDecoderGIF::Decode: Could not open file."));
}

TEST(GifDecoder, CorruptImageDataEndsTheFrameSafely)
{
    // Data that ends before the last pixel: logged, and the frame is kept.
    GifCodeWriter shortCodes;
    // Clear and one literal fill 6 bits of a single byte; the 2 bits left over are too few for
    // another code. One of three pixels is known.
    shortCodes.Put(4, 3);
    shortCodes.Put(2, 3);
    GifFrameSpec cut = Frame(1, 3, {}); // a row is composed once complete
    cut.rawData = shortCodes.Data();
    {
        StderrCapture capture;
        BitmapPtr bitmap = Decode(EncodeGif(1, 3, kMap, {cut}));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(Opaque(kMap[2]), bitmap->GetPixelPacked(0, 0));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "Premature End Of File before requested frame."));
    }
    // A code beyond the next free one, an index beyond a 2-entry map, a minimum code
    // size of 12: each ends or skips without reading outside the tables.
    GifCodeWriter beyond;
    beyond.Put(4, 3);
    beyond.Put(1, 3);
    // After the clear and one literal the next free code is 6, so 7 has no meaning yet.
    beyond.Put(7, 3);
    GifFrameSpec bad = Frame(3, 1, {});
    bad.rawData = beyond.Data();
    // The local map replaces the global one, so index 3 is out of range here although kMap has it.
    GifFrameSpec outside = Frame(3, 1, {1, 3, 0});
    outside.localMap = {Packed(1, 1, 1, 0), Packed(2, 2, 2, 0)};
    GifFrameSpec huge = Frame(3, 1, {});
    // Codes would start at 13 bits, more than the 12 that GIF allows.
    huge.minCodeSize = 12;
    huge.rawData = Bytes(8, 0xFF);
    for (const GifFrameSpec& f : {bad, outside, huge})
    {
        StderrCapture capture;
        BitmapPtr bitmap = Decode(EncodeGif(3, 1, kMap, {f}));
        capture.Finish();
        // Only the result as such is checked: damaged image data does not make the decoder refuse
        // the file.
        ASSERT_TRUE(bitmap);
    }
    BitmapPtr bitmap = Decode(EncodeGif(3, 1, kMap, {outside}));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Opaque(Packed(2, 2, 2, 0)), bitmap->GetPixelPacked(0, 0));
    EXPECT_EQ(0u, bitmap->GetPixelPacked(1, 0)); // index 3 is not in the map: not written
    EXPECT_EQ(Opaque(Packed(1, 1, 1, 0)), bitmap->GetPixelPacked(2, 0));
}

} // namespace

namespace
{

TEST(GifDecoder, HugeScreensAreRefusedBeforeAllocating)
{
    // A tiny frame on the largest screen the 16-bit fields can state. At 4 bytes a pixel the
    // screen would need about 17 GB, a size that does not fit in 32 bits either.
    GifFrameSpec f = Frame(1, 1, {0});
    StderrCapture capture;
    EXPECT_FALSE(Decode(EncodeGif(65535, 65535, kMap, {f})));
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "Image too large."));
    // The refused bitmap reaches the frame decoder as a failed allocation, so both messages
    // appear, once each.
    EXPECT_EQ(1u, CountOf(log, "CVUAnimatedGIF::DecodeNextFrame: Out of memory pBitmap."));
}

} // namespace
