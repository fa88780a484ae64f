// Bitmap utilities: saturating arithmetic, the byte swap, reorientation and the PNG
// encoders, checked by decoding what they write.

#include <gtest/gtest.h>

#include <memory>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderPNG.h"
#include "graphics/VuBitmapUtilities.h"

namespace
{

// Checks the bitmap utilities on small bitmaps whose results can be worked out by hand, comparing
// whole pixel arrays. The utilities change a bitmap in place, so the tests chain calls on one
// bitmap or build a fresh copy when the original is still needed. Encoder output is read back both
// by libpng and by the engine's own decoder, so a colour swap that cancels out inside the engine
// would still show. Refused calls are checked for their return value and, in many cases, for
// leaving the target or output untouched.
typedef std::unique_ptr<CVUBitmap> BitmapPtr;

// Needs at least w * h entries in pixels, listed row by row. The creation check is an EXPECT
// because gtest's ASSERT macros return without a value and so cannot be used in a function that
// returns a bitmap.
BitmapPtr Make(int w, int h, const std::vector<uint32_t>& pixels)
{
    BitmapPtr bitmap(new CVUBitmap());
    EXPECT_TRUE(bitmap->Create(w, h));
    for (int i = 0; i < w * h; ++i)
        bitmap->GetPixels()[i] = pixels[static_cast<size_t>(i)];
    return bitmap;
}

// Takes the pixels as one unbroken run of width * height words, so a single comparison covers both
// values and row order.
std::vector<uint32_t> All(const CVUBitmap& bitmap)
{
    return std::vector<uint32_t>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth() * bitmap.GetHeight());
}

TEST(BitmapUtilities, AddAndSubtractSaturatePerByte)
{
    BitmapPtr a = Make(1, 1, {Packed(200, 100, 50, 255)});
    BitmapPtr b = Make(1, 1, {Packed(100, 100, 100, 255)});
    EXPECT_TRUE(CVUBitmapUtilities::AddBitmaps(a.get(), b.get()));
    // Each byte is clamped on its own: 200 + 100 = 300 becomes 255 with no carry into the next
    // byte, while 100 + 100 = 200 and 50 + 100 = 150 fit.
    EXPECT_EQ(Packed(255, 200, 150, 255), a->GetPixelPacked(0, 0));
    EXPECT_EQ(Packed(100, 100, 100, 255), b->GetPixelPacked(0, 0));

    BitmapPtr c = Make(1, 1, {Packed(50, 100, 20, 255)});
    // The zero in the last byte keeps c's 255 there. 50 - 100 and 100 - 120 both stop at 0, and 20
    // - 10 leaves 10.
    BitmapPtr d = Make(1, 1, {Packed(100, 120, 10, 0)});
    EXPECT_TRUE(CVUBitmapUtilities::SubtractBitmaps(c.get(), d.get()));
    EXPECT_EQ(Packed(0, 0, 10, 255), c->GetPixelPacked(0, 0));

    BitmapPtr wide = Make(2, 1, {1, 2});
    EXPECT_FALSE(CVUBitmapUtilities::AddBitmaps(a.get(), wide.get()));
    EXPECT_FALSE(CVUBitmapUtilities::AddBitmaps(a.get(), nullptr));
    // Depth is tested with the shallow bitmap on either side, since both operands must qualify.
    // Its size matches a's, so size cannot be the reason for the refusal.
    BitmapPtr shallow = Make(1, 1, {7});
    ASSERT_TRUE(shallow->GetPriv()->ChangeBitDepth(24));
    EXPECT_FALSE(CVUBitmapUtilities::SubtractBitmaps(a.get(), shallow.get()));
    EXPECT_FALSE(CVUBitmapUtilities::SubtractBitmaps(shallow.get(), a.get()));
    // None of the refused calls may have touched their target, so a still holds the sum from the
    // first addition.
    EXPECT_EQ(Packed(255, 200, 150, 255), a->GetPixelPacked(0, 0));
}

