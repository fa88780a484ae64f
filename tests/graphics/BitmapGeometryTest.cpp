// Resize, clone and reorientation.

#include <gtest/gtest.h>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"

namespace
{

// Packs a pixel's first position into its value, x in bits 0 to 11 and y from bit 12, under an
// opaque alpha. Origin(3, 2) is 0xFF002003. Values stay distinct while both coordinates are below
// 4096, so a moved pixel tells where it came from.
uint32_t Origin(int x, int y)
{
    return 0xFF000000u | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x);
}

void MakePattern(CVUBitmapPriv& bitmap, int width, int height)
{
    ASSERT_TRUE(bitmap.Create(width, height, 32, true));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixelXY32(x, y, Origin(x, y));
}

TEST(BitmapResize, ReducingTheHeightOnlyClips)
{
    CVUBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(40, 20));
    CVUBitmapPriv* priv = bitmap.GetPriv();
    const uint8_t* buffer = priv->GetBuffer();
    // Clears all 20 rows while they are still in range; rows 10 to 19 must keep these zeros
    // through the writes that follow.
    bitmap.Fill(CVUColor::Transparent);
    bitmap.ReduceHeightTo(10);
    EXPECT_EQ(buffer, priv->GetBuffer());
    EXPECT_EQ(160, priv->GetYPitch());
    EXPECT_EQ(10, bitmap.GetHeight());

    StderrCapture capture;
    // Row 15 still exists in memory but lies below the new height, so the write is refused.
    bitmap.SetPixelPacked(0, 15, 0xFFFFFFFF);
    EXPECT_EQ(1u, CountOf(capture.Finish(), "nX || nY out of range."));
    bitmap.Fill(CVUColor(255, 255, 255, 255));
    CVUBitmapPriv src;
    ASSERT_TRUE(src.Create(40, 20, 32, true));
    src.FillBuffer(0x12345678, nullptr);
    // The source has 20 rows and starts at row 5, so only rows 5 to 9 may be written.
    priv->BitBlt(&src, 0, 5);
    // The buffer is read directly because rows 10 to 19 are now out of range for the pixel
    // getters.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(buffer);
    for (int y = 0; y < 20; ++y)
    {
        const uint32_t expected = y >= 10 ? 0u : (y >= 5 ? 0x12345678u : 0xFFFFFFFFu);
        ASSERT_EQ(expected, words[y * 40 + 7]) << y;
    }

    // The stretched picture needs 4800 bytes, more than the 3200 behind buffer, so that pointer
    // isn't read from here on.
    bitmap.ReduceHeightTo(30); // growing stretches the visible picture
    EXPECT_EQ(30, bitmap.GetHeight());
    EXPECT_EQ(40 * 30 * 4, bitmap.GetSize());
    EXPECT_EQ(0xFFFFFFFFu, bitmap.GetPixelPacked(3, 0));
    // Row 29 of 30 comes from row 9 of the old 10 (29 * 10 / 30), which the blit filled.
    EXPECT_EQ(0x12345678u, bitmap.GetPixelPacked(3, 29));
}

TEST(BitmapResize, WidthHeightAndAlpha)
{
    CVUBitmapPriv bitmap;
    MakePattern(bitmap, 40, 20);
    ASSERT_TRUE(bitmap.SetWidth(80));
    EXPECT_EQ(80, bitmap.GetWidth());
    EXPECT_EQ(320, bitmap.GetYPitch());
    for (int x = 0; x < 80; ++x)
        ASSERT_EQ(Origin(x / 2, 7), bitmap.GetPixel32(x, 7));

    CVUBitmapPriv tall;
    ASSERT_TRUE(tall.Create(100, 200, 32, true));
    // The zero width is derived from the new height at the old ratio: 100 * 50 / 200 = 25.
    ASSERT_TRUE(tall.Resize(0, 50, true, true, false));
    EXPECT_EQ(25, tall.GetWidth());
    EXPECT_EQ(50, tall.GetHeight());
    StderrCapture capture;
    EXPECT_FALSE(tall.Resize(0, 0, true, true, false));
    // 65536 * 65536 * 4 is 2^34, which is 0 in 32 bits; an unchecked product would pass for a tiny
    // buffer.
    EXPECT_FALSE(tall.Resize(65536, 65536, true, true, false)); // no wrapped 32-bit size
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::Resize: A width or height size of zero is not allowed"));
    EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::Resize: Unable to create pNew->m_pBuffer."));
    EXPECT_EQ(25, tall.GetWidth());

    CVUBitmapPriv small;
    MakePattern(small, 3, 2);
    ASSERT_TRUE(small.Resize(6, 4, true, false, false)); // unscaled, in the top-left corner
    EXPECT_EQ(Origin(2, 1), small.GetPixel32(2, 1));
    EXPECT_EQ(Origin(0, 0), small.GetPixel32(0, 0));

    CVUBitmapPriv rgb16;
    ASSERT_TRUE(rgb16.Create(3, 2, 16, false));
    rgb16.FillBuffer(0, nullptr);
    rgb16.SetPixel(1, 1, 0x1234);
    ASSERT_TRUE(rgb16.SetAlpha(true));
    EXPECT_TRUE(rgb16.GetAlpha());
    EXPECT_EQ(4, rgb16.GetXPitch());
    EXPECT_EQ(0xFF001234u, rgb16.GetPixel(1, 1));
    // The pixels grew from two bytes to four, so the accessors have to switch with them.
    EXPECT_EQ(&CVUBitmapPriv::GetPixel32, rgb16.GetPixelGetter());

    // 24-bit pixel 10 20 30 to 24A and back.
    CVUBitmapPriv rgb;
    ASSERT_TRUE(rgb.Create(1, 1, 24, false));
    const uint8_t bytes[3] = {0x10, 0x20, 0x30};
    memcpy(rgb.GetBuffer(), bytes, 3);
    ASSERT_TRUE(rgb.SetAlpha(true));
    EXPECT_EQ(0xFF302010u, rgb.GetPixel(0, 0));
    ASSERT_TRUE(rgb.SetAlpha(false));
    EXPECT_EQ(0, memcmp(bytes, rgb.GetBuffer(), 3));
    EXPECT_EQ(3, rgb.GetXMov());
}

