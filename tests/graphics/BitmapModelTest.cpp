// The bitmap model: creation, sizes, adoption and ownership, pixel access, colour
// conversion, fill, depth conversion and the hand-over to a facade bitmap.

#include <gtest/gtest.h>

#include <climits>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"
#include "utility/VuStdLib.h"

namespace
{

TEST(BitmapModel, NewBitmapIsOnePixelOf32BitsWithAlpha)
{
    CVUBitmap bitmap;
    EXPECT_EQ(1, bitmap.GetWidth());
    EXPECT_EQ(1, bitmap.GetHeight());
    EXPECT_EQ(32, bitmap.GetDepth());
    EXPECT_EQ(4, bitmap.GetSize());
    EXPECT_TRUE(bitmap.GetPriv()->GetAlpha());
    EXPECT_TRUE(bitmap.GetPriv()->OwnsBuffer());
    EXPECT_FALSE(bitmap.IsNPatch());
}

TEST(BitmapModel, CreateLaysOutEveryFormatPacked)
{
    // The pitches count bytes. The moves count pointer steps, which are whole pixels for the
    // two-byte and four-byte formats but single bytes for packed 24-bit, hence the 3 there. A row
    // of 7 such pixels has a pitch and a move of 21.
    struct Case
    {
        int depth;
        bool alpha;
        int xPitch, xMov, yMovPerWidth;
    } cases[] = {{16, false, 2, 1, 1}, {16, true, 4, 1, 1}, {24, false, 3, 3, 3}, {24, true, 4, 1, 1},
                 {32, true, 4, 1, 1},  {32, false, 4, 1, 1}};
    for (const Case& c : cases)
    {
        CVUBitmapPriv bitmap;
        ASSERT_TRUE(bitmap.Create(7, 5, c.depth, c.alpha));
        EXPECT_EQ(c.xPitch, bitmap.GetXPitch());
        EXPECT_EQ(7 * c.xPitch, bitmap.GetYPitch());
        EXPECT_EQ(c.xMov, bitmap.GetXMov());
        EXPECT_EQ(7 * c.yMovPerWidth, bitmap.GetYMov());
        EXPECT_EQ(5 * 7 * c.xPitch, bitmap.GetSize());
        EXPECT_EQ(0, bitmap.GetClipRect().left);
        EXPECT_EQ(7, bitmap.GetClipRect().right);
        EXPECT_EQ(5, bitmap.GetClipRect().bottom);
    }
    CVUBitmapPriv empty;
    // Create accepts zero sides, unlike SetSizeNoAlloc and Resize, which take a single zero as a
    // side to derive and refuse two.
    EXPECT_TRUE(empty.Create(0, 0, 32, true));
    EXPECT_EQ(0, empty.GetSize());
}

// The pixels a bitmap allocates start on a 64-byte line, whatever its size, after
// creation, a depth change, a resize and a quarter turn.
TEST(BitmapModel, OwnedPixelsStartOnACacheLine)
{
    auto onLine = [](const CVUBitmapPriv& b) { return reinterpret_cast<uintptr_t>(b.GetBuffer()) % 64 == 0; };
    for (int w : {1, 3, 64, 101})
    {
        CVUBitmapPriv small, bitmap;
        ASSERT_TRUE(small.Create(1, 1, 16, false)); // puts the allocator off any line
        ASSERT_TRUE(bitmap.Create(w, 7, 16, false));
        EXPECT_TRUE(onLine(bitmap)) << w;
        // Each of the next steps changes the pixel size or the sides and may bring a new buffer,
        // so the alignment is checked again after each one.
        ASSERT_TRUE(bitmap.ChangeBitDepth(32));
        EXPECT_TRUE(onLine(bitmap)) << w;
        ASSERT_TRUE(bitmap.Resize(w + 5, 9, true, true, false));
        EXPECT_TRUE(onLine(bitmap)) << w;
        ASSERT_TRUE(bitmap.Reorient(VU_REORENT_ROTATE_90_CW));
        EXPECT_TRUE(onLine(bitmap)) << w;
    }
}

TEST(BitmapModel, OversizedOrNegativeCreateFailsAndKeepsTheBitmap)
{
    // The sizes fail in different ways: 65536 * 65536 * 4 is 2^34, which is 0 in 32 bits, INT_MAX
    // pixels overflow once multiplied by 4, and 46341 * 46341 is 2147488281, already past INT_MAX
    // (2147483647) before bytes are counted.
    struct Case
    {
        int width, height, depth;
    } cases[] = {{65536, 65536, 32}, {-1, 10, 32}, {10, -1, 16}, {INT_MAX, 1, 32}, {46341, 46341, 24}};
    for (const Case& c : cases)
    {
        CVUBitmapPriv bitmap;
        ASSERT_TRUE(bitmap.Create(3, 2, 32, true));
        StderrCapture capture;
        EXPECT_FALSE(bitmap.Create(c.width, c.height, c.depth, true)) << c.width << "x" << c.height;
        EXPECT_EQ(1u, CountOf(capture.Finish(), "CVUBitmap::Create: Failed. Out of Memory."));
        // Sides and buffer must change together: had the failed call stored the new sides alone,
        // the fill below would run past the 24 bytes.
        EXPECT_EQ(3, bitmap.GetWidth());
        EXPECT_EQ(2, bitmap.GetHeight());
        EXPECT_EQ(24, bitmap.GetSize());
        bitmap.FillBuffer(0x11223344, nullptr); // still safe to write
        EXPECT_EQ(0x11223344u, bitmap.GetPixel32(2, 1));
    }

    CVUBitmap facade;
    StderrCapture capture;
    EXPECT_FALSE(facade.Create(65536, 65536));
    capture.Finish();
    EXPECT_EQ(1, facade.GetWidth());

    CVUBitmapPriv bitmap;
    StderrCapture depthCapture;
    EXPECT_FALSE(bitmap.Create(4, 4, 8, false));
    EXPECT_EQ(1u, CountOf(depthCapture.Finish(), "CVUBitmap::Create: Unknown depth."));
}

TEST(BitmapModel, SetSizeNoAllocDerivesAMissingSideAndRefusesZero)
{
    // Has room for the largest size used below. The bitmap only borrows it, and being declared
    // first, the vector is destroyed after the bitmap.
    std::vector<uint32_t> pixels(100 * 200);
    CVUBitmapPriv bitmap;
    ASSERT_TRUE(bitmap.Create(100, 200, 32, true));
    // The zero width is derived from the current ratio: 100 * 50 / 200 = 25.
    ASSERT_TRUE(bitmap.SetSizeNoAlloc(0, 50, 32, true, pixels.data()));
    EXPECT_EQ(25, bitmap.GetWidth());
    EXPECT_EQ(50, bitmap.GetHeight());
    EXPECT_FALSE(bitmap.OwnsBuffer());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(pixels.data()), bitmap.GetBuffer());

