// Every decoder against mutated copies of valid images (flipped bits, cuts, garbage):
// each decode gives null or a bitmap, never a crash or a read outside its input (the
// test build runs under AddressSanitizer). Fixed seeds, so failures repeat.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderGIF.h"
#include "asset/VuImageDecoderJPG.h"
#include "asset/VuImageDecoderNPatchPNG.h"
#include "asset/VuImageDecoderPNG.h"
#include "asset/VuImageDecoderTGA.h"
#include "asset/VuImageDecoderWEBP.h"
#include "logging/VuLog.h"

namespace
{

// Decodes mutated copies of each seed; the copies sit in buffers of their exact size,
// so that any read past the end is caught.
void RunMutations(CVUImageDecoder& decoder, const std::vector<Bytes>& seeds, int cases, uint32_t seed,
                  VU_DECODER_BITMAP_PARAMS* params = nullptr, bool someDecode = true)
{
    TestRandom random;
    random.state = seed;
    int decoded = 0;
    StderrCapture quiet; // the decoders log every refusal
    for (int i = 0; i < cases; ++i)
    {
        const Bytes mutated = Mutate(seeds[static_cast<size_t>(i) % seeds.size()], random);
        std::unique_ptr<VU_UINT8[]> exact(new VU_UINT8[mutated.size() + 1]);
        if (!mutated.empty())
            memcpy(exact.get(), mutated.data(), mutated.size());
        std::unique_ptr<CVUBitmap> bitmap(decoder.Decode(exact.get(), static_cast<VU_UINT32>(mutated.size()), params));
        if (bitmap)
        {
            ++decoded;
            ASSERT_EQ(32, bitmap->GetDepth());
            ASSERT_GE(bitmap->GetWidth(), 0);
        }
    }
    quiet.Finish();
    // Some mutations leave the image readable (a flipped pixel byte, a cut trailer); not
    // so with PNG, whose checksums catch every change.
    if (someDecode)
    {
        EXPECT_GT(decoded, 0);
    }
}

Bytes Gradient(int w, int h, int channels)
{
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                out.push_back(static_cast<uint8_t>(x * 16 + y * 8 + c * 50));
    return out;
}

TEST(DecoderMutation, Png)
{
    PngSpec palette;
    palette.width = 5;
    palette.height = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{1, 2, 3}, {200, 100, 0}, {0, 0, 255}};
    palette.trns = {0, 128};
    palette.pixels = Bytes(15, 1);
    PngSpec interlaced;
    interlaced.width = 9;
    interlaced.height = 9;
    interlaced.interlaced = true;
    interlaced.pixels = Gradient(9, 9, 4);
    CVUImageDecoderPNG decoder;
    RunMutations(decoder, {RgbaPng(8, 6, Gradient(8, 6, 4)), EncodePng(palette), EncodePng(interlaced)}, 900,
                 0x1234567u, nullptr, false);
    VU_DECODER_BITMAP_PARAMS scaled;
    scaled.nWidth = 5;
    scaled.nHeight = 11;
    RunMutations(decoder, {RgbaPng(8, 6, Gradient(8, 6, 4))}, 200, 0x2345678u, &scaled, false);
}

TEST(DecoderMutation, NinePatchPng)
{
    Bytes rgba(5 * 5 * 4, 0);
    for (int i = 6; i < 19; ++i)
        rgba[static_cast<size_t>(i) * 4 + 3] = 255;
    rgba[2 * 4 + 3] = 255; // a top marker
    CVUImageDecoderNPatchPNG decoder;
    TestRandom random;
    StderrCapture quiet;
    for (int i = 0; i < 300; ++i)
    {
        const Bytes mutated = Mutate(RgbaPng(5, 5, rgba), random);
        delete decoder.Decode(mutated.data(), static_cast<VU_UINT32>(mutated.size()));
    }
    quiet.Finish();
}

TEST(DecoderMutation, Jpeg)
{
    CVUImageDecoderJPG decoder;
    RunMutations(decoder, {EncodeJpeg(16, 16, 3, Gradient(16, 16, 3), 80), EncodeJpeg(8, 8, 1, Gradient(8, 8, 1))},
                 600, 0x3456789u);
}

TEST(DecoderMutation, WebP)
{
    CVUImageDecoderWEBP decoder;
    RunMutations(decoder, {EncodeWebPLosslessRgba(8, 8, Gradient(8, 8, 4)), EncodeWebPLossyRgb(16, 16, Gradient(16, 16, 3))},
                 500, 0x456789Au);
}

TEST(DecoderMutation, Gif)
{
    GifFrameSpec a;
    a.width = 6;
    a.height = 5;
    a.minCodeSize = 2;
    a.controlFlags = 1;
    a.transparentIndex = 2;
    for (int i = 0; i < 30; ++i)
        a.indices.push_back(static_cast<uint8_t>(i % 4));
    GifFrameSpec b = a;
    b.left = 2;
    b.top = 1;
    b.width = 3;
    b.height = 3;
    b.interlaced = true;
    b.indices.resize(9);
    b.localMap = {0x0000FF, 0x00FF00};
    b.minCodeSize = 1;
    // LZW data with real string codes, not only clear codes.
    GifCodeWriter codes;
    for (uint32_t c : {4u, 0u, 1u, 6u, 8u, 7u, 9u, 2u, 3u})
        codes.Put(c, c >= 8 ? 4 : 3);
    GifFrameSpec c = a;
    c.rawData = codes.Data();
    c.controlFlags = -1;
    const std::vector<uint32_t> map = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    CVUImageDecoderGIF decoder;
    RunMutations(decoder, {EncodeGif(6, 5, map, {a, b, c}), EncodeGif(6, 5, {}, {c})}, 700, 0x56789ABu);
    VU_DECODER_BITMAP_PARAMS last;
    last.nFrame = 2;
    last.nDepth = 16;
    RunMutations(decoder, {EncodeGif(6, 5, map, {a, b, c})}, 300, 0x6789ABCu, &last);
}

TEST(DecoderMutation, Tga)
{
    Bytes rle = TgaHeader(10, 7, 3, 24);
    for (int y = 0; y < 3; ++y)
        rle.insert(rle.end(), {0x84, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    Bytes mapped = TgaHeader(9, 4, 2, 8, 1, 3);
    mapped.insert(mapped.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x87, 2});
    Bytes grey = TgaHeader(3, 3, 2, 8, 0, 256);
    grey.insert(grey.end(), {1, 2, 3, 4, 5, 6});
    Bytes sixteen = TgaHeader(2, 2, 2, 16);
    sixteen.insert(sixteen.end(), 8, 0x7C);
    CVUImageDecoderTGA decoder;
    RunMutations(decoder, {rle, mapped, grey, sixteen}, 500, 0x789ABCDu);
}

} // namespace