TEST(BitmapResize, SetAlphaWithTheCurrentFlagKeepsTheBuffer)
{
    struct Case
    {
        VU_INT32 depth;
        bool alpha;
    };
    const Case cases[] = {{32, true}, {32, false}, {24, false}, {16, false}};
    for (const Case& c : cases)
    {
        CVUBitmapPriv bitmap;
        ASSERT_TRUE(bitmap.Create(4, 3, c.depth, c.alpha));
        bitmap.FillBuffer(0, nullptr);
        const VU_UINT8* before = bitmap.GetBuffer();
        const VU_INT32 pitch = bitmap.GetXPitch();
        // Asking for the flag already set succeeds without a new buffer, so pointers a caller
        // holds into the pixels stay valid.
        EXPECT_TRUE(bitmap.SetAlpha(c.alpha)) << c.depth;
        EXPECT_EQ(before, bitmap.GetBuffer()) << c.depth;
        EXPECT_EQ(c.alpha, bitmap.GetAlpha()) << c.depth;
        EXPECT_EQ(pitch, bitmap.GetXPitch()) << c.depth;
    }
}

TEST(BitmapClone, SameFormatCopies)
{
    CVUBitmapPriv bitmap;
    MakePattern(bitmap, 5, 4);
    // Negative sizes keep the current ones. The caller owns the clone and has to delete it.
    CVUBitmapPriv* same = bitmap.Clone(-1, -1);
    ASSERT_NE(nullptr, same);
    EXPECT_EQ(BufferBytes(bitmap), BufferBytes(*same));
    delete same;

    CVUBitmapPriv* twice = bitmap.Clone(10, 8);
    ASSERT_NE(nullptr, twice);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(Origin(x / 2, y / 2), twice->GetPixel32(x, y));
    delete twice;

    CVUBitmapPriv empty;
    ASSERT_TRUE(empty.Create(0, 4, 32, true));
    // A side of zero gives a null clone, whereas cloning a bitmap that was never created stops the
    // program, as the next test shows.
    EXPECT_EQ(nullptr, empty.Clone(-1, -1));

    CVUBitmap facade;
    ASSERT_TRUE(facade.Create(3, 3));
    facade.Fill(CVUColor(1.0f, 0.0f, 0.0f, 1.0f));
    CVUBitmap* copy = facade.Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3, copy->GetWidth());
    EXPECT_EQ(0xFF0000FFu, copy->GetPixelPacked(2, 2));
    EXPECT_NE(facade.GetPixels(), copy->GetPixels());
    delete copy;

    CVUBitmap zero;
    ASSERT_TRUE(zero.Create(0, 0));
    EXPECT_EQ(nullptr, zero.Clone());
}

TEST(BitmapClone, WithoutABufferIsFatal)
{
    // The block runs in a child process, and the text is matched as a regular expression against
    // what that process writes to stderr.
    EXPECT_DEATH(
        {
            CVUBitmapPriv bitmap;
            bitmap.Clone(-1, -1);
        },
        "Assertion failed: Current bitmap is invalid");
}

