// The blit entry points and the blit frame: source and destination clipping, scaled
// blits, the format-pair choice and its refusals.

#include <gtest/gtest.h>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"

namespace
{

// Pixel (x, y) of a pattern bitmap holds 0xFF000000 | y << 12 | x, so every pixel
// names its own origin.
uint32_t Origin(int x, int y)
{
    return 0xFF000000u | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x);
}

void MakePattern(CVUBitmapPriv& bitmap, int width, int height, int depth = 32, bool alpha = true)
{
    ASSERT_TRUE(bitmap.Create(width, height, depth, alpha));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, Origin(x, y) & (depth == 16 && !alpha ? 0xFFFF : (depth == 24 && !alpha ? 0xFFFFFF : 0xFFFFFFFF)));
}

const uint32_t BLANK = 0x00ABCDEF;

void MakeBlank(CVUBitmapPriv& bitmap, int width, int height)
{
    ASSERT_TRUE(bitmap.Create(width, height, 32, true));
    bitmap.FillBuffer(BLANK, nullptr);
}

// Every destination pixel is either blank or the source pixel that expected() names.
template <typename F>
void ExpectPixels(CVUBitmapPriv& dest, F expected)
{
    for (int y = 0; y < dest.GetHeight(); ++y)
        for (int x = 0; x < dest.GetWidth(); ++x)
        {
            ASSERT_EQ(expected(x, y), dest.GetPixel32(x, y)) << "at " << x << "," << y;
        }
}

TEST(BlitFrame, DrawingLeftOfTheBitmapKeepsOnlyWhatIsInside)
{
    CVUBitmapPriv src, dest;
    MakePattern(src, 10, 10);
    MakeBlank(dest, 12, 12);
    dest.BitBlt(&src, -10, 0);
    ExpectPixels(dest, [](int, int) { return BLANK; });
    dest.BitBlt(&src, -9, 0);
    ExpectPixels(dest, [](int x, int y) { return (x == 0 && y < 10) ? Origin(9, y) : BLANK; });
}

TEST(BlitFrame, ClipRectangleCutsTheDestination)
{
    CVUBitmapPriv src, dest;
    MakePattern(src, 20, 20);
    MakeBlank(dest, 110, 110);
    dest.SetClipRect(Rect(0, 0, 100, 100));
    dest.BitBlt(&src, 90, 95);
    int written = 0;
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 110; ++x)
            if (dest.GetPixel32(x, y) != BLANK)
            {
                ++written;
                EXPECT_TRUE(x >= 90 && x < 100 && y >= 95 && y < 100);
                EXPECT_EQ(Origin(x - 90, y - 95), dest.GetPixel32(x, y));
            }
    EXPECT_EQ(10 * 5, written);
}

TEST(BlitFrame, ScaledStepsAndLeftClipping)
{
    // 100 source columns into 50: step 2.0, so destination column i takes source 2i.
    CVUBitmapPriv src, dest;
    MakePattern(src, 100, 1);
    MakeBlank(dest, 60, 1);
    dest.BitBlt(&src, 0, 0, 50, 1, 0, 0, 100, 1);
    ExpectPixels(dest, [](int x, int) { return x < 50 ? Origin(2 * x, 0) : BLANK; });

    // Starting 3 pixels left of the clip rectangle moves the source on by 6.
    MakeBlank(dest, 60, 1);
    dest.BitBlt(&src, -3, 0, 50, 1, 0, 0, 100, 1);
    ExpectPixels(dest, [](int x, int) { return x < 47 ? Origin(6 + 2 * x, 0) : BLANK; });

    // Left of the clip rectangle by more than its width: nothing.
    MakeBlank(dest, 60, 1);
    dest.SetClipRect(Rect(20, 0, 60, 1));
    dest.BitBlt(&src, -40, 0, 50, 1, 0, 0, 100, 1);
    ExpectPixels(dest, [](int, int) { return BLANK; });
}