    StderrCapture capture;
    EXPECT_FALSE(bitmap.SetSizeNoAlloc(0, 0, 32, true, nullptr));
    EXPECT_EQ(1u, CountOf(capture.Finish(),
                          "CVUBitmapPriv::SetSizeNoAlloc: A width or height size of zero is not allowed"));
    EXPECT_EQ(25, bitmap.GetWidth());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(pixels.data()), bitmap.GetBuffer());

    // Here -1 keeps the current side, while Create refuses it as negative.
    ASSERT_TRUE(bitmap.SetSizeNoAlloc(-1, -1, 32, true, pixels.data()));
    EXPECT_EQ(25, bitmap.GetWidth());
    EXPECT_EQ(50, bitmap.GetHeight());
}

TEST(BitmapModel, BorrowedBuffersStayTheCallersAndTakenOnesAreReleased)
{
    unsigned int* borrowed = static_cast<unsigned int*>(VU_MALLOC(16));
    {
        // The inner scope destroys the bitmap before the buffer is read again, so the later read
        // shows that the destructor left it alone.
        CVUBitmap bitmap;
        bitmap.SetPixels(borrowed, 2, 2, CVUBitmap::OWNERSHIP_BORROW);
        bitmap.SetPixelPacked(1, 1, 0xAABBCCDD);
        bitmap.FreePixels(); // a borrowed buffer stays attached
        EXPECT_EQ(borrowed, bitmap.GetPixels());
    }
    EXPECT_EQ(0xAABBCCDDu, borrowed[3]); // still ours, still readable
    VU_FREE(borrowed);

    // Taken over: released by the bitmap (the leak checker would report it otherwise).
    CVUBitmap bitmap;
    // Six pixels of 4 bytes make the 24 allocated. From here on the bitmap frees the buffer, so
    // the test must not.
    bitmap.SetPixels(static_cast<unsigned int*>(VU_MALLOC(24)), 3, 2, CVUBitmap::OWNERSHIP_TAKE);
    EXPECT_EQ(3, bitmap.GetWidth());
    EXPECT_EQ(24, bitmap.GetSize());
    EXPECT_TRUE(bitmap.GetPriv()->GetAlpha());
    bitmap.FreePixels();
    EXPECT_EQ(nullptr, bitmap.GetPixels());
}