TEST(BitmapReorient, QuarterAndHalfTurns)
{
    CVUBitmapPriv bitmap;
    MakePattern(bitmap, 3, 2);
    ASSERT_TRUE(bitmap.Reorient(VU_REORENT_ROTATE_90_CW));
    EXPECT_EQ(2, bitmap.GetWidth());
    EXPECT_EQ(3, bitmap.GetHeight());
    // Turning clockwise moves old (x, y) to (1 - y, x) for this height of 2, so old (2, 1) is
    // found at (0, 2).
    EXPECT_EQ(Origin(0, 0), bitmap.GetPixel32(1, 0)); // old top-left
    EXPECT_EQ(Origin(0, 1), bitmap.GetPixel32(0, 0)); // old bottom-left
    EXPECT_EQ(Origin(2, 1), bitmap.GetPixel32(0, 2));
    // The clip rectangle has to follow the swapped sides; left at 3 x 2 it would block writes to
    // the new bottom row.
    EXPECT_EQ(2, bitmap.GetClipRect().right);
    EXPECT_EQ(3, bitmap.GetClipRect().bottom);

    ASSERT_TRUE(bitmap.Reorient(VU_REORENT_ROTATE_90_CCW));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ASSERT_EQ(Origin(x, y), bitmap.GetPixel32(x, y));

    ASSERT_TRUE(bitmap.Reorient(VU_REORENT_ROTATE_180));
    EXPECT_EQ(Origin(2, 1), bitmap.GetPixel32(0, 0));
    EXPECT_EQ(Origin(0, 0), bitmap.GetPixel32(2, 1));

    CVUBitmapPriv rgb;
    ASSERT_TRUE(rgb.Create(4, 3, 24, false));
    rgb.FillBuffer(0, nullptr);
    rgb.SetPixel(0, 0, 0x332211);
    ASSERT_TRUE(rgb.Reorient(VU_REORENT_ROTATE_180));
    // There are still three bytes per pixel and 12 per row: the pixels themselves were moved, and
    // the steps through the buffer stay positive.
    EXPECT_EQ(3, rgb.GetXMov());
    EXPECT_EQ(12, rgb.GetYMov());
    EXPECT_EQ(0x332211u, rgb.GetPixel(3, 2));

    CVUBitmapPriv rgb16;
    ASSERT_TRUE(rgb16.Create(2, 1, 16, false));
    rgb16.SetPixel(0, 0, 0xABCD);
    rgb16.SetPixel(1, 0, 0x1234);
    ASSERT_TRUE(rgb16.Reorient(VU_REORENT_ROTATE_90_CW));
    EXPECT_EQ(0xABCDu, rgb16.GetPixel(0, 0));
    EXPECT_EQ(0x1234u, rgb16.GetPixel(0, 1));
    EXPECT_EQ(2, rgb16.GetXPitch());
}

TEST(BitmapReorient, MirrorFlipAndOutOfRange)
{
    CVUBitmapPriv bitmap;
    MakePattern(bitmap, 5, 3);
    const std::vector<uint8_t> original = BufferBytes(bitmap);
    // Reorientation works on the whole picture and resets this narrowed rectangle to the full
    // size.
    bitmap.SetClipRect(Rect(1, 1, 2, 2));
    ASSERT_TRUE(bitmap.Reorient(VU_REORENT_MIRROR_HORIZONTAL));
    EXPECT_EQ(5, bitmap.GetClipRect().right);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(Origin(4 - x, y), bitmap.GetPixel32(x, y));
    // Mirroring twice must restore each byte, including the middle column of this odd width, which
    // has no partner.
    ASSERT_TRUE(bitmap.Reorient(VU_REORENT_MIRROR_HORIZONTAL));
    EXPECT_EQ(original, BufferBytes(bitmap));

    ASSERT_TRUE(bitmap.Reorient(VU_REORENT_FLIP_VERTICAL));
    // Row y moves to 2 - y, so the middle row stays where it is.
    EXPECT_EQ(Origin(3, 2), bitmap.GetPixel32(3, 0));
    EXPECT_EQ(Origin(3, 1), bitmap.GetPixel32(3, 1));

    CVUBitmapPriv rgb;
    ASSERT_TRUE(rgb.Create(3, 1, 24, false));
    rgb.SetPixel(0, 0, 0x030201);
    rgb.SetPixel(1, 0, 0x060504);
    rgb.SetPixel(2, 0, 0x090807);
    ASSERT_TRUE(rgb.Reorient(VU_REORENT_MIRROR_HORIZONTAL));
    // Pixels swap as groups of three bytes; reversing the row byte by byte would give 0x070809
    // here.
    EXPECT_EQ(0x090807u, rgb.GetPixel(0, 0));
    EXPECT_EQ(0x060504u, rgb.GetPixel(1, 0));
    EXPECT_EQ(0x030201u, rgb.GetPixel(2, 0));

    EXPECT_TRUE(bitmap.Reorient(VU_REORENT_NONE));
    const std::vector<uint8_t> before = BufferBytes(bitmap);
    // A refused value has to leave the pixels as they were.
    EXPECT_FALSE(bitmap.Reorient(static_cast<VU_BUFFER_REORENT>(6)));
    EXPECT_EQ(before, BufferBytes(bitmap));
}

} // namespace