TEST(BlitFrame, EightIntegerFormClipsTheSourceAndStretchesIt)
{
    CVUBitmapPriv src, dest;
    MakePattern(src, 20, 20);
    MakeBlank(dest, 44, 44);
    dest.BitBlt(&src, 0, 0, 40, 40, 0, 0, 20, 20); // two times up
    ExpectPixels(dest, [](int x, int y) { return (x < 40 && y < 40) ? Origin(x / 2, y / 2) : BLANK; });

    MakeBlank(dest, 44, 44);
    dest.BitBlt(&src, 0, 0, 40, 40, 10, 0, 20, 20); // source cut to (10, 0, 10, 20), stretched over 40 x 40
    ExpectPixels(dest, [](int x, int y) { return (x < 40 && y < 40) ? Origin(10 + x / 4, y / 2) : BLANK; });

    MakeBlank(dest, 44, 44);
    dest.BitBlt(&src, 0, 0, 40, 40, 0, 0, 0, 20);
    ExpectPixels(dest, [](int, int) { return BLANK; });
}

TEST(BlitFrame, SourceRectangleClipping)
{
    CVUBitmapPriv src, dest;
    MakePattern(src, 20, 20);
    struct Case
    {
        VU_RECT_REL rect;
        int x, y, w, h; // what is drawn at (0, 0): the source's (x, y, w, h)
    } cases[] = {
        {VU_RECT_REL(-5, 0, 10, 10), 0, 0, 10, 10},
        {VU_RECT_REL(15, 15, 10, 10), 15, 15, 5, 5},
        {VU_RECT_REL(20, 0, 5, 5), 0, 0, 0, 0},
        {VU_RECT_REL(0, 0, 0, 5), 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        MakeBlank(dest, 24, 24);
        VU_RECT_REL rect = c.rect;
        dest.BitBlt(&src, 0, 0, 0, false, &rect);
        ExpectPixels(dest, [&](int x, int y) { return (x < c.w && y < c.h) ? Origin(c.x + x, c.y + y) : BLANK; });
    }

    // The reserved integer must be 0.
    MakeBlank(dest, 24, 24);
    dest.BitBlt(&src, 1, 0, 0, false, nullptr);
    ExpectPixels(dest, [](int, int) { return BLANK; });
    dest.BitBlt(&src, 0, 2, 3, false, nullptr);
    ExpectPixels(dest, [](int x, int y) { return (x >= 2 && y >= 3 && x < 22 && y < 23) ? Origin(x - 2, y - 3) : BLANK; });

    // Centred: a source cut to 7 x 5 placed at (10, 10) lands at (7, 8).
    MakeBlank(dest, 24, 24);
    VU_RECT_REL cut(13, 15, 20, 20);
    dest.BitBlt(&src, 0, 10, 10, true, &cut);
    ExpectPixels(dest, [](int x, int y) {
        return (x >= 7 && x < 14 && y >= 8 && y < 13) ? Origin(13 + x - 7, 15 + y - 8) : BLANK;
    });
}

TEST(BlitFrame, RectangleAndPointForms)
{
    CVUBitmapPriv src, dest;
    MakePattern(src, 8, 8);
    MakeBlank(dest, 16, 16);
    VU_RECT destEdges = Rect(2, 2, 6, 6);
    VU_RECT srcEdges = Rect(4, 4, 8, 8);
    dest.BitBlt(&src, &destEdges, &srcEdges);
    ExpectPixels(dest, [](int x, int y) {
        return (x >= 2 && x < 6 && y >= 2 && y < 6) ? Origin(x + 2, y + 2) : BLANK;
    });

    MakeBlank(dest, 16, 16);
    dest.BitBlt(&src, static_cast<VU_RECT_REL*>(nullptr), static_cast<VU_RECT_REL*>(nullptr)); // whole onto whole
    ExpectPixels(dest, [](int x, int y) { return Origin(x / 2, y / 2); });

    // The transform path: the corners of the last column and row land on (7, 7), so the quad
    // covers columns and rows 0-6, each texel on its own pixel.
    MakeBlank(dest, 16, 16);
    VU_POINT p1{0, 0}, p2{7, 0}, p3{7, 7}, p4{0, 7};
    dest.BitBlt(&src, &p1, &p2, &p3, &p4, nullptr);
    ExpectPixels(dest, [](int x, int y) { return (x < 7 && y < 7) ? Origin(x, y) : BLANK; });

    MakeBlank(dest, 16, 16);
    EXPECT_TRUE(src.ExportToSW(&dest, 5, 5, 1, 1));
    ExpectPixels(dest, [](int x, int y) { return (x < 8 && y < 8) ? Origin(x, y) : BLANK; });
    EXPECT_FALSE(src.ExportToSW(nullptr, 0, 0, 0, 0));
    dest.BitBlt(nullptr, 0, 0);
}

TEST(BlitFrame, FacadeDrawForms)
{
    CVUBitmap src, dest;
    ASSERT_TRUE(src.Create(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixelPacked(x, y, Origin(x, y));
    ASSERT_TRUE(dest.Create(8, 8));

    dest.Fill(CVUColor::Transparent);
    dest.DrawScale(src, nullptr, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Origin(x / 2, y / 2), dest.GetPixelPacked(x, y));

    dest.Fill(CVUColor::Transparent);
    dest.Draw(src, 1, 1, 2, 2); // the top-left quarter stretched to 4 x 4 at (1, 1)
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            ASSERT_EQ(inside ? Origin((x - 1) / 2, (y - 1) / 2) : 0u, dest.GetPixelPacked(x, y));
        }

    dest.Fill(CVUColor::Transparent);
    dest.Draw(src, 3, 2);
    EXPECT_EQ(Origin(0, 0), dest.GetPixelPacked(3, 2));
    EXPECT_EQ(Origin(3, 3), dest.GetPixelPacked(6, 5));
    EXPECT_EQ(0u, dest.GetPixelPacked(7, 5));
}

TEST(BlitFrame, SourceRectanglesOutsideTheSourceAreNeverReadOutside)
{
    // The facade passes the caller's source rectangle on unclipped; the frame keeps the
    // reads inside the source (the address sanitizer would catch a stray read).
    CVUBitmap src, dest;
    ASSERT_TRUE(src.Create(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixelPacked(x, y, Origin(x, y));
    ASSERT_TRUE(dest.Create(8, 8));

    dest.Fill(CVUColor::Transparent);
    dest.Draw(src, 0, 0, VU_RECT_REL(2, 1, 4, 4)); // equal sizes: cut with the destination
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ((x < 2 && y < 3) ? Origin(x + 2, y + 1) : 0u, dest.GetPixelPacked(x, y));

    dest.Fill(CVUColor::Transparent);
    dest.Draw(src, 0, 0, VU_RECT_REL(-3, -3, 2, 2)); // scaled: what remains is stretched
    dest.Fill(CVUColor::Transparent);
    const VU_RECT_REL wide(-4, -4, 16, 16);
    dest.DrawScale(src, nullptr, &wide);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Origin(x / 2, y / 2), dest.GetPixelPacked(x, y));

    // The rounded left-clip offset never pushes the last sample past the source's edge.
    CVUBitmapPriv narrow, target;
    MakePattern(narrow, 3, 3);
    for (int w = 1; w < 7; ++w)
        for (int x = -6; x < 2; ++x)
        {
            MakeBlank(target, 8, 8);
            target.BitBlt(&narrow, x, x, w, w, 0, 0, 3, 3);
        }
}

TEST(BlitFrame, FormatsThatFormNoPairAreRefused)
{
    struct Case
    {
        int destDepth;
        bool destAlpha;
        int srcDepth;
        bool srcAlpha;
    } cases[] = {{24, false, 32, false}, {32, true, 16, false}, {32, true, 24, false}, {16, false, 32, true},
                 {24, true, 16, true}};
    for (const Case& c : cases)
    {
        CVUBitmapPriv src, dest;
        ASSERT_TRUE(src.Create(4, 4, c.srcDepth, c.srcAlpha));
        ASSERT_TRUE(dest.Create(8, 8, c.destDepth, c.destAlpha));
        src.FillBuffer(0x11223344, nullptr);
        dest.FillBuffer(0x55667788, nullptr);
        const std::vector<uint8_t> before = BufferBytes(dest);
        StderrCapture capture;
        dest.BitBlt(&src, 1, 1);                      // unscaled
        dest.BitBlt(&src, 0, 0, 8, 8, 0, 0, 4, 4);    // scaled
        VU_POINT p1{0, 0}, p2{3, 0}, p3{3, 3}, p4{0, 3};
        dest.BitBlt(&src, &p1, &p2, &p3, &p4, nullptr); // transform
        const std::string log = capture.Finish();
        EXPECT_EQ(before, BufferBytes(dest));
        EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalBitBlit: pSrcImage->m_nDepth not same as Dest m_nDepth."));
        EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalScaledBlit: pSrcImage->m_nDepth not same as Dest m_nDepth."));
        EXPECT_EQ(1u,
                  CountOf(log, "E/CVUBitmapPriv::InternalTransformBlit: pSrcImage->m_nDepth not same as Dest m_nDepth."));
    }
}

// The point form copies the whole source; where it lies inside the clip rectangle and
// both bitmaps store their pixels alike it is moved as a block (as one block when the
// rows are as long as the destination's). Every pair, sources narrower than and as wide
// as the destination, placed inside, against the edges, partly outside and under smaller
// clip rectangles, must give what the pair's copy gives pixel by pixel inside the clip
// rectangle, and leave the rest alone.
TEST(BlitFrame, PointFormCopiesEveryPairAsItsPixelsOneByOne)
{
    struct Formats
    {
        int srcDepth;
        bool srcAlpha;
        int destDepth;
        bool destAlpha;
    } formats[] = {{16, false, 16, false}, {16, true, 16, false}, {16, false, 16, true}, {16, true, 16, true},
                   {24, false, 24, false}, {32, true, 24, false}, {24, false, 24, true}, {32, true, 32, true},
                   {24, true, 24, true}};
    const int DW = 12, DH = 9;
    const VU_RECT clips[] = {Rect(0, 0, DW, DH),  Rect(2, 1, 11, 8),   Rect(0, 1, DW, 8),
                             Rect(1, 0, DW, DH),  Rect(0, 0, 11, DH),  Rect(-5, -5, 40, 40)};
    TestRandom random;
    for (const Formats& f : formats)
        for (const VU_POINT size : {VU_POINT{6, 5}, VU_POINT{DW, 4}})
        {
            const int SW = size.x, SH = size.y;
            const VU_POINT places[] = {{3, 2},      {0, 0},      {DW - SW, DH - SH}, {DW - SW, 2},     {2, DH - SH},
                                       {1, 2},      {2, 0},      {-2, 3},            {3, -1},          {8, 6},
                                       {0, 3},      {0, DH - SH}, {0, -1},           {DW - SW + 1, 2}, {2, DH - SH + 1}};
            for (const VU_RECT& clip : clips)
                for (const VU_POINT& at : places)
                {
                    CVUBitmapPriv src, dest, expected;
                    ASSERT_TRUE(src.Create(SW, SH, f.srcDepth, f.srcAlpha));
                    ASSERT_TRUE(dest.Create(DW, DH, f.destDepth, f.destAlpha));
                    FillRandom(src, random);
                    FillRandom(dest, random);
                    ASSERT_TRUE(expected.Create(DW, DH, f.destDepth, f.destAlpha));
                    memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                    dest.SetClipRect(clip);
                    dest.BitBlt(&src, at.x, at.y);
                    for (int y = 0; y < SH; ++y)
                        for (int x = 0; x < SW; ++x)
                        {
                            const int dx = at.x + x, dy = at.y + y;
                            if (dx < 0 || dy < 0 || dx >= DW || dy >= DH || dx < clip.left || dy < clip.top ||
                                dx >= clip.right || dy >= clip.bottom)
                                continue;
                            VU_RECT_REL d1(dx, dy, 1, 1), s1(x, y, 1, 1);
                            expected.InternalBitBlit(&src, VU_BLIT_MODE_COPY, &d1, &s1);
                        }
                    ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                        << f.srcDepth << (f.srcAlpha ? "A" : "") << " onto " << f.destDepth
                        << (f.destAlpha ? "A" : "") << ", " << SW << " wide, at " << at.x << "," << at.y << " clip "
                        << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
                }
        }
}

TEST(BlitFrame, ScaledCopyOfEveryPair)
{
    struct Case
    {
        int srcDepth;
        bool srcAlpha;
        int destDepth;
        bool destAlpha;
        uint32_t srcPixel;
        uint32_t expected;
    } cases[] = {
        {32, true, 32, true, 0x80332211, 0x80332211},   {16, true, 16, true, 0x80AB1234, 0x80AB1234},
        {16, false, 16, false, 0x1234, 0x1234},         {16, true, 16, false, 0x80AB1234, 0x1234},
        {16, false, 16, true, 0x1234, 0xFF001234},      {24, false, 24, false, 0x332211, 0x332211},
        {24, true, 24, false, 0x80332211, 0x332211},    {32, true, 24, false, 0x80332211, 0x332211},
        {24, false, 24, true, 0x302010, 0xFF302010},    {24, true, 24, true, 0x80332211, 0x80332211},
    };
    for (const Case& c : cases)
    {
        CVUBitmapPriv src, dest;
        ASSERT_TRUE(src.Create(3, 3, c.srcDepth, c.srcAlpha));
        ASSERT_TRUE(dest.Create(8, 8, c.destDepth, c.destAlpha));
        src.FillBuffer(0, nullptr);
        src.SetPixel(1, 1, c.srcPixel);
        dest.FillBuffer(0, nullptr);
        dest.BitBlt(&src, 1, 1, 6, 6, 0, 0, 3, 3);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool centre = x >= 3 && x < 5 && y >= 3 && y < 5;
                const bool inside = x >= 1 && x < 7 && y >= 1 && y < 7;
                uint32_t expected = centre ? c.expected : 0;
                if (inside && !centre && c.destAlpha && (c.srcDepth == 16 || c.srcDepth == 24) && !c.srcAlpha)
                    expected = 0xFF000000; // an opaque black source pixel
                ASSERT_EQ(expected, dest.GetPixel(x, y))
                    << c.srcDepth << (c.srcAlpha ? "A" : "") << " onto " << c.destDepth << (c.destAlpha ? "A" : "")
                    << " at " << x << "," << y;
            }
    }
}

TEST(BlitFrame, ScaledUnknownModeDrawsNothing)
{
    CVUBitmapPriv src, dest;
    MakePattern(src, 4, 4);
    MakeBlank(dest, 8, 8);
    VU_RECT_REL d(0, 0, 8, 8), s(0, 0, 4, 4);
    StderrCapture capture;
    dest.InternalScaledBlit(&src, 0x30, &d, &s);
    const std::string log = capture.Finish();
    ExpectPixels(dest, [](int, int) { return BLANK; });
    EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalScaledBlit: Unknown blit mode."));

    // The copy kernel with a logic step: OR after the scaled copy.
    MakeBlank(dest, 8, 8);
    dest.SetBlitParams({0, 0x00F00000, 0});
    d = VU_RECT_REL(0, 0, 8, 8), s = VU_RECT_REL(0, 0, 4, 4);
    dest.InternalScaledBlit(&src, VU_BLIT_MODE_LOGIC_OR, &d, &s);
    ExpectPixels(dest, [](int x, int y) { return Origin(x / 2, y / 2) | 0x00F00000; });
}

TEST(BlitKernels, BlitCopyAndLogicSteps)
{
    // Negative steps walk backwards from the start pointers.
    uint32_t src[6] = {1, 2, 3, 4, 5, 6};
    uint32_t dest[6] = {};
    BlitCopy(reinterpret_cast<VU_UINT8*>(dest + 5), reinterpret_cast<VU_UINT8*>(src), 3, 2, -1, -3, 1, 3, 4);
    EXPECT_EQ((std::vector<uint32_t>{6, 5, 4, 3, 2, 1}), std::vector<uint32_t>(dest, dest + 6));
    BlitCopy(reinterpret_cast<VU_UINT8*>(dest), reinterpret_cast<VU_UINT8*>(src), 3, 2, 1, 3, 1, 3, 3);
    EXPECT_EQ(6u, dest[0]); // element size 3 copies nothing

    uint8_t rgbSrc[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, rgbDest[9] = {};
    BlitCopy(rgbDest + 6, rgbSrc, 3, 1, -3, 9, 3, 9, 1);
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}), std::vector<uint8_t>(rgbDest, rgbDest + 9));

    uint32_t words[4] = {0x0F, 0xF0, 0xFF, 0x00};
    Logic_32(words, 2, 2, 1, 2, 0x3C, 3);
    EXPECT_EQ(0x0Fu, words[0]); // operation 3 changes nothing
    Logic_32(words, 2, 2, 1, 2, 0x3C, 2);
    EXPECT_EQ((std::vector<uint32_t>{0x33, 0xCC, 0xC3, 0x3C}), std::vector<uint32_t>(words, words + 4));
    uint16_t halves[2] = {0x00F0, 0x0F00};
    Logic_16(halves, 2, 1, 1, 2, 0x0FF0, 1);
    EXPECT_EQ(0x00F0, halves[0]);
    EXPECT_EQ(0x0F00, halves[1]);
    uint8_t bytes[6] = {0, 0, 0, 0, 0, 0};
    Logic_24(bytes, 2, 1, 3, 6, 0xFF332211, 0);
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33, 0x11, 0x22, 0x33}), std::vector<uint8_t>(bytes, bytes + 6));
    Logic_24(bytes, 0, 1, 3, 6, 0xFFFFFF, 2);
    EXPECT_EQ(0x11, bytes[0]);
}