TEST(BitmapModel, WritesStayInTheClipRectangleReadsInTheBitmap)
{
    CVUBitmapPriv bitmap;
    ASSERT_TRUE(bitmap.Create(4, 20, 32, true));
    bitmap.FillBuffer(0, nullptr);
    bitmap.SetPixelXY32(1, 15, 0x12345678);
    bitmap.SetClipRect(Rect(0, 0, 4, 10));
    {
        StderrCapture capture;
        // The first write is inside the bitmap but below the clip rectangle, the second is outside
        // both; each logs one line.
        bitmap.SetPixelXY32(1, 15, 0xFFFFFFFF);
        bitmap.SetPixelXY32(4, 0, 1);
        EXPECT_EQ(2u, CountOf(capture.Finish(), "E/CVUBitmapPriv::SetPixelXY32: nX || nY out of range."));
    }
    EXPECT_EQ(0x12345678u, bitmap.GetPixel32(1, 15));
    {
        StderrCapture capture;
        // A read outside the bitmap logs and returns 0; it isn't fatal, unlike writing to a bitmap
        // without a buffer. The message says uY where the setter says nY, so the expected text has
        // to copy that.
        EXPECT_EQ(0u, bitmap.GetPixel32(-1, 0));
        EXPECT_EQ(1u, CountOf(capture.Finish(), "E/CVUBitmapPriv::GetPixel32: nX || uY out of range."));
    }
    // A clip rectangle reaching past the bitmap still never lets a write out of it.
    bitmap.SetClipRect(Rect(-5, -5, 100, 100));
    StderrCapture capture;
    bitmap.SetPixelXY32(4, 0, 1);
    bitmap.SetPixelXY32(0, 20, 1);
    EXPECT_EQ(2u, CountOf(capture.Finish(), "nX || nY out of range."));
}