TEST(BitmapUtilities, SwapAndReorient)
{
    BitmapPtr bitmap = Make(3, 2, {1, 2, 3, 4, 5, 6});
    // Rotating a clockwise quarter: the top row is the old left column from the bottom up.
    ASSERT_TRUE(CVUBitmapUtilities::Reorient(bitmap.get(), CVUBitmapUtilities::ROTATE_90_CW));
    EXPECT_EQ(2, bitmap->GetWidth());
    EXPECT_EQ(3, bitmap->GetHeight());
    // The rows 1 2 3 / 4 5 6 have become 4 1 / 5 2 / 6 3.
    EXPECT_EQ(std::vector<uint32_t>({4, 1, 5, 2, 6, 3}), All(*bitmap));
    ASSERT_TRUE(CVUBitmapUtilities::Reorient(bitmap.get(), CVUBitmapUtilities::ROTATE_90_CCW));
    EXPECT_EQ(std::vector<uint32_t>({1, 2, 3, 4, 5, 6}), All(*bitmap));
    // Each step works on the result of the one before, so the order matters: the half turn gives 6
    // 5 4 / 3 2 1, and mirroring each row then gives 4 5 6 / 1 2 3.
    ASSERT_TRUE(CVUBitmapUtilities::Reorient(bitmap.get(), CVUBitmapUtilities::ROTATE_180));
    EXPECT_EQ(std::vector<uint32_t>({6, 5, 4, 3, 2, 1}), All(*bitmap));
    ASSERT_TRUE(CVUBitmapUtilities::Reorient(bitmap.get(), CVUBitmapUtilities::MIRROR_HORIZONTAL));
    EXPECT_EQ(std::vector<uint32_t>({4, 5, 6, 1, 2, 3}), All(*bitmap));

    // With three rows the middle one, 3 4, has no partner and must stay in place while the outer
    // two change places.
    BitmapPtr odd = Make(2, 3, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(CVUBitmapUtilities::Reorient(odd.get(), CVUBitmapUtilities::FLIP_VERTICAL));
    EXPECT_EQ(std::vector<uint32_t>({5, 6, 3, 4, 1, 2}), All(*odd));
    ASSERT_TRUE(CVUBitmapUtilities::Reorient(odd.get(), CVUBitmapUtilities::FLIP_VERTICAL));
    EXPECT_EQ(std::vector<uint32_t>({1, 2, 3, 4, 5, 6}), All(*odd));

    StderrCapture capture;
    // Values on both sides of the valid range are tried; each must log one line and leave the
    // pixels alone.
    EXPECT_FALSE(CVUBitmapUtilities::Reorient(odd.get(), static_cast<CVUBitmapUtilities::ORIENTATION>(5)));
    EXPECT_FALSE(CVUBitmapUtilities::Reorient(odd.get(), static_cast<CVUBitmapUtilities::ORIENTATION>(-1)));
    EXPECT_EQ(2u, CountOf(capture.Finish(), "CVUBitmapUtilities: Invalid bitmap orientation!"));
    EXPECT_EQ(std::vector<uint32_t>({1, 2, 3, 4, 5, 6}), All(*odd));
    EXPECT_FALSE(CVUBitmapUtilities::Reorient(nullptr, CVUBitmapUtilities::ROTATE_180));

    // Bytes 0 and 2 change places while 1 and 3 stay, so a second call restores the pixel.
    BitmapPtr colour = Make(1, 1, {Packed(1, 2, 3, 4)});
    EXPECT_TRUE(CVUBitmapUtilities::RGB2BGR(colour.get()));
    EXPECT_EQ(Packed(3, 2, 1, 4), colour->GetPixelPacked(0, 0));
    EXPECT_TRUE(CVUBitmapUtilities::RGB2BGR(colour.get()));
    EXPECT_EQ(Packed(1, 2, 3, 4), colour->GetPixelPacked(0, 0));
    EXPECT_FALSE(CVUBitmapUtilities::RGB2BGR(nullptr));
}

TEST(BitmapUtilities, EncodedPngDecodesToTheSwappedColours)
{
    // Bytes B, G, R, A = 0, 0, 255, 255 is an opaque pure red pixel.
    BitmapPtr bitmap = Make(3, 2, {Packed(0, 0, 255, 255), Packed(255, 0, 0, 255), Packed(0, 255, 0, 128),
                                   Packed(10, 20, 30, 40), Packed(0, 0, 0, 0), Packed(255, 255, 255, 255)});
    Bytes png = {0xAA};
    ASSERT_TRUE(CVUBitmapUtilities::BitmapToPNG(bitmap.get(), &png));
    EXPECT_EQ(0xAA, png[0]); // appended, not cleared
    // The marker byte has to go before decoding, because libpng expects the PNG signature at the
    // very start of the data.
    png.erase(png.begin());

    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(3u, image.width);
    EXPECT_EQ(2u, image.height);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(Bytes({255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 128, 30, 20, 10, 40, 0, 0, 0, 0, 255, 255, 255, 255}),
              rgba);

    // Round trip through the engine: swap, encode, decode without premultiplication.
    BitmapPtr original = Make(2, 1, {Packed(1, 2, 3, 4), Packed(250, 128, 0, 255)});
    BitmapPtr swapped = Make(2, 1, All(*original));
    // The encoder writes byte 2 as red, so swapping first cancels that and the decoded pixels
    // should equal the original ones.
    ASSERT_TRUE(CVUBitmapUtilities::RGB2BGR(swapped.get()));
    Bytes encoded;
    ASSERT_TRUE(CVUBitmapUtilities::BitmapToPNG(swapped.get(), &encoded));
    CVUImageDecoderPNG decoder;
    VU_DECODER_BITMAP_PARAMS params;
    // The first pixel has alpha 4; premultiplying would scale its small colour values away and the
    // comparison would fail.
    params.bPremultiplyAlpha = false;
    BitmapPtr decoded(decoder.Decode(encoded.data(), static_cast<VU_UINT32>(encoded.size()), &params));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(All(*original), All(*decoded));
}

// The PNG's pixels as R, G, B, A bytes, rows top-down, through libpng's reader.
Bytes DecodeRGBA(const Bytes& png, unsigned int* width, unsigned int* height)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    // A failure yields an empty vector, which cannot equal the non-empty pixels the callers
    // expect. Width and height are left unset if the header itself cannot be read.
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return Bytes();
    *width = image.width;
    *height = image.height;
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return Bytes();
    return rgba;
}