TEST(BlitKernels, EdgeDeltas)
{
    __VU_2D_TRANSFORM_EDGE edge;
    EXPECT_EQ(0, edge.nLines);
    edge.nLines = 9;
    __VU_2D_TRANSFORM_VERTEX top{10 << 16, 3 << 16, 5 << 16, 2 << 16, nullptr};
    __VU_2D_TRANSFORM_VERTEX flat{3 << 16, 7 << 16, 1 << 16, (2 << 16) + 0x8000, nullptr};
    calcEdgeDeltas(edge, &top, &flat); // less than one scanline: the whole differences
    EXPECT_EQ(-7 * 65536, edge.du);
    EXPECT_EQ(4 << 16, edge.dv);
    EXPECT_EQ(-4 * 65536, edge.dx);
    EXPECT_EQ(10 << 16, edge.u);
    EXPECT_EQ(9, edge.nLines); // left to the rasteriser

    __VU_2D_TRANSFORM_VERTEX from{0, 0, 0, 0, nullptr};
    __VU_2D_TRANSFORM_VERTEX to{-7, 8, 1 << 16, 4 << 16, nullptr};
    calcEdgeDeltas(edge, &from, &to); // four scanlines: a quarter, truncated toward zero
    EXPECT_EQ(-1, edge.du);
    EXPECT_EQ(2, edge.dv);
    EXPECT_EQ(1 << 14, edge.dx);
}

} // namespace