TEST(BitmapModel, AccessorsOf24And16BitPixels)
{
    CVUBitmapPriv rgb;
    ASSERT_TRUE(rgb.Create(3, 2, 24, false));
    // A 24-bit pixel has no room for the top byte 0xFF, which is dropped; the rest is stored
    // lowest byte first.
    rgb.SetPixel(2, 1, 0xFF332211);
    // Pixel (2, 1) lies two pixels of 3 bytes plus one row of 9 into the buffer, at byte 15.
    const uint8_t* p = rgb.GetBuffer() + 2 * 3 + 1 * 9;
    EXPECT_EQ(0x11, p[0]);
    EXPECT_EQ(0x22, p[1]);
    EXPECT_EQ(0x33, p[2]);
    EXPECT_EQ(0x332211u, rgb.GetPixel(2, 1));
    EXPECT_EQ(&CVUBitmapPriv::GetPixel24, rgb.GetPixelGetter());
    {
        StderrCapture capture;
        rgb.SetPixelXY24(3, 0, 1);
        EXPECT_EQ(1u, CountOf(capture.Finish(), "W/CVUBitmapPriv::SetPixelXY24: nX || nY out of range."));
    }

    CVUBitmapPriv rgb16;
    ASSERT_TRUE(rgb16.Create(3, 2, 16, false));
    rgb16.SetPixel(1, 1, 0xABCDF00D);
    EXPECT_EQ(0xF00Du, rgb16.GetPixel(1, 1));
    EXPECT_EQ(&CVUBitmapPriv::SetPixelXY16, rgb16.GetPixelSetter());

    CVUBitmapPriv rgb16a;
    ASSERT_TRUE(rgb16a.Create(3, 2, 16, true));
    // 16-bit colour with alpha takes four bytes, so it shares the accessors of 32-bit pixels.
    EXPECT_EQ(&CVUBitmapPriv::SetPixelXY32, rgb16a.GetPixelSetter());
    // A depth without accessors leaves a null setter rather than the previous one.
    rgb16a.SetPixelAccessFuncPointers(8);
    EXPECT_EQ(nullptr, rgb16a.GetPixelSetter());
}

// GoogleTest runs suites whose names end in DeathTest before the others, so their child processes
// start before other tests can create threads.
TEST(BitmapModelDeathTest, PixelAccessWithoutABufferIsFatal)
{
    EXPECT_DEATH(
        {
            CVUBitmapPriv bitmap;
            bitmap.SetPixelXY32(0, 0, 0);
        },
        "Assertion failed: m_pLogicalBuffer VU_NULL.");
    EXPECT_DEATH(
        {
            CVUBitmapPriv bitmap;
            bitmap.FillBuffer(0, nullptr);
        },
        "Assertion failed: m_pLogicalBuffer VU_NULL.");
}

TEST(BitmapModel, ColumnMajorTestBuffers)
{
    CVUBitmapPriv bitmap;
    // The buffer has 12 bytes from one column to the next and 4 from one row to the next, which in
    // 32-bit words are steps of 3 and 1.
    ASSERT_TRUE(bitmap.UnitTest_Create(4, 3, 32, 12, 4, true));
    EXPECT_EQ(12, bitmap.GetSize()); // height x y pitch; the buffer itself holds 4 columns of 12 bytes
    EXPECT_EQ(3, bitmap.GetXMov());
    EXPECT_EQ(1, bitmap.GetYMov());
    bitmap.SetPixelXY32(3, 2, 0xCAFEBABE); // the last 4 of the 48 bytes
    EXPECT_EQ(0xCAFEBABEu, reinterpret_cast<uint32_t*>(bitmap.GetBuffer())[3 * 3 + 2]);

    CVUBitmapPriv rgb;
    // Four pixels take 12 bytes, so a pitch of 16 leaves 4 unused bytes per row, and the row move
    // must include them.
    ASSERT_TRUE(rgb.UnitTest_Create(4, 3, 24, 3, 16, false)); // padded rows
    EXPECT_EQ(3, rgb.GetXMov());
    EXPECT_EQ(16, rgb.GetYMov());
}