TEST(BitmapUtilities, ScreenshotPngOfAReadBackDecodesToItsRowsTopDownInTrueColours)
{
    // A read-back holds R, G, B, A bytes with the bottom row first. Its PNG must
    // decode to those bytes with the rows turned over, the same image as the
    // general path (swap, flip, BitmapToPNG) gives, and leave the bitmap as it was.
    const int sizes[][2] = {{1, 1}, {5, 3}, {64, 2}, {257, 9}};
    for (const auto& size : sizes)
    {
        const int w = size[0];
        const int h = size[1];
        SCOPED_TRACE(w);
        std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
        // Restarted for each size, so every run produces the same pixels; the unsigned arithmetic
        // wraps modulo 2^32.
        uint32_t seed = 0x2545F491u;
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = (i % 3 == 0) ? Packed(10, 200, 30, 255) : seed;  // flat runs and noise
        }
        BitmapPtr readBack = Make(w, h, pixels);
        Bytes png = {0xAA};
        ASSERT_TRUE(CVUBitmapUtilities::ScreenshotToPNG(readBack.get(), &png));
        EXPECT_EQ(0xAA, png[0]);  // appended, not cleared
        png.erase(png.begin());
        // The rows must be turned over in the output only, not in the caller's bitmap.
        EXPECT_EQ(pixels, All(*readBack));

        Bytes expected;
        // Builds the expected bytes from the last buffer row up to the first; for the 5 by 3 case,
        // buffer row 2 comes out on top.
        for (int y = h - 1; y >= 0; --y)
        {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(&pixels[static_cast<size_t>(y * w)]);
            expected.insert(expected.end(), row, row + w * 4);
        }
        unsigned int width = 0;
        unsigned int height = 0;
        EXPECT_EQ(expected, DecodeRGBA(png, &width, &height));
        EXPECT_EQ(static_cast<unsigned int>(w), width);
        EXPECT_EQ(static_cast<unsigned int>(h), height);

        // Starts from a fresh copy because the swap and the flip below modify their bitmap.
        BitmapPtr general = Make(w, h, pixels);
        ASSERT_TRUE(CVUBitmapUtilities::RGB2BGR(general.get()));
        ASSERT_TRUE(CVUBitmapUtilities::Reorient(general.get(), CVUBitmapUtilities::FLIP_VERTICAL));
        Bytes generalPng;
        ASSERT_TRUE(CVUBitmapUtilities::BitmapToPNG(general.get(), &generalPng));
        EXPECT_EQ(expected, DecodeRGBA(generalPng, &width, &height));
    }

    Bytes out;
    EXPECT_FALSE(CVUBitmapUtilities::ScreenshotToPNG(nullptr, &out));
    BitmapPtr shallow = Make(1, 1, {0});
    ASSERT_TRUE(shallow->GetPriv()->ChangeBitDepth(16));
    EXPECT_FALSE(CVUBitmapUtilities::ScreenshotToPNG(shallow.get(), &out));
    // Neither refusal may append anything, not even a partial header.
    EXPECT_TRUE(out.empty());
}