TEST(BitmapModel, NativeColoursAnd16BitLayouts)
{
    CVUBitmapPriv bitmap;
    // The input is opaque red, with red in its lowest byte. In 16 bits red fills the low five
    // bits, 0x001F; the format with alpha puts 0xFF on top of that, and the 24-bit format returns
    // the colour unchanged.
    struct Case
    {
        int depth;
        bool alpha;
        uint32_t expected;
    } cases[] = {{16, false, 0x001F}, {16, true, 0xFF00001F}, {24, false, 0xFF0000FF}, {32, true, 0xFF0000FF}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(bitmap.Create(1, 1, c.depth, c.alpha));
        EXPECT_EQ(c.expected, bitmap.GetNativeColor(0xFF0000FF)) << c.depth;
    }
    EXPECT_EQ(0x001F, Get16bppColor(VU_16BPP_565_RED_LOW, 0xFF0000FF));
    EXPECT_EQ(0x001F, Get16bppColor(VU_16BPP_555_RED_LOW, 0xFF0000FF));
    EXPECT_EQ(0xF800, Get16bppColor(VU_16BPP_565_RED_HIGH, 0xFF0000FF));
    EXPECT_EQ(0xFFFF, Get16bppColor(VU_16BPP_565_RED_LOW, 0x00FFFFFF));
    EXPECT_EQ(0x7FFF, Get16bppColor(VU_16BPP_555_RED_LOW, 0x00FFFFFF));
    EXPECT_EQ(0xFFFF, Get16bppColor(VU_16BPP_565_RED_HIGH, 0x00FFFFFF));
    // An unlisted format value falls back to a layout that uses all 16 bits: white gives 0xFFFF,
    // not the 0x7FFF of the 555 layout.
    EXPECT_EQ(0xFFFF, Get16bppColor(static_cast<VU_16BPP_FORMATS>(7), 0x00FFFFFF));

    // Fields are shifted up with zeros below them: 31 becomes 0xF8 and 63 becomes 0xFC. The
    // argument is a negative short, yet the top byte stays 0, so its sign must not spread into the
    // result.
    EXPECT_EQ(0x00F8FCF8u, GetFrom16bppColor(VU_16BPP_565_RED_LOW, static_cast<short>(0xFFFF)));
    EXPECT_EQ(0x00F8F8F8u, GetFrom16bppColor(VU_16BPP_555_RED_LOW, 0x7FFF));
    EXPECT_EQ(0x000000F8u, GetFrom16bppColor(VU_16BPP_565_RED_HIGH, static_cast<short>(0xF800)));
    EXPECT_EQ(0x00F80000u, GetFrom16bppColor(VU_16BPP_555_RED_LOW, 0x001F));
}

// ---- fill --------------------------------------------------------------------------

TEST(BitmapFill, TransparentAndAllOnesFillEveryByteInEveryFormat)
{
    for (int depth : {16, 24, 32})
    {
        for (bool alpha : {false, true})
        {
            CVUBitmapPriv bitmap;
            ASSERT_TRUE(bitmap.Create(5, 3, depth, alpha));
            // Zero and all ones stay uniform bytes when converted to each of these formats, so one
            // byte check serves them all.
            bitmap.FillBuffer(0, nullptr);
            for (uint8_t b : BufferBytes(bitmap))
                ASSERT_EQ(0, b);
            bitmap.FillBuffer(0xFFFFFFFF, nullptr);
            for (uint8_t b : BufferBytes(bitmap))
                ASSERT_EQ(0xFF, b);
        }
    }
    CVUBitmap facade;
    ASSERT_TRUE(facade.Create(4, 4));
    facade.Fill(CVUColor::Transparent);
    EXPECT_EQ(0u, facade.GetPixelPacked(3, 3));
}

TEST(BitmapFill, NarrowedClipRectangleLimitsEveryFill)
{
    CVUBitmapPriv bitmap;
    ASSERT_TRUE(bitmap.Create(6, 6, 32, true));
    bitmap.FillBuffer(0x01010101, nullptr);
    // Right and bottom are exclusive, so columns 1 and 2 and rows 1 to 3 are cleared, 6 pixels of
    // 36.
    bitmap.SetClipRect(Rect(1, 1, 3, 4));
    bitmap.FillBuffer(0, nullptr); // no whole-buffer shortcut now
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ((x >= 1 && x < 3 && y >= 1 && y < 4) ? 0u : 0x01010101u, bitmap.GetPixel32(x, y)) << x << "," << y;
}

TEST(BitmapFill, RectangleIsClippedInPlace)
{
    CVUBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(100, 100));
    bitmap.Fill(CVUColor::Transparent);
    const CVUColor red(255, 0, 0, 255);
    // Fill narrows the rectangle it is given, so it has to be a variable, and a caller who needs
    // the old values must keep a copy.
    VU_RECT rect = Rect(-5, -5, 10, 10);
    bitmap.Fill(red, rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(10, rect.right);
    EXPECT_EQ(10, rect.bottom);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ((x < 10 && y < 10) ? 0xFF0000FFu : 0u, bitmap.GetPixelPacked(x, y));

    VU_RECT outside = Rect(200, 200, 300, 300);
    bitmap.Fill(red, outside);
    EXPECT_EQ(0u, bitmap.GetPixelPacked(99, 99));
}

TEST(BitmapFill, ColourIsConvertedToTheFormat)
{
    CVUBitmapPriv rgb;
    ASSERT_TRUE(rgb.Create(2, 2, 24, false));
    rgb.FillBuffer(0x80332211, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0x11, rgb.GetBuffer()[i * 3]);
        EXPECT_EQ(0x22, rgb.GetBuffer()[i * 3 + 1]);
        EXPECT_EQ(0x33, rgb.GetBuffer()[i * 3 + 2]);
    }
    CVUBitmapPriv rgb16;
    ASSERT_TRUE(rgb16.Create(2, 2, 16, false));
    rgb16.FillBuffer(0xFF8040F0, nullptr); // red F0, green 40, blue 80
    // 0xF0 >> 3 is 0x1E, 0x40 >> 2 is 0x10 placed at bit 5, and 0x80 >> 3 is 0x10 placed at bit
    // 11, 0x821E in all. With alpha the pixel becomes 0xFF00821E.
    EXPECT_EQ((0xF0u >> 3) | ((0x40u >> 2) << 5) | ((0x80u >> 3) << 11), rgb16.GetPixel(1, 1));
    CVUBitmapPriv rgb16a;
    ASSERT_TRUE(rgb16a.Create(2, 2, 16, true));
    rgb16a.FillBuffer(0xFF8040F0, nullptr);
    EXPECT_EQ(0xFF000000u | rgb16.GetPixel(1, 1), rgb16a.GetPixel(1, 1));
}

// ---- depth conversion ----------------------------------------------------------------

TEST(BitmapConvert, EveryPairOfDepthsKeepsTheTopBits)
{
    // Without the alpha flag, going up to 32 bits sets alpha to 0xFF and going down drops the top
    // byte; with it, alpha travels along even to 16 bits. Colour keeps its top bits, so 0xFFFF
    // becomes F8, FC, F8. In 0x80AB07E0 the byte 0xAB belongs to neither the alpha nor the 16-bit
    // colour, so it disappears and 0x8000FC00 remains.
    struct Case
    {
        int from;
        bool alpha;
        uint32_t pixel;
        int to;
        uint32_t expected;
    } cases[] = {
        {16, false, 0xFFFF, 32, 0xFFF8FCF8},       {16, false, 0xFFFF, 24, 0xF8FCF8},
        {16, true, 0x80AB07E0, 32, 0x8000FC00},    {16, true, 0x80AB001F, 24, 0x800000F8},
        {24, false, 0x332211, 32, 0xFF332211},     {24, false, 0xFFFFFF, 16, 0xFFFF},
        {24, true, 0x80332211, 32, 0x80332211},    {24, true, 0x80FFFFFF, 16, 0x8000FFFF},
        {32, true, 0x80332211, 24, 0x80332211},    {32, false, 0x80332211, 24, 0x332211},
        {32, false, 0x80FFFFFF, 16, 0xFFFF},       {32, true, 0x800000FF, 16, 0x8000001F},
    };
    for (const Case& c : cases)
    {
        CVUBitmapPriv bitmap;
        ASSERT_TRUE(bitmap.Create(3, 2, c.from, c.alpha));
        bitmap.FillBuffer(0, nullptr);
        bitmap.SetPixel(2, 1, c.pixel);
        ASSERT_TRUE(bitmap.ChangeBitDepth(static_cast<VU_INT16>(c.to)));
        EXPECT_EQ(c.to, bitmap.GetDepth());
        EXPECT_EQ(c.alpha, bitmap.GetAlpha());
        EXPECT_EQ(c.expected, bitmap.GetPixel(2, 1)) << c.from << (c.alpha ? "A" : "") << " to " << c.to;
        // Only the formats without alpha pack tighter than four bytes; with alpha, 16 and 24 bits
        // take four as well.
        const int bytes = (c.to == 16 && !c.alpha) ? 2 : ((c.to == 24 && !c.alpha) ? 3 : 4);
        EXPECT_EQ(3 * 2 * bytes, bitmap.GetSize());
    }
}