TEST(BitmapUtilities, EncodersRefuseOtherDepthsAndCreateMissingFolders)
{
    BitmapPtr shallow = Make(1, 1, {0});
    ASSERT_TRUE(shallow->GetPriv()->ChangeBitDepth(16));
    Bytes out;
    {
        StderrCapture capture;
        EXPECT_FALSE(CVUBitmapUtilities::BitmapToPNG(shallow.get(), &out));
        EXPECT_FALSE(CVUBitmapUtilities::SavePNG(shallow.get(), CVUString("/tmp/never.png")));
        // Both entry points report the same text, so BitmapToPNG's refusal also carries the
        // SavePNG prefix.
        EXPECT_EQ(2u, CountOf(capture.Finish(), "CVUBitmapUtilities::SavePNG: Works only with 32-bit buffers."));
        EXPECT_TRUE(out.empty());
    }

    // A writable array, not a string literal pointer, because mkdtemp replaces the X characters in
    // place.
    char folder[] = "/tmp/vuencoderXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string base = folder;
    // Neither "new" nor "deeper" exists yet, so saving has to create two levels of folders.
    const std::string path = base + "/new/deeper/shot.png";
    BitmapPtr bitmap = Make(2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(CVUBitmapUtilities::SavePNG(bitmap.get(), CVUString(path.c_str())));
    CVUImageDecoderPNG decoder;
    BitmapPtr back(decoder.Decode(CVUString(path.c_str())));
    ASSERT_TRUE(back);
    EXPECT_EQ(2, back->GetWidth());

    // A folder that cannot be made: a plain file stands in its way.
    const std::string blocker = base + "/blocker";
    fclose(fopen(blocker.c_str(), "w"));
    const std::string blocked = blocker + "/sub/shot.png";
    StderrCapture capture;
    EXPECT_FALSE(CVUBitmapUtilities::SavePNG(bitmap.get(), CVUString(blocked.c_str())));
    EXPECT_EQ(1u, CountOf(capture.Finish(), "Could not create file: " + blocked));

    // An empty bitmap is an encode error: libpng refuses it and the call returns false.
    BitmapPtr empty(new CVUBitmap());
    // Creating a 0 by 0 bitmap succeeds, so the failure below comes from encoding and not from the
    // setup.
    ASSERT_TRUE(empty->Create(0, 0));
    // Keeps the expected error output out of the test log; its text is not checked.
    StderrCapture capture2;
    EXPECT_FALSE(CVUBitmapUtilities::BitmapToPNG(empty.get(), &out));
    capture2.Finish();
    EXPECT_TRUE(out.empty());

    // rmdir removes only empty folders, so files go before their folder and inner folders before
    // outer ones.
    unlink(path.c_str());
    rmdir((base + "/new/deeper").c_str());
    rmdir((base + "/new").c_str());
    unlink(blocker.c_str());
    rmdir(base.c_str());
}

} // namespace