TEST(BitmapConvert, SixteenBitWhiteGoesUpAndComesBack)
{
    CVUBitmapPriv bitmap;
    ASSERT_TRUE(bitmap.Create(1, 1, 16, false));
    bitmap.SetPixel(0, 0, 0xFFFF);
    ASSERT_TRUE(bitmap.SetDepth(32));
    const uint8_t* p = bitmap.GetBuffer();
    EXPECT_EQ(0xF8, p[0]);
    EXPECT_EQ(0xFC, p[1]);
    EXPECT_EQ(0xF8, p[2]);
    EXPECT_EQ(0xFF, p[3]);
    const uint8_t* before = bitmap.GetBuffer();
    EXPECT_TRUE(bitmap.ChangeBitDepth(32)); // same depth: nothing happens
    EXPECT_EQ(before, bitmap.GetBuffer());
    ASSERT_TRUE(bitmap.ChangeBitDepth(16));
    // Going down drops just the low bits that going up had filled with zeros (0xF8 >> 3 is 31,
    // 0xFC >> 2 is 63), so white survives the round trip.
    EXPECT_EQ(0xFFFFu, bitmap.GetPixel(0, 0));
}

TEST(BitmapConvert, RedAndBlueSwapOnly32BitBitmaps)
{
    CVUBitmapPriv bitmap;
    ASSERT_TRUE(bitmap.Create(2, 1, 32, true));
    bitmap.SetPixel(1, 0, 0x80332211);
    EXPECT_TRUE(bitmap.RGB2BGR());
    // The lowest and third bytes trade places while green and alpha stay.
    EXPECT_EQ(0x80112233u, bitmap.GetPixel(1, 0));

    CVUBitmapPriv rgb;
    ASSERT_TRUE(rgb.Create(1, 1, 24, false));
    rgb.SetPixel(0, 0, 0x332211);
    EXPECT_FALSE(rgb.RGB2BGR());
    EXPECT_EQ(0x332211u, rgb.GetPixel(0, 0));
}

TEST(BitmapConvert, CreateBitmapHandsOverA32BitCopy)
{
    CVUBitmapPriv decoded;
    ASSERT_TRUE(decoded.Create(2, 2, 24, false));
    decoded.FillBuffer(0x332211, nullptr);
    // The call also converts decoded itself to 32 bits, so its depth differs afterwards. The new
    // bitmap gets its own pixels, and the caller has to delete it.
    CVUBitmap* bitmap = decoded.CreateBitmap(CVUBitmap::OWNERSHIP_TAKE);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(32, decoded.GetDepth());
    EXPECT_EQ(2, bitmap->GetWidth());
    EXPECT_EQ(0xFF332211u, bitmap->GetPixelPacked(1, 1));
    EXPECT_NE(reinterpret_cast<unsigned int*>(decoded.GetBuffer()), bitmap->GetPixels());
    delete bitmap;

    // Borrowing would leave the copy to nobody; the bitmap releases it all the same.
    CVUBitmap* borrowed = decoded.CreateBitmap(CVUBitmap::OWNERSHIP_BORROW);
    ASSERT_NE(nullptr, borrowed);
    EXPECT_EQ(0xFF332211u, borrowed->GetPixelPacked(0, 0));
    delete borrowed;
}

} // namespace
