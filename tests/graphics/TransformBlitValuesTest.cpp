// The transform blitters' own numbers: which pixels and texels the walk takes, the
// vertices and top vertex of the dispatch, the bilinear margin, the pixel arithmetic of the
// 16-bit pairs, the mode tables' examples, and the refusals that keep every read and write
// inside the two bitmaps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapPriv.h"

namespace
{
using namespace VuBlit;

// Marks destination pixels that no blit wrote. Its top byte is 0xDE while FillCoordinates gives
// its texels 0xFF, so a copied texel cannot be mistaken for it.
const uint32_t UNTOUCHED = 0xDEADBEEFu;

// A 16A source whose texel (c, r) holds c in bits 0-7, r in bits 8-15 and alpha 255, so
// that a whole-word copy shows which texel each pixel took.
void FillCoordinates(CVUBitmapPriv& src)
{
    // Column and row have one byte each, so the source must stay at or below 256 on a side. A
    // wider one would carry its column into the row byte.
    for (int y = 0; y < src.GetHeight(); ++y)
        for (int x = 0; x < src.GetWidth(); ++x)
            SetRawPixel(src, x, y, 0xFF000000u | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x));
}

void FillWith(CVUBitmapPriv& bitmap, uint32_t v)
{
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            SetRawPixel(bitmap, x, y, v);
}

VU_RECT WholeOf(const CVUBitmapPriv& bitmap)
{
    return Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
}

struct Pt
{
    int x, y;
};

// A 16A onto 16A copy (mode 0: whole words) of a source rectangle onto four points.
void CopyQuad(CVUBitmapPriv& dest, CVUBitmapPriv& src, VU_RECT_REL rect, const Pt (&p)[4], VU_UINT32 uMode = 0)
{
    // Mode 0 of this pair decodes to TransformCopy_32_32, which moves the 32-bit word unchanged.
    // That is why the coordinates in the low bytes survive the blit and can be read back.
    VU_POINT points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = {p[i].x, p[i].y};
    dest.InternalTransformBlit16A16A(&src, uMode, &rect, &points[0], &points[1], &points[2], &points[3]);
}

// The written pixels of a destination as one string of rows, '#' written, '.' not.
std::string Coverage(const CVUBitmapPriv& dest)
{
    // Each row ends in a newline, so row y starts at y * (width + 1) and a search for a run of '#'
    // cannot match across two rows.
    std::string s;
    for (int y = 0; y < dest.GetHeight(); ++y)
    {
        for (int x = 0; x < dest.GetWidth(); ++x)
            s += RawPixel(dest, x, y) == UNTOUCHED ? '.' : '#';
        s += '\n';
    }
    return s;
}

// Both bitmaps hold 32-bit pixels, since depth 16 with alpha takes a whole word. The constructor
// uses EXPECT because the ASSERT macros return from the enclosing function, which a constructor
// does not allow.
struct Fixture16A
{
    CVUBitmapPriv src, dest;
    Fixture16A(int nSrc = 10, int nDest = 16)
    {
        EXPECT_TRUE(src.Create(nSrc, nSrc, 16, true));
        EXPECT_TRUE(dest.Create(nDest, nDest, 16, true));
        FillCoordinates(src);
        FillWith(dest, UNTOUCHED);
    }
};

TEST(TransformWalk, AxisAlignedTenByTenSamplesColumnsZeroZeroOneToEight)
{
    Fixture16A f;
    CopyQuad(f.dest, f.src, VU_RECT_REL(0, 0, 10, 10), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The right corner carries source column 9, not 10, so the step is 9 / 10 = 0.9 texels. Pixel
    // 1 samples 0.9, which is column 0, pixel 2 samples 1.8, column 1, and pixel 9 samples 8.1,
    // column 8. Column 9 is not taken. Rows follow the same numbers.
    const int expected[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint32_t p = RawPixel(f.dest, x, y);
            if (x >= 10 || y >= 10)
            {
                EXPECT_EQ(UNTOUCHED, p) << x << "," << y;
                continue;
            }
            EXPECT_EQ(static_cast<uint32_t>(expected[x]), p & 0xFF) << x << "," << y;
            EXPECT_EQ(static_cast<uint32_t>(expected[y]), (p >> 8) & 0xFF) << x << "," << y;
        }
}

TEST(TransformWalk, QuadsThatDrawNothing)
{
    // The first three outlines give spans of no positive width or no rows at all. The last two do
    // enclose an area, but have three points on the top row, and the table records that the walk
    // draws nothing for them either.
    const Pt cases[][4] = {
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},  // counter-clockwise
        {{0, 5}, {4, 5}, {9, 5}, {12, 5}},     // one row
        {{6, 0}, {6, 3}, {6, 9}, {6, 12}},     // one column
        {{0, 0}, {10, 0}, {10, 10}, {0, 0}},   // three points on the top row, the top vertex among them
        {{3, 2}, {12, 2}, {8, 11}, {0, 2}},    // the same with the fourth point lower elsewhere
    };
    for (const auto& p : cases)
    {
        // A new pair of bitmaps for each outline, so a stray pixel is reported against the quad
        // that wrote it.
        Fixture16A f;
        CopyQuad(f.dest, f.src, VU_RECT_REL(0, 0, 10, 10), p);
        EXPECT_EQ(std::string::npos, Coverage(f.dest).find('#')) << p[0].x << "," << p[0].y;
    }
}

TEST(TransformWalk, ClippedQuadSamplesAsUnclipped)
{
    // Rotated so that rows and columns both move u and v; clipped on the top and the left.
    const Pt p[4] = {{7, -3}, {15, 4}, {8, 13}, {0, 6}};
    // The same quad is drawn with and without a clip. Skipped rows and columns must still advance
    // u and v; a walk that began sampling at the clip edge would show other texels in the pixels
    // common to both.
    Fixture16A whole(12, 16), clipped(12, 16);
    CopyQuad(whole.dest, whole.src, VU_RECT_REL(1, 1, 10, 10), p);
    clipped.dest.SetClipRect(Rect(4, 2, 16, 16));
    CopyQuad(clipped.dest, clipped.src, VU_RECT_REL(1, 1, 10, 10), p);
    int nWritten = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint32_t got = RawPixel(clipped.dest, x, y);
            // Columns 0-3 and rows 0-1 lie outside the clip and must keep the marker, whatever the
            // unclipped picture holds there.
            if (x < 4 || y < 2)
                EXPECT_EQ(UNTOUCHED, got) << x << "," << y;
            else
                EXPECT_EQ(RawPixel(whole.dest, x, y), got) << x << "," << y;
            nWritten += got != UNTOUCHED;
        }
    // Two empty pictures would also agree, so a fair number of pixels has to be drawn inside the
    // clip.
    EXPECT_GT(nWritten, 40);
}

TEST(TransformWalk, ConcaveQuads)
{
    // The notch opening downward is filled like the triangle.
    Fixture16A concave, triangle;
    // The right chain runs from (5,0) to (10,10) and would then have to climb to the notch at
    // (5,4). The walk ends instead, so the area under the notch is filled as well.
    CopyQuad(concave.dest, concave.src, VU_RECT_REL(0, 0, 10, 10), {{5, 0}, {10, 10}, {5, 4}, {0, 10}});
    CopyQuad(triangle.dest, triangle.src, VU_RECT_REL(0, 0, 10, 10), {{5, 0}, {10, 10}, {0, 10}, {0, 10}});
    // Only the shape is compared. The two quads give their third corner different positions, so
    // their texels need not agree.
    EXPECT_EQ(Coverage(triangle.dest), Coverage(concave.dest));
    // On row 9 the edges stand at 5 - 4.5 = 0.5 and 5 + 4.5 = 9.5. The span runs from column 0 up
    // to, but not including, column 9.
    EXPECT_NE(std::string::npos, Coverage(concave.dest).find("#########.")); // row 9, columns 0-8

    // A right chain that rises after (10, 6) ends the drawing after row 5.
    Fixture16A rising;
    // The right edge reaches (10,6) and its next point (7,3) is higher. Row 6 would need that
    // rising edge, so row 5 is the last one drawn although the left edge goes on to row 10.
    CopyQuad(rising.dest, rising.src, VU_RECT_REL(0, 0, 10, 10), {{5, 0}, {10, 6}, {7, 3}, {0, 10}});
    for (int y = 0; y < 16; ++y)
    {
        bool bAny = false;
        for (int x = 0; x < 16; ++x)
            bAny = bAny || RawPixel(rising.dest, x, y) != UNTOUCHED;
        EXPECT_EQ(y >= 1 && y <= 5, bAny) << "row " << y; // row 0 is the apex, zero wide
    }
}

// Runs a variant on four hand-made vertices (16.16), the top vertex being vertices[0].
void RunVariant(const char* szName, CVUBitmapPriv& dest, CVUBitmapPriv& src, __VU_2D_TRANSFORM_VERTEX (&v)[4],
                int nSrcWidth, int nSrcHeight, VU_UINT32 uKey = 0, VU_UINT8 uGlobalAlpha = 0)
{
    // Goes straight to a variant by name, past the mode table and the range and rectangle checks
    // of the blit methods. The caller has to supply vertices whose samples stay inside the source.
    const VU_TRANSFORM_FN pfn = FindTransformVariant(szName);
    ASSERT_NE(nullptr, pfn) << szName;
    // Links the vertices in order with null after the last, the same list that
    // BuildTransformVertices leaves. The first and last vertex are passed as well, followed by the
    // top vertex as the start of both edges.
    for (int i = 0; i < 4; ++i)
        v[i].pNext = i < 3 ? &v[i + 1] : nullptr;
    // The clip is handed over as an argument, so a rectangle set with SetClipRect plays no part in
    // these runs.
    const VU_RECT clip = WholeOf(dest);
    // The steps are counted in pixels, not bytes: 1 and the row length, as the literal call in
    // SpanEndsAndClippedStart shows. The width and height are those of the source rectangle and
    // set where filtering stops; they may be smaller than the bitmap.
    pfn(dest.GetBuffer(), src.GetBuffer(), dest.GetXMov(), dest.GetYMov(), nSrcWidth, nSrcHeight, src.GetXMov(),
        src.GetYMov(), &clip, &v[0], &v[3], &v[0], &v[0], uKey, uGlobalAlpha);
}

TEST(TransformWalk, CopyOntoItselfRunsPixelByPixel)
{
    // One texel per pixel, one column to the right, within one row of the same bitmap: each
    // pixel reads the one its left neighbour has just written.
    CVUBitmapPriv bitmap;
    // Source and destination are the same bitmap, so the order of reads and writes shows in the
    // result.
    ASSERT_TRUE(bitmap.Create(12, 2, 16, true));
    FillCoordinates(bitmap);
    // Source columns 0 to 8 over x 1 to 9 is one texel per pixel. Only row 0 is drawn, because the
    // lower edge at y = 1 is exclusive.
    CopyQuad(bitmap, bitmap, VU_RECT_REL(0, 0, 9, 2), {{1, 0}, {9, 0}, {9, 1}, {1, 1}});
    // Pixel 1 takes texel 0, pixel 2 then reads the 0 just written, and so on up to column 8. A
    // block move that saved the overlap would leave 0 to 7 there instead.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(0xFF000000u | static_cast<uint32_t>(x >= 1 && x <= 8 ? 0 : x), RawPixel(bitmap, x, 0)) << x;
}

TEST(TransformWalk, SpanNarrowerThanOnePixelDrawsNothing)
{
    Fixture16A f;
    // One scanline with the left edge at 8.5 and the right at 9.2: w is 0.
    __VU_2D_TRANSFORM_VERTEX narrow[4] = {
        {0, 0, 0x88000, 0, nullptr}, {0, 0, 0x93333, 0, nullptr}, {0, 0, 0x93333, 0x10000, nullptr},
        {0, 0, 0x88000, 0x10000, nullptr}};
    // The width 9.2 - 8.5 is 0.7, and its whole part 0 ends the span, although the two edges lie
    // in different pixel columns.
    RunVariant("TransformCopy_32_32", f.dest, f.src, narrow, 10, 10);
    EXPECT_EQ(std::string::npos, Coverage(f.dest).find('#'));
    // From 8.5 to 10.2 w is 1 and columns 8 and 9 are written.
    __VU_2D_TRANSFORM_VERTEX wide[4] = {
        {0, 0, 0x88000, 0, nullptr}, {0, 0, 0xA3333, 0, nullptr}, {0, 0, 0xA3333, 0x10000, nullptr},
        {0, 0, 0x88000, 0x10000, nullptr}};
    // The same destination can be used again because the narrow span left it untouched.
    RunVariant("TransformCopy_32_32", f.dest, f.src, wide, 10, 10);
    // The columns run from the whole part of the left edge, 8, to just before the whole part of
    // the right edge, 10. The first 16 characters are row 0.
    EXPECT_EQ("........##......", Coverage(f.dest).substr(0, 16));
}

TEST(TransformDispatch, VerticesAndTopVertex)
{
    __VU_2D_TRANSFORM_VERTEX v[4];
    // Rows 5, 3, 3 and 9: two points share the smallest y, and the first of them is taken as the
    // top vertex.
    const VU_POINT rows[4] = {{0, 5}, {4, 3}, {2, 3}, {1, 9}};
    EXPECT_EQ(1, BuildTransformVertices(VU_RECT_REL(0, 0, 4, 4), rows, v)); // vertex 2
    EXPECT_EQ(&v[1], v[0].pNext);
    EXPECT_EQ(&v[3], v[2].pNext);
    EXPECT_EQ(nullptr, v[3].pNext);
    EXPECT_EQ(3 * 65536, v[2].y);

    const VU_POINT flat[4] = {{0, 7}, {4, 7}, {2, 7}, {1, 7}};
    // With all points on one row the first vertex is the answer, so the walk still has a valid
    // start.
    EXPECT_EQ(0, BuildTransformVertices(VU_RECT_REL(0, 0, 4, 4), flat, v));

    const VU_POINT any[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The far corners take the last column and row, not the ones after them: 257 + 259 - 1 = 515
    // and 258 + 260 - 1 = 517. A sample at the corner itself is therefore still inside the
    // rectangle.
    BuildTransformVertices(VU_RECT_REL(257, 258, 259, 260), any, v);
    const int u[4] = {257, 515, 515, 257};
    const int vv[4] = {258, 258, 517, 517};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(u[i] * 65536, v[i].u) << i;
        EXPECT_EQ(vv[i] * 65536, v[i].v) << i;
    }
    // The same rule with small numbers: 5 + 10 - 1 = 14 and 7 + 10 - 1 = 16.
    BuildTransformVertices(VU_RECT_REL(5, 7, 10, 10), any, v);
    EXPECT_EQ(14 * 65536, v[2].u);
    EXPECT_EQ(16 * 65536, v[2].v);
}

TEST(TransformDispatch, BitBltWithFourPointsDrawsOnEveryPair)
{
    struct Case
    {
        int depth;
        bool srcAlpha, destAlpha;
    };
    // The four combinations of alpha on either side are the four 16-bit pairs, so the public
    // BitBlt has to reach a different transform method for each.
    for (const Case& c : {Case{16, false, false}, Case{16, true, false}, Case{16, false, true}, Case{16, true, true}})
    {
        CVUBitmapPriv src, dest;
        ASSERT_TRUE(src.Create(8, 8, c.depth, c.srcAlpha));
        ASSERT_TRUE(dest.Create(8, 8, c.depth, c.destAlpha));
        // The source has one value throughout, so the result does not depend on which texel a
        // pixel takes. The comparison keeps the low 16 bits because the alpha byte differs between
        // the pairs.
        FillWith(src, 0xFF001234u);
        FillWith(dest, 0);
        VU_POINT p[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        dest.BitBlt(&src, &p[0], &p[1], &p[2], &p[3], nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(0x1234u, RawPixel(dest, x, y) & 0xFFFF) << c.srcAlpha << c.destAlpha;
    }
}

// ---- the bilinear margin ------------------------------------------------------------------------

// Ten pixels of one scanline, each at a source position with fraction one half, through a
// Filter variant over a 120 x 4 source whose columns alternate between two texels, the
// source rectangle starting at column sx.
std::vector<uint32_t> FilteredRow(const char* szVariant, int nDepth, bool bAlpha, uint32_t even, uint32_t odd, int sx,
                                  int nSrcWidth, int nSrcHeight = 4)
{
    CVUBitmapPriv src, dest;
    EXPECT_TRUE(src.Create(120, 4, nDepth, bAlpha));
    EXPECT_TRUE(dest.Create(12, 2, nDepth, bAlpha));
    // Neighbouring columns differ and the rows are alike, so a mixed sample can come only from the
    // horizontal fraction and is told at once from either texel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 120; ++x)
            SetRawPixel(src, x, y, (x % 2) ? odd : even);
    FillWith(dest, 0x1111);
    // Adds half a texel, so pixel i samples sx + i + 0.5 and weighs columns sx + i and sx + i + 1
    // equally. The vertices move u by ten texels over ten pixels, which keeps that fraction
    // constant along the row.
    const VU_INT32 u0 = sx * 65536 + 0x8000;
    __VU_2D_TRANSFORM_VERTEX v[4] = {{u0, 0, 0, 0, nullptr},
                                     {u0 + 10 * 65536, 0, 10 * 65536, 0, nullptr},
                                     {u0 + 10 * 65536, 0, 10 * 65536, 0x10000, nullptr},
                                     {u0, 0, 0, 0x10000, nullptr}};
    RunVariant(szVariant, dest, src, v, nSrcWidth, nSrcHeight);
    std::vector<uint32_t> row;
    for (int x = 0; x < 10; ++x)
        row.push_back(RawPixel(dest, x, 0));
    return row;
}

// Over 5-6-5 columns of 0xFFFF and 0x0000 a filtered pixel is 0x7BEF, an unfiltered one its
// top-left texel.
std::vector<uint32_t> FilteredRow(int sx, int nSrcWidth)
{
    return FilteredRow("TransformFilter_16_16", 16, false, 0xFFFF, 0x0000, sx, nSrcWidth);
}

TEST(TransformBilinear, MarginIsMeasuredFromTheSourceRectangle)
{
    for (int sx : {0, 100})
    {
        // In a rectangle ten wide, the pixels at offsets 0 to 7 are mixed and the last two take
        // their top-left texel. The start at column 100 shows that the offset counts from the
        // rectangle: measured from column 0 of the bitmap, none of its pixels would be mixed.
        const std::vector<uint32_t> row = FilteredRow(sx, 10);
        for (int i = 0; i < 10; ++i)
        {
            const uint32_t t00 = ((sx + i) % 2) ? 0x0000u : 0xFFFFu;
            EXPECT_EQ(i <= 7 ? 0x7BEFu : t00, row[i]) << "column " << sx + i;
        }
    }
    // A rectangle two columns wide has no column left outside the margin, so all ten samples stay
    // unmixed.
    const std::vector<uint32_t> narrow = FilteredRow(0, 2);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ((i % 2) ? 0x0000u : 0xFFFFu, narrow[i]) << i;
}

TEST(TransformBilinear, SampleValues)
{
    // The arguments are the top-left texel, its right neighbour, the two texels of the next row,
    // then the horizontal and the vertical fraction. With both fractions 0 the first texel comes
    // back exactly.
    EXPECT_EQ(0x1234u, Bilinear565::Mix(0x1234, 0xFFFF, 0x0F0F, 0xAAAA, 0, 0));
    EXPECT_EQ(0x7BEFu, Bilinear565::Mix(0xFFFF, 0, 0xFFFF, 0, 0x8000, 0));
    // One white texel in four with both fractions at a half: 31 / 4 gives 7 and 63 / 4 gives 15,
    // which packs to 0x39E7.
    EXPECT_EQ(0x39E7u, Bilinear565::Mix(0xFFFF, 0, 0, 0, 0x8000, 0x8000));
    // Four equal white texels do not give white back here. Each channel ends one lower, 30, 62 and
    // 30, because fractions are cut off and not rounded.
    EXPECT_EQ(0xF7DEu, Bilinear565::Mix(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x1234, 0x100));
    // With no vertical fraction equal top texels come back unchanged, and the lower two have no
    // influence. The step spreads 17 fractions from 0 to 0xFED0.
    for (VU_UINT32 uf = 0; uf < 0x10000; uf += 0x0FED)
        EXPECT_EQ(0xA5A5u, Bilinear565::Mix(0xA5A5, 0xA5A5, 0x1111, 0x2222, uf, 0)) << uf;
    // The alpha byte is not mixed. It is that of the top-left texel, whatever the neighbours hold.
    EXPECT_EQ(0x80u, Bilinear565::Mix(0x80FF1234, 0x11000000, 0xFF000000, 0x00000000, 0x4000, 0x4000) >> 24);
}

// ---- pixel arithmetic of the 16-bit pairs --------------------------------------------------------

TEST(TransformPixels, HalfAndGlobalAlphaBlends)
{
    // The channels are added first and halved after: 31 / 2 is 15 and 63 / 2 is 31. Two pixels of
    // 1 therefore give 1, where halving each beforehand would give 0.
    EXPECT_EQ(0x7BEFu, Half565(0xFFFF, 0x0000));
    EXPECT_EQ(0x0001u, Half565(0x0001, 0x0001));
    EXPECT_EQ(0x0000u, Half565(0x0001, 0x0000));
    // The weight is out of 256, so 255 is not quite full: 31 * 255 / 256 is cut to 30 and 63 * 255
    // / 256 to 62.
    EXPECT_EQ(0xF7DEu, Mix565(0xFFFF, 0x0000, 255));
    EXPECT_EQ(0x7BEFu, Mix565(0xFFFF, 0x0000, 128));
    EXPECT_EQ(0x39E7u, Half565(Mix565(0xFFFF, 0x0000, 128), 0x0000));
    TestRandom random;
    for (int i = 0; i < 200; ++i)
    {
        const VU_UINT32 x = random.Next() & 0xFFFF, d = random.Next() & 0xFFFF;
        // Weight 0 must return the destination bit for bit and 128 must equal the halving blend.
        // The second is what allows the mode table to put a Blend variant in place of a
        // GlobalAlpha one at 128.
        EXPECT_EQ(d, Mix565(x, d, 0));
        EXPECT_EQ(Half565(x, d), Mix565(x, d, 128));
    }
}

// One pixel of a variant: a 4 x 4 source of one texel value drawn 1:1 onto a 4 x 4
// destination holding d; returns destination pixel (1, 1).
uint32_t OnePixelOf(const char* szName, int nSrcDepth, bool bSrcAlpha, int nDestDepth, bool bDestAlpha, uint32_t texel,
                    uint32_t d, VU_UINT32 uKey = 0, VU_UINT8 g = 0)
{
    CVUBitmapPriv src, dest;
    EXPECT_TRUE(src.Create(4, 4, nSrcDepth, bSrcAlpha));
    EXPECT_TRUE(dest.Create(4, 4, nDestDepth, bDestAlpha));
    FillWith(src, texel);
    FillWith(dest, d);
    // Texel (c, r) lands on pixel (c, r): every fraction is 0.
    __VU_2D_TRANSFORM_VERTEX v[4] = {{0, 0, 0, 0, nullptr},
                                     {3 * 65536, 0, 3 * 65536, 0, nullptr},
                                     {3 * 65536, 3 * 65536, 3 * 65536, 3 * 65536, nullptr},
                                     {0, 3 * 65536, 0, 3 * 65536, nullptr}};
    RunVariant(szName, dest, src, v, 4, 4, uKey, g);
    // A 24-bit pixel has only three bytes of its own, so the comparison is limited to them. Pixel
    // (1, 1) lies inside the drawn columns and rows 0-2 and outside the two-texel margin of a 4 x
    // 4 source, so a Filter variant does run its mixing there, with fractions 0.
    return RawPixel(dest, 1, 1) & (dest.GetXPitch() == 3 ? 0xFFFFFFu : 0xFFFFFFFFu);
}

uint32_t OnePixel(const char* szName, int nSrcDepth, bool bSrcAlpha, bool bDestAlpha, uint32_t texel, uint32_t d,
                  VU_UINT32 uKey = 0, VU_UINT8 g = 0)
{
    return OnePixelOf(szName, nSrcDepth, bSrcAlpha, 16, bDestAlpha, texel, d, uKey, g);
}

// A pixel case: the variant, its texel, the destination element before, the global alpha
// and the element after.
struct PixelCase
{
    const char* name;
    uint32_t texel, d;
    VU_UINT8 g;
    uint32_t expected;
};

struct Formats
{
    int nSrcDepth;
    bool bSrcAlpha;
    int nDestDepth;
    bool bDestAlpha;
};

template <size_t N>
void ExpectPixelCases(const Formats& f, const PixelCase (&cases)[N])
{
    // The key is 0 in these runs. A Trans variant in a table therefore draws as long as its texel
    // is not 0, and the skipping is checked separately.
    for (const PixelCase& c : cases)
        EXPECT_EQ(c.expected, OnePixelOf(c.name, f.nSrcDepth, f.bSrcAlpha, f.nDestDepth, f.bDestAlpha, c.texel, c.d, 0,
                                         c.g))
            << c.name;
}

// The middle argument is bits 16-23, which carry no colour but take part in whole-word key
// comparisons and in some blends. That is why the tables give it odd values.
uint32_t A16(uint32_t alpha, uint32_t mid, uint32_t colour)
{
    return (alpha << 24) | (mid << 16) | colour;
}

TEST(TransformPixels, SixteenBitKeyIsTheTexelZeroExtended)
{
    // The texel is widened with zeros and compared with all 32 bits of the key. 0xF800 matches
    // itself, while 0x1F800 and 0xFF00F800 have the same low half and still do not match.
    EXPECT_EQ(0x1111u, OnePixel("TransformTransCopy_16_16", 16, false, false, 0xF800, 0x1111, 0xF800));
    EXPECT_EQ(0xF800u, OnePixel("TransformTransCopy_16_16", 16, false, false, 0xF800, 0x1111, 0x1F800));
    EXPECT_EQ(0xF800u, OnePixel("TransformTransCopy_16_16", 16, false, false, 0xF800, 0x1111, 0xFF00F800));
}

TEST(TransformPixels, SixteenAlphaOntoSixteen)
{
    // The values fit d + floor((x - d) * a / 256). White on black at alpha 255 ends at 30, 62, 30,
    // but black on white reaches 0: 31 + floor(-30.9) = 0. Global and source alpha are multiplied
    // first, 255 * 255 / 256 = 254, and the Blend row shows that plain Blend ignores the source
    // alpha.
    const PixelCase cases[] = {
        {"TransformCopy_16A_16", A16(0, 0x5A, 0x1234), 0xFFFF, 0, 0x1234},
        {"TransformCopy_16A_16", A16(255, 0, 0x1234), 0xFFFF, 0, 0x1234},
        {"TransformAlphaCopy_16A_16", A16(255, 0, 0xF81F), 0x0000, 0, 0xF01E},
        {"TransformAlphaCopy_16A_16", A16(255, 0, 0xFFFF), 0xFFFF, 0, 0xFFFF},
        {"TransformAlphaCopy_16A_16", A16(255, 0, 0x0000), 0xFFFF, 0, 0x0000},
        {"TransformAlphaCopy_16A_16", A16(128, 0, 0xFFFF), 0x0000, 0, 0x7BEF},
        {"TransformAlphaCopy_16A_16", A16(0, 0, 0xFFFF), 0x1234, 0, 0x1234},
        {"TransformGlobalAlphaCopy_16A_16", A16(255, 0, 0xFFFF), 0x0000, 255, 0xF7DE},
        {"TransformGlobalAlphaCopy_16A_16", A16(1, 0, 0xFFFF), 0x1234, 255, 0x1234},
        {"TransformGlobalAlphaCopy_16A_16", A16(255, 0, 0xFFFF), 0x1234, 0, 0x1234},
        {"TransformBlendGlobalAlphaCopy_16A_16", A16(255, 0, 0xFFFF), 0x1234, 0, 0x1234},
        {"TransformBlendAlphaCopy_16A_16", A16(255, 0, 0xFFFF), 0x0000, 0, 0x7BEF},
        {"TransformBlendCopy_16A_16", A16(0, 0, 0xFFFF), 0x0000, 0, 0x7BEF},
    };
    ExpectPixelCases({16, true, 16, false}, cases);

    // The key compares all 32 bits.
    const uint32_t key = A16(255, 0, 0xF800);
    // The first texel equals the key in full and is skipped. The other two differ in alpha or in
    // bit 16 alone and are drawn, though their colour is that of the key.
    EXPECT_EQ(0x1111u, OnePixel("TransformTransCopy_16A_16", 16, true, false, key, 0x1111, key));
    EXPECT_EQ(0xF800u, OnePixel("TransformTransCopy_16A_16", 16, true, false, A16(128, 0, 0xF800), 0x1111, key));
    EXPECT_EQ(0xF800u, OnePixel("TransformTransCopy_16A_16", 16, true, false, A16(255, 1, 0xF800), 0x1111, key));
}

TEST(TransformPixels, SixteenOntoSixteenAlpha)
{
    // A plain copy sets alpha 255 and clears bits 16-23. In the GlobalAlpha rows the new alpha
    // equals the larger of the global and the destination alpha, while the Blend rows keep the
    // destination's. Plain Blend also halves bits 16-23, so 171 becomes 85.
    const PixelCase cases[] = {
        {"TransformCopy_16_16A", 0x1234, A16(7, 0x99, 0xFFFF), 0, A16(255, 0, 0x1234)},
        {"TransformGlobalAlphaCopy_16_16A", 0xFFFF, A16(0, 0, 0), 128, A16(128, 0, 0x7BEF)},
        {"TransformGlobalAlphaCopy_16_16A", 0xFFFF, A16(255, 0, 0), 128, A16(255, 0, 0x7BEF)},
        {"TransformGlobalAlphaCopy_16_16A", 0xF800, A16(128, 0, 0x001F), 255, A16(255, 0, 0xF000)},
        {"TransformGlobalAlphaCopy_16_16A", 0xF800, A16(77, 0xAB, 0x1234), 0, A16(77, 0, 0x1234)},
        {"TransformBlendCopy_16_16A", 0xFFFF, A16(128, 0, 0), 0, A16(128, 0, 0x7BEF)},
        {"TransformBlendCopy_16_16A", 0xF800, A16(64, 171, 0x001F), 0, A16(64, 85, 0x780F)},
        {"TransformBlendGlobalAlphaCopy_16_16A", 0xFFFF, A16(255, 0, 0), 128, A16(255, 0, 0x39E7)},
        {"TransformBlendGlobalAlphaCopy_16_16A", 0xFFFF, A16(0, 0, 0), 128, A16(0, 0, 0x39E7)},
    };
    ExpectPixelCases({16, false, 16, true}, cases);
    // A key with bit 16 set never matches a 16-bit texel.
    EXPECT_EQ(A16(255, 0, 0xF800), OnePixel("TransformTransCopy_16_16A", 16, false, true, 0xF800, 5, 0x1F800));
    // Here the key has no extra bit and matches, so the destination word stays as it was, alpha
    // included.
    EXPECT_EQ(5u, OnePixel("TransformTransCopy_16_16A", 16, false, true, 0xF800, 5, 0xF800));
}

TEST(TransformPixels, SixteenAlphaOntoSixteenAlpha)
{
    // Plain Blend gives results that fit a bitwise AND of the two alphas: 128 with 127 gives 0 and
    // 255 with 255 gives 255. Its bits 16-23 are averaged, (171 + 205) / 2 = 188. At global alpha
    // 0 the GlobalAlpha copy still clears bits 16-23, but the Blend form returns the destination
    // word whole.
    const PixelCase cases[] = {
        {"TransformCopy_32_32", A16(77, 0x5A, 0x1234), 0, 0, A16(77, 0x5A, 0x1234)},
        {"TransformAlphaCopy_16A_16A", A16(255, 0, 0xFFFF), A16(255, 0, 0), 0, A16(255, 0, 0xF7DE)},
        {"TransformAlphaCopy_16A_16A", A16(128, 0, 0xFFFF), A16(0, 0, 0), 0, A16(128, 0, 0x7BEF)},
        {"TransformAlphaCopy_16A_16A", A16(128, 0, 0xFFFF), A16(255, 0, 0), 0, A16(255, 0, 0x7BEF)},
        {"TransformAlphaCopy_16A_16A", A16(0, 0, 0xFFFF), A16(9, 9, 9), 0, A16(9, 9, 9)},
        {"TransformGlobalAlphaCopy_16A_16A", A16(255, 0, 0xFFFF), A16(255, 0, 0), 255, A16(255, 0, 0xF7DE)},
        {"TransformGlobalAlphaCopy_16A_16A", A16(255, 0, 0xFFFF), A16(9, 0x77, 0x1234), 0, A16(9, 0, 0x1234)},
        {"TransformBlendGlobalAlphaCopy_16A_16A", A16(255, 0, 0xFFFF), A16(9, 0x77, 0x1234), 0,
         A16(9, 0x77, 0x1234)},
        {"TransformBlendCopy_16A_16A", 0xFFFFFFFF, 0, 0, A16(0, 127, 0x7BEF)},
        {"TransformBlendCopy_16A_16A", A16(255, 0, 0xFFFF), A16(255, 0, 0), 0, A16(255, 0, 0x7BEF)},
        {"TransformBlendCopy_16A_16A", A16(128, 0, 0), A16(127, 0, 0), 0, 0},
        {"TransformBlendCopy_16A_16A", A16(64, 171, 0xF800), A16(128, 205, 0x001F), 0, A16(0, 188, 0x780F)},
        {"TransformBlendAlphaCopy_16A_16A", A16(128, 0, 0xFFFF), A16(255, 0, 0), 0, A16(255, 0, 0x39E7)},
        {"TransformBlendAlphaCopy_16A_16A", A16(128, 0, 0xFFFF), 0, 0, A16(0, 0, 0x39E7)},
    };
    ExpectPixelCases({16, true, 16, true}, cases);
    const uint32_t key = A16(255, 0, 0xF800);
    // These keyed copies go by the _32_32 names, so they too compare the whole word: a different
    // alpha or a set bit 16 is enough to draw.
    EXPECT_EQ(5u, OnePixel("TransformTransCopy_32_32", 16, true, true, key, 5, key));
    EXPECT_EQ(A16(128, 0, 0xF800), OnePixel("TransformTransCopy_32_32", 16, true, true, A16(128, 0, 0xF800), 5, key));
    EXPECT_EQ(A16(255, 1, 0xF800), OnePixel("TransformTransCopy_32_32", 16, true, true, A16(255, 1, 0xF800), 5, key));
    EXPECT_EQ(5u, OnePixel("TransformTransGlobalAlphaCopy_16A_16A", 16, true, true, A16(255, 0, 0xFFFF), 5, 1, 0));
}

TEST(TransformPixels, FilterKeepsTheTopLeftAlphaAndClearsBitsSixteenToTwentyThree)
{
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(4, 4, 16, true));
    ASSERT_TRUE(dest.Create(4, 4, 16, true));
    // The neighbours are black with alpha 255, and the texel at the corner is white with alpha 128
    // and full bits 16-23. Colour, alpha and middle byte thus each show where the result took them
    // from.
    FillWith(src, A16(255, 0, 0));
    SetRawPixel(src, 0, 0, A16(128, 255, 0xFFFF));
    SetRawPixel(src, 0, 1, A16(3, 3, 0x1234)); // t01 and t11 carry no weight at vf = 0
    FillWith(dest, UNTOUCHED);
    __VU_2D_TRANSFORM_VERTEX v[4] = {{0x8000, 0, 0, 0, nullptr},
                                     {0x18000, 0, 1 * 65536, 0, nullptr},
                                     {0x18000, 0, 1 * 65536, 0x10000, nullptr},
                                     {0x8000, 0, 0, 0x10000, nullptr}};
    RunVariant("TransformFilter_16A_16A", dest, src, v, 4, 4);
    // Half white and half black gives 0x7BEF, the alpha is the 128 of the top-left texel, and bits
    // 16-23 are cleared, not averaged to 127.
    EXPECT_EQ(A16(128, 0, 0x7BEF), RawPixel(dest, 0, 0));
}

TEST(TransformPixels, KeyedAreaNextToFilteredPixels)
{
    // t00 is the key, its right neighbour is not: the mixed sample differs from the key.
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(6, 6, 16, false));
    ASSERT_TRUE(dest.Create(4, 4, 16, false));
    FillWith(src, 0x0000);
    SetRawPixel(src, 0, 0, 0xF800);
    SetRawPixel(src, 0, 1, 0xF800);
    __VU_2D_TRANSFORM_VERTEX v[4] = {{0x8000, 0, 0, 0, nullptr},
                                     {0x18000, 0, 1 * 65536, 0, nullptr},
                                     {0x18000, 0, 1 * 65536, 0x10000, nullptr},
                                     {0x8000, 0, 0, 0x10000, nullptr}};
    FillWith(dest, 0x1111);
    RunVariant("TransformTransFilter_16_16", dest, src, v, 6, 6, 0xF800);
    // TransFilter_16_16 compares the mixed sample. Half of red is 15 << 11 = 0x7800, which is not
    // the key, so the pixel is drawn although its top-left texel is the key.
    EXPECT_EQ(0x7800u, RawPixel(dest, 0, 0));
    FillWith(dest, 0x1111);
    RunVariant("TransformTransBlendFilter_16_16", dest, src, v, 6, 6, 0xF800);
    // TransBlendFilter_16_16 tests the top-left texel before mixing, so the same position is
    // skipped. The two variants treat the rim of a keyed area differently, and shared code would
    // have to keep that.
    EXPECT_EQ(0x1111u, RawPixel(dest, 0, 0));
    // With the filtered value equal to the key the first skips the pixel too.
    FillWith(dest, 0x1111);
    RunVariant("TransformTransFilter_16_16", dest, src, v, 6, 6, 0x7800);
    EXPECT_EQ(0x1111u, RawPixel(dest, 0, 0));
}

// ---- mode tables ----------------------------------------------------------------------------------

// A decode case: pair, mode, global alpha and logic value, then the variant ("" nothing
// drawn), the logic operation (-1 none) and the value the pass applies, cut to the element.
struct DecodeCase
{
    VU_TRANSFORM_PAIR pair;
    VU_UINT32 mode;
    VU_UINT8 g;
    VU_UINT32 v;
    const char* variant;
    int op;
    VU_UINT32 value;
};

template <size_t N>
void ExpectDecodeCases(const DecodeCase (&cases)[N])
{
    for (const DecodeCase& c : cases)
    {
        const VU_TRANSFORM_DECISION d = DecodeTransformMode(c.pair, c.mode, c.g, c.v);
        const std::string where = std::to_string(c.pair) + " mode " + std::to_string(c.mode);
        // Stops at an unknown mode, since the members compared below describe only an accepted
        // one.
        ASSERT_TRUE(d.bKnown) << where;
        EXPECT_EQ(std::string(c.variant), d.szVariant ? d.szVariant : "") << where;
        EXPECT_EQ(c.op, d.nLogicOperation) << where;
        if (c.op >= 0)
        {
            // The pairs with a 16-bit destination apply only the low half of the value, so the
            // bits above it are left out of the comparison: inverting 0x12 gives 0xFFFFFFED, and
            // 0xFFED counts.
            const VU_UINT32 mask = (c.pair == TRANSFORM_PAIR_1616 || c.pair == TRANSFORM_PAIR_16A16) ? 0xFFFF : ~0u;
            EXPECT_EQ(c.value, d.uLogicValue & mask) << where;
        }
    }
}

TEST(TransformDispatch, ModeTableExamples)
{
    // As the rows show, 1 asks for source alpha, 2 for global alpha, 4 for the key, 8 for the
    // blend and 0x200 for the filter; 0x10, 0x20 and 0x40 choose the logic pass and 0x80 inverts
    // its value. For 16 onto 16, global alpha 0, 128 and 255 turn into nothing, Blend and Copy,
    // but not together with 8 or a logic pass: 0x12 with alpha 0 keeps its GlobalAlpha variant.
    const DecodeCase cases[] = {
        {TRANSFORM_PAIR_1616, 0x001, 9, 0, "TransformCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x002, 0, 0, "", -1, 0},
        {TRANSFORM_PAIR_1616, 0x002, 255, 0, "TransformCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x002, 128, 0, "TransformBlendCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x002, 1, 0, "TransformGlobalAlphaCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x002, 254, 0, "TransformGlobalAlphaCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x202, 255, 0, "TransformFilter_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x202, 128, 0, "TransformBlendFilter_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x206, 128, 0, "TransformTransBlendFilter_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x00A, 0, 0, "TransformBlendGlobalAlphaCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x012, 0, 5, "TransformGlobalAlphaCopy_16_16", 0, 5},
        {TRANSFORM_PAIR_1616, 0x010, 0, 0, "TransformCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x010, 0, 0x10000, "TransformCopy_16_16", 0, 0},
        {TRANSFORM_PAIR_1616, 0x090, 0, 0, "TransformCopy_16_16", 0, 0xFFFF},
        {TRANSFORM_PAIR_1616, 0x090, 0, 0x12, "TransformCopy_16_16", 0, 0xFFED},
        {TRANSFORM_PAIR_1616, 0x090, 0, 255, "TransformCopy_16_16", -1, 0},
        {TRANSFORM_PAIR_1616, 0x0A0, 0, 0x1F, "TransformCopy_16_16", 1, 0xFFE0},
        {TRANSFORM_PAIR_16A16, 0x001, 0, 0, "TransformAlphaCopy_16A_16", -1, 0},
        {TRANSFORM_PAIR_16A16, 0x003, 0, 0, "TransformGlobalAlphaCopy_16A_16", -1, 0},
        {TRANSFORM_PAIR_16A16, 0x2CF, 0, 0, "TransformTransBlendGlobalAlphaFilter_16A_16", -1, 0},
        {TRANSFORM_PAIR_16A16, 0x090, 0, 0xFF, "TransformCopy_16A_16", 0, 0xFF00},
        {TRANSFORM_PAIR_16A16, 0x01C, 0, 1, "TransformTransBlendCopy_16A_16", 0, 1},
        {TRANSFORM_PAIR_1616A, 0x001, 0, 0, "TransformCopy_16_16A", -1, 0},
        {TRANSFORM_PAIR_1616A, 0x2CF, 0, 3, "TransformTransBlendGlobalAlphaFilter_16_16A", 2, 0xFFFFFFFC},
        {TRANSFORM_PAIR_1616A, 0x090, 0, 0, "TransformCopy_16_16A", -1, 0},
        {TRANSFORM_PAIR_1616A, 0x090, 0, 0x00FFFFFF, "TransformCopy_16_16A", 0, 0xFF000000},
        {TRANSFORM_PAIR_1616A, 0x01C, 0, 1, "TransformTransBlendCopy_16_16A", 0, 1},
        {TRANSFORM_PAIR_16A16A, 0x000, 0, 0, "TransformCopy_32_32", -1, 0},
        {TRANSFORM_PAIR_16A16A, 0x001, 0, 0, "TransformAlphaCopy_16A_16A", -1, 0},
        {TRANSFORM_PAIR_16A16A, 0x003, 0, 0, "TransformGlobalAlphaCopy_16A_16A", -1, 0},
        {TRANSFORM_PAIR_16A16A, 0x004, 0, 0, "TransformTransCopy_32_32", -1, 0},
        {TRANSFORM_PAIR_16A16A, 0x020, 0, 0xFF000000, "TransformCopy_32_32", 1, 0xFF000000},
        {TRANSFORM_PAIR_16A16A, 0x040, 0, 0x10000, "TransformCopy_32_32", 2, 0x10000},
        {TRANSFORM_PAIR_16A16A, 0x01C, 0, 1, "TransformTransBlendCopy_16A_16A", 0, 1},
        {TRANSFORM_PAIR_16A16A, 0x21C, 0, 1, "TransformTransBlendFilter_16A_16A", 0, 1},
    };
    ExpectDecodeCases(cases);
    // 0x1C takes the key only; the GlobalAlpha variants take the global alpha.
    const VU_TRANSFORM_DECISION keyed = DecodeTransformMode(TRANSFORM_PAIR_16A16, 0x1C, 9, 1);
    // Blend without bit 2 takes no global alpha, so the 9 passed in must not be reported as used.
    EXPECT_TRUE(keyed.bKey);
    EXPECT_FALSE(keyed.bGlobalAlpha);
}

TEST(TransformDispatch, UnknownModesAreLoggedAndDrawNothing)
{
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(8, 8, 16, false));
    ASSERT_TRUE(dest.Create(8, 8, 16, false));
    FillWith(src, 0xFFFF);
    FillWith(dest, 0x1234);
    VU_RECT_REL rect(0, 0, 8, 8);
    VU_POINT p[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    // Two logic bits together, 0x80 without an operation to invert, bit 0x100 and bits above 0x3FF
    // are all refused. Rectangle and points are valid throughout, so only the mode can keep the
    // destination at 0x1234.
    for (VU_UINT32 mode : {0x30u, 0x80u, 0xB0u, 0xF0u, 0x100u, 0x230u, 0x300u, 0x400u, 0xFFFFFFFFu})
    {
        // A new capture for each mode, so the count of one line cannot be met by one mode logging
        // twice and another not at all.
        StderrCapture capture;
        dest.InternalTransformBlit1616(&src, mode, &rect, &p[0], &p[1], &p[2], &p[3]);
        const std::string log = capture.Finish();
        EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalTransformBlit1616: unknown blit mode.")) << mode;
        EXPECT_EQ(0x1234u, RawPixel(dest, 3, 3)) << mode;
    }
    CVUBitmapPriv src16A, dest16A;
    ASSERT_TRUE(src16A.Create(8, 8, 16, true));
    ASSERT_TRUE(dest16A.Create(8, 8, 16, true));
    StderrCapture capture;
    // 0x50 sets two logic bits. The three calls share one capture, and the colon after the pair
    // name keeps the line of 16A16 apart from that of 16A16A.
    dest16A.InternalTransformBlit16A16A(&src16A, 0x50, &rect, &p[0], &p[1], &p[2], &p[3]);
    dest.InternalTransformBlit16A16(&src16A, 0x50, &rect, &p[0], &p[1], &p[2], &p[3]);
    dest16A.InternalTransformBlit1616A(&src, 0x50, &rect, &p[0], &p[1], &p[2], &p[3]);
    const std::string log = capture.Finish();
    EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalTransformBlit16A16A: Unknown blit mode."));
    EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalTransformBlit16A16: unknown blit mode."));
    EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalTransformBlit1616A: unknown blit mode."));
}

// ---- what keeps reads and writes inside the bitmaps -------------------------------------------------

// A 16-bit bitmap over a buffer with guard elements before and after it.
struct Guarded16
{
    // Declared before the bitmap, which points into it. Members are built in this order and
    // destroyed in reverse, so the storage outlives its user.
    std::vector<uint16_t> buffer;
    CVUBitmapPriv bitmap;
    static const int GUARD = 64;
    // The bitmap starts 64 elements into the buffer, so a write just before its first row or after
    // its last lands on a guard. Clearing it to 0 touches only the w * h elements in between.
    Guarded16(int w, int h) : buffer(static_cast<size_t>(w * h + 2 * GUARD), 0xA5A5)
    {
        EXPECT_TRUE(bitmap.SetSizeNoAlloc(w, h, 16, false, buffer.data() + GUARD));
        FillWith(bitmap, 0);
    }
    // Looks at 64 elements from either end. A write that ran past the end of one row into the next
    // would not show here; it would have to be caught by comparing pixels.
    bool GuardsIntact() const
    {
        for (int i = 0; i < GUARD; ++i)
            if (buffer[i] != 0xA5A5 || buffer[buffer.size() - 1 - i] != 0xA5A5)
                return false;
        return true;
    }
};

TEST(TransformFaults, LogicPassStaysInsideTheDestination)
{
    // The destination is 8 x 8 while the source rectangle is 20 x 10, so a pass that trusted the
    // source size would run 12 columns and 2 rows too far.
    Guarded16 dest(8, 8);
    CVUBitmapPriv src;
    ASSERT_TRUE(src.Create(20, 10, 16, false));
    FillWith(src, 0);
    VU_BLIT_PARAMS params;
    params.uLogicValue = 0xFFFF;
    dest.bitmap.SetBlitParams(params);
    VU_RECT_REL rect(0, 0, 20, 10);
    VU_POINT p[4] = {{50, 50}, {60, 50}, {60, 60}, {50, 60}}; // the quad itself lies outside
    dest.bitmap.InternalTransformBlit1616(&src, 0x10, &rect, &p[0], &p[1], &p[2], &p[3]);
    EXPECT_TRUE(dest.GuardsIntact());
    // All pixels go from 0 to 0xFFFF although the quad lies outside the bitmap: the pass runs even
    // when the quad draws nothing.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(0xFFFFu, RawPixel(dest.bitmap, x, y)) << x << "," << y;
}

TEST(TransformFaults, LogicPassCoversTheTopLeftBlockOfTheSourceSize)
{
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(20, 10, 16, true));
    ASSERT_TRUE(dest.Create(64, 64, 16, true));
    FillWith(src, 0);
    FillWith(dest, 0);
    VU_BLIT_PARAMS params;
    // Mode 0x90 inverts this value, and 0xFF000000 is combined with the zero pixels.
    params.uLogicValue = 0x00FFFFFF;
    dest.SetBlitParams(params);
    VU_RECT_REL rect(0, 0, 20, 10);
    VU_POINT p[4] = {{40, 40}, {60, 40}, {60, 50}, {40, 50}};
    dest.InternalTransformBlit16A16A(&src, 0x90, &rect, &p[0], &p[1], &p[2], &p[3]);
    // The block sits at (0, 0) of the destination and has the size of the source rectangle. Its
    // place has nothing to do with the quad at (40, 40), which copies zeros and so leaves no
    // trace.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ((x < 20 && y < 10) ? 0xFF000000u : 0u, RawPixel(dest, x, y)) << x << "," << y;
}

TEST(TransformFaults, CoordinatesOutsideTheFixedPointRangeAreRefused)
{
    CVUBitmapPriv src, dest;
    // The source needs more than 32768 columns, so that the rectangle tried below lies inside the
    // bitmap and is refused for its coordinates alone.
    ASSERT_TRUE(src.Create(32770, 1, 16, false));
    ASSERT_TRUE(dest.Create(8, 8, 16, false));
    FillWith(src, 0xFFFF);
    FillWith(dest, 0);
    // 40000 is above 32767, the largest whole number in a signed 16.16 value. Shifted into that
    // format it would wrap to a negative column.
    VU_POINT p[4] = {{0, 0}, {40000, 0}, {8, 8}, {0, 8}};
    VU_RECT_REL rect(0, 0, 1, 1);
    {
        StderrCapture capture;
        dest.InternalTransformBlit1616(&src, 0, &rect, &p[0], &p[1], &p[2], &p[3]);
        EXPECT_EQ(1u, CountOf(capture.Finish(), "Transform blit coordinates outside the 16.16 range."));
    }
    // Puts the point back in range, so the second refusal can come only from the source rectangle.
    p[1] = {8, 0};
    VU_RECT_REL far(32767, 0, 2, 1); // its right column is 32768
    {
        StderrCapture capture;
        dest.InternalTransformBlit1616(&src, 0, &far, &p[0], &p[1], &p[2], &p[3]);
        EXPECT_EQ(1u, CountOf(capture.Finish(), "Transform blit coordinates outside the 16.16 range."));
    }
    EXPECT_EQ(0u, RawPixel(dest, 3, 3));
    // The largest accepted points draw their visible part.
    VU_POINT big[4] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
    // Both ends fit 16.16, but their distance of 65535 columns does not, so edge and span
    // differences need wider arithmetic than the coordinates themselves.
    dest.InternalTransformBlit1616(&src, 0, &rect, &big[0], &big[1], &big[2], &big[3]);
    EXPECT_EQ(0xFFFFu, RawPixel(dest, 3, 3));
}

TEST(TransformFaults, BadSourceRectanglesAndNullArgumentsDrawNothing)
{
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(8, 8, 16, false));
    ASSERT_TRUE(dest.Create(8, 8, 16, false));
    FillWith(src, 0xFFFF);
    FillWith(dest, 0);
    VU_POINT p[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    StderrCapture capture;
    // In turn an empty width, a negative column, columns up to 5 + 4 = 9 of 8 and rows up to 7 + 2
    // = 9 of 8. Each is logged once.
    for (VU_RECT_REL rect : {VU_RECT_REL(0, 0, 0, 8), VU_RECT_REL(-1, 0, 4, 4), VU_RECT_REL(5, 5, 4, 3),
                             VU_RECT_REL(0, 7, 8, 2)})
        dest.InternalTransformBlit1616(&src, 0, &rect, &p[0], &p[1], &p[2], &p[3]);
    VU_RECT_REL rect(0, 0, 8, 8);
    // Null source, rectangle and point return without this log line, which is why the count below
    // is four and not seven.
    dest.InternalTransformBlit1616(nullptr, 0, &rect, &p[0], &p[1], &p[2], &p[3]);
    dest.InternalTransformBlit1616(&src, 0, nullptr, &p[0], &p[1], &p[2], &p[3]);
    dest.InternalTransformBlit1616(&src, 0, &rect, &p[0], nullptr, &p[2], &p[3]);
    EXPECT_EQ(4u, CountOf(capture.Finish(), "Transform blit source rectangle outside the source."));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(0u, RawPixel(dest, x, y));
}

TEST(TransformFaults, QuadsBeyondTheBitmapAndAnOversizedClipWriteOnlyInside)
{
    Guarded16 dest(10, 10);
    // The clip reaches outside the bitmap on all sides. It may only narrow the drawing, so the
    // walk has to cut it to the 10 x 10 pixels.
    dest.bitmap.SetClipRect(Rect(-5, -5, 100, 100));
    CVUBitmapPriv src;
    ASSERT_TRUE(src.Create(12, 12, 16, false));
    FillWith(src, 0xFFFF);
    VU_RECT_REL rect(0, 0, 12, 12);
    VU_POINT p[4] = {{-20, -20}, {14, -20}, {14, 14}, {-20, 14}};
    dest.bitmap.InternalTransformBlit1616(&src, 0, &rect, &p[0], &p[1], &p[2], &p[3]);
    EXPECT_TRUE(dest.GuardsIntact());
    // Two opposite corners show that the quad was drawn up to the edges and not dropped
    // altogether.
    EXPECT_EQ(0xFFFFu, RawPixel(dest.bitmap, 0, 0));
    EXPECT_EQ(0xFFFFu, RawPixel(dest.bitmap, 9, 9));
    // Rotated far past every side.
    VU_POINT q[4] = {{5, -30}, {40, 5}, {5, 40}, {-30, 5}};
    // Runs a filtering blend, which reads the destination as well as writing it, with slanted
    // edges that enter and leave on every side. Only the guards are checked.
    dest.bitmap.InternalTransformBlit1616(&src, 0x20A, &rect, &q[0], &q[1], &q[2], &q[3]);
    EXPECT_TRUE(dest.GuardsIntact());
}

// ---- 24- and 32-bit pairs --------------------------------------------------------------------------

uint32_t Bytes3(uint32_t b0, uint32_t b1, uint32_t b2)
{
    // The first argument is the lowest byte, so Bytes3(1, 2, 3) is 0x030201. Writing the expected
    // pixels this way makes a swapped channel order visible.
    return b0 | (b1 << 8) | (b2 << 16);
}

TEST(TransformPixels, TwentyFourOntoTwentyFour)
{
    // Each byte follows d + floor((x - d) * a / 256): 255 at weight 255 gives 254, and 1, 2, 3
    // onto 0 give 0, 1, 2. In the Blend row (1 + 2) / 2 is 1 and 255 / 2 is 0x7F, with no carry
    // from one byte into its neighbour.
    const PixelCase cases[] = {
        {"TransformGlobalAlphaCopy_24_24", 0xFFFFFF, 0x123456, 0, 0x123456},
        {"TransformBlendGlobalAlphaCopy_24_24", 0xFFFFFF, 0x123456, 0, 0x123456},
        {"TransformGlobalAlphaCopy_24_24", 0xFFFFFF, 0, 255, 0xFEFEFE},
        {"TransformBlendGlobalAlphaCopy_24_24", 0xFFFFFF, 0, 255, 0x7F7F7F},
        {"TransformBlendCopy_24_24", 0xFF0001, Bytes3(2, 0, 0), 0, Bytes3(1, 0, 0x7F)},
        {"TransformCopy_24_24", Bytes3(1, 2, 3), 0x999999, 0, Bytes3(1, 2, 3)},
        {"TransformFilter_24_24", Bytes3(1, 2, 3), 0x999999, 0, Bytes3(1, 2, 3)},
        {"TransformGlobalAlphaCopy_24_24", Bytes3(1, 2, 3), 0, 255, Bytes3(0, 1, 2)},
    };
    ExpectPixelCases({24, false, 24, false}, cases);

    // The three-byte key: all three bytes equal skips, two draw; bits 24-31 play no part,
    // except in the one member that compares the key whole.
    const uint32_t texel = Bytes3(0x11, 0x22, 0x33);
    EXPECT_EQ(5u, OnePixelOf("TransformTransCopy_24_24", 24, false, 24, false, texel, 5, 0xAB000000 | texel));
    EXPECT_EQ(texel, OnePixelOf("TransformTransCopy_24_24", 24, false, 24, false, texel, 5, texel ^ 0x010000));
    // This variant does look at the top byte of the key: the exact key skips the pixel and the
    // same key with bit 24 set draws it. Code shared with the plain TransCopy would lose that
    // difference.
    EXPECT_EQ(5u, OnePixelOf("TransformTransBlendGlobalAlphaFilter_24_24", 24, false, 24, false, texel, 5, texel, 255));
    EXPECT_NE(5u, OnePixelOf("TransformTransBlendGlobalAlphaFilter_24_24", 24, false, 24, false, texel, 5,
                             0x01000000 | texel, 255));
}

TEST(TransformPixels, TwentyFourAlphaOntoTwentyFourKeepsTheChannelOrder)
{
    // The low byte of the source word goes to the first byte of the pixel. At alpha 128, 0xFF onto
    // 0x30 gives 48 + 103 = 151. With global alpha 128, 255 * 128 / 256 = 127 is the weight, so
    // 0x22 becomes 34 * 127 / 256 = 16; a weight of 128 would give 17.
    const PixelCase cases[] = {
        {"TransformCopy_24A_24", 0x80112233, 0xABCDEF, 0, Bytes3(0x33, 0x22, 0x11)},
        {"TransformAlphaCopy_24A_24", 0xFF112233, 0, 0, Bytes3(0x32, 0x21, 0x10)},
        {"TransformAlphaCopy_24A_24", 0xFF112233, 0xFFFFFF, 0, Bytes3(0x33, 0x22, 0x11)},
        {"TransformAlphaCopy_24A_24", 0xFF000000, 0xFFFFFF, 0, 0},
        {"TransformAlphaCopy_24A_24", 0x01FFFFFF, 0, 0, 0},
        {"TransformAlphaCopy_24A_24", 0x80FF0000, Bytes3(0x10, 0x20, 0x30), 0, Bytes3(8, 16, 151)},
        {"TransformAlphaCopy_24A_24", 0x00FFFFFF, 0x123456, 0, 0x123456},
        {"TransformGlobalAlphaCopy_24A_24", 0xFF112233, 0, 128, Bytes3(0x19, 0x10, 0x08)},
        {"TransformGlobalAlphaCopy_24A_24", 0xFF112233, 0x123456, 0, 0x123456},
        {"TransformGlobalAlphaCopy_24A_24", 0x00112233, 0x123456, 255, 0x123456},
        {"TransformBlendCopy_24A_24", 0x00FF0002, Bytes3(1, 0, 0), 0, Bytes3(1, 0, 0x7F)},
        {"TransformBlendAlphaCopy_24A_24", 0xFFFFFFFF, 0, 0, 0x7F7F7F},
        {"TransformBlendAlphaCopy_24A_24", 0x00FFFFFF, 0x123456, 0, 0x123456},
    };
    ExpectPixelCases({32, true, 24, false}, cases);
    // The key compares all 32 bits.
    EXPECT_EQ(0x112233u, OnePixelOf("TransformTransCopy_24A_24", 32, true, 24, false, 0x80112233, 5, 0xFF112233));
    // The top byte has to match as well, so only this key, alpha 0x80 included, leaves the
    // destination at 5.
    EXPECT_EQ(5u, OnePixelOf("TransformTransCopy_24A_24", 32, true, 24, false, 0x80112233, 5, 0x80112233));
}

TEST(TransformPixels, TwentyFourOntoTwentyFourAlphaIsOpaque)
{
    const uint32_t texel = Bytes3(0x11, 0x22, 0x33);
    // The alpha byte of each result is 0xFF. The GlobalAlpha rows use other arithmetic than 24
    // onto 24: white onto 0 at 255 gives 0xFFFFFE here and 0xFEFEFE there, so one routine cannot
    // serve both pairs.
    const PixelCase cases[] = {
        {"TransformCopy_24_24A", texel, 0x12345678, 0, 0xFF332211},
        {"TransformTransCopy_24_24A", texel, 0x12345678, 0, 0xFF332211},
        {"TransformFilter_24_24A", texel, 0x12345678, 0, 0xFF332211},
        {"TransformBlendCopy_24_24A", 0xFF00FF, 0xFFFFFFFF, 0, 0xFFFF7FFF},
        {"TransformGlobalAlphaCopy_24_24A", 0xFFFFFF, 0, 255, 0xFFFFFFFE},
        {"TransformGlobalAlphaCopy_24_24A", Bytes3(200, 200, 200), 0xFF646464, 0, 0xFF2C2C2B},
        {"TransformBlendGlobalAlphaCopy_24_24A", 0xFFFFFF, 0xFFFFFFFF, 128, 0xFFBEBEBE},
        {"TransformGlobalAlphaCopy_24_24A", 0xFFFFFF, 0xFFFFFFFF, 128, 0xFF7E7E7D},
    };
    ExpectPixelCases({24, false, 24, true}, cases);
    // A key with bits 24-31 set never matches the copies; a keyed pixel keeps its word.
    EXPECT_EQ(0xFF332211u, OnePixelOf("TransformTransCopy_24_24A", 24, false, 24, true, texel, 7, 0xFF000000 | texel));
    // The exact key keeps the whole destination word, so a skipped pixel does not become opaque.
    EXPECT_EQ(7u, OnePixelOf("TransformTransCopy_24_24A", 24, false, 24, true, texel, 7, texel));
}

TEST(TransformPixels, ThirtyTwoOntoThirtyTwo)
{
    // A texel with alpha 0 leaves the word alone in the Alpha forms. AlphaCopy takes the source
    // channels at nearly full value, 0x40 staying 0x40 with 0x3F in the low byte at alpha 0x80,
    // where 24A onto 24 would weigh them by the alpha. Plain Blend halves all four bytes, alpha
    // among them.
    const PixelCase cases[] = {
        {"TransformAlphaCopy_32_32", 0x00FFFFFF, 0x12345678, 0, 0x12345678},
        {"TransformBlendAlphaCopy_32_32", 0x00FFFFFF, 0x12345678, 0, 0x12345678},
        {"TransformAlphaCopy_32_32", 0x80404040, 0xFF000000, 0, 0xFF40403F},
        {"TransformBlendAlphaCopy_32_32", 0x80404040, 0xFF000000, 0, 0xFF20201F},
        {"TransformAlphaCopy_32_32", 0xFFFFFFFF, 0, 0, 0xFFFFFFFE},
        {"TransformBlendCopy_32_32", 0xFFFFFFFF, 0, 0, 0x7F7F7F7F},
        {"TransformGlobalAlphaCopy_32_32", 0xFFFFFFFF, 0, 255, 0xFEFFFFFE},
        {"TransformGlobalAlphaCopy_32_32", 0xFFFFFFFF, 0, 0, 0x00FFFFFE},
        {"TransformGlobalAlphaCopy_32_32", 0x80808080, 0xFFFFFFFF, 128, 0xFF3F3F3E},
        {"TransformCopy_32_32", 0x12345678, 0, 0, 0x12345678},
        {"TransformFilter_32_32", 0x12345678, 0, 0, 0x12345678},
    };
    ExpectPixelCases({32, true, 32, true}, cases);
    // The colours agree and only the alpha differs from the key, which is enough for the pixel to
    // be drawn.
    EXPECT_EQ(0x80112233u, OnePixelOf("TransformTransCopy_32_32", 32, true, 32, true, 0x80112233, 5, 0xFF112233));
}

TEST(TransformBilinear, EightBitChannelsAndTheMarginFromTheRectangle)
{
    // The half way point between 10 and 13 is 11.5 and is cut to 11. A flat 255 drops to 254 once
    // both fractions are non-zero, as in the 5-6-5 version.
    EXPECT_EQ(11u, Bilinear888::Mix(10, 13, 0, 0, 0x8000, 0) & 0xFF);
    EXPECT_EQ(254u, Bilinear888::Mix(255, 255, 255, 255, 0x1234, 0x8000) & 0xFF);
    EXPECT_EQ(0x80123456u, Bilinear888::Mix(0x80123456, 0xFFFFFF, 0x777777, 0, 0, 0));
    for (int sx : {0, 100})
    {
        // Alpha 0x80 and 0x40 in turn: the mix gives 0x7F in every channel and T00's alpha.
        const std::vector<uint32_t> row =
            FilteredRow("TransformFilter_32_32", 32, true, 0x8000FF00u, 0x40FF00FFu, sx, 10);
        // The margin is the same as for 16 bits: offsets 0 to 7 are mixed and the last two are
        // not. Both starting columns are even, so the pattern of texels is the same for 0 and 100.
        for (int i = 0; i < 10; ++i)
        {
            const uint32_t t00 = ((sx + i) % 2) ? 0x40FF00FFu : 0x8000FF00u;
            EXPECT_EQ(i <= 7 ? ((t00 & 0xFF000000) | 0x7F7F7F) : t00, row[i]) << sx + i;
        }
        // In the last two rows of the rectangle nothing is mixed, not even horizontally.
        const std::vector<uint32_t> low =
            FilteredRow("TransformFilter_32_32", 32, true, 0x8000FF00u, 0x40FF00FFu, sx, 10, 2);
        // The height passed is 2, so row 0 already belongs to the last two rows and the first
        // pixel keeps its texel despite the horizontal fraction of a half.
        EXPECT_EQ(sx % 2 ? 0x40FF00FFu : 0x8000FF00u, low[0]);
    }
}

TEST(TransformWalk, SpanEndsAndClippedStart)
{
    Fixture16A f(10, 16);
    // A row from 0.9 to 2.1: w is 1, columns 0 and 1, the second at the right end's u.
    __VU_2D_TRANSFORM_VERTEX v[4] = {{0, 0, 0xE666, 0, nullptr},
                                     {5 * 65536, 0, 0x21999, 0, nullptr},
                                     {5 * 65536, 0, 0x21999, 0x10000, nullptr},
                                     {0, 0, 0xE666, 0x10000, nullptr}};
    RunVariant("TransformCopy_32_32", f.dest, f.src, v, 10, 10);
    EXPECT_EQ(0xFF000000u, RawPixel(f.dest, 0, 0));
    // The step is the difference in u divided by the whole width, 5 / 1, so the second pixel
    // already lands on texel 5. Dividing by the exact width of 1.2 would give texel 4.
    EXPECT_EQ(0xFF000005u, RawPixel(f.dest, 1, 0));
    EXPECT_EQ(UNTOUCHED, RawPixel(f.dest, 2, 0));
    // From 5.0 to 5.99 nothing.
    Fixture16A g(10, 16);
    __VU_2D_TRANSFORM_VERTEX thin[4] = {{0, 0, 5 * 65536, 0, nullptr},
                                        {0, 0, 0x5FD70, 0, nullptr},
                                        {0, 0, 0x5FD70, 0x10000, nullptr},
                                        {0, 0, 5 * 65536, 0x10000, nullptr}};
    RunVariant("TransformCopy_32_32", g.dest, g.src, thin, 10, 10);
    // The width 0.99 has the whole part 0, so nothing is drawn.
    EXPECT_EQ(std::string::npos, Coverage(g.dest).find('#'));
    // A span from column 5 clipped at 8 starts at the left u plus three steps.
    Fixture16A h(10, 16);
    h.dest.SetClipRect(Rect(8, 0, 16, 16));
    VU_RECT_REL rect(0, 0, 10, 10);
    __VU_2D_TRANSFORM_VERTEX span[4] = {{0, 0, 5 * 65536, 0, nullptr},
                                        {9 * 65536, 0, 14 * 65536, 0, nullptr},
                                        {9 * 65536, 0, 14 * 65536, 0x10000, nullptr},
                                        {0, 0, 5 * 65536, 0x10000, nullptr}};
    // Called directly, because RunVariant would pass the whole destination as the clip.
    const VU_TRANSFORM_FN pfn = FindTransformVariant("TransformCopy_32_32");
    for (int i = 0; i < 4; ++i)
        span[i].pNext = i < 3 ? &span[i + 1] : nullptr;
    const VU_RECT clip = Rect(8, 0, 16, 16);
    // Destination steps 1 and 16, the source rectangle 10 x 10, then source steps 1 and 10, all
    // counted in 32-bit pixels.
    pfn(h.dest.GetBuffer(), h.src.GetBuffer(), 1, 16, 10, 10, 1, 10, &clip, &span[0], &span[3], &span[0], &span[0],
        0, 0);
    // Column 7 belongs to the span but lies left of the clip.
    EXPECT_EQ(UNTOUCHED, RawPixel(h.dest, 7, 0));
    EXPECT_EQ(0xFF000003u, RawPixel(h.dest, 8, 0)); // ku = 9 / 9 columns: one texel per pixel
    (void)rect;
}

TEST(TransformDispatch, WideModeTableExamples)
{
    // Source alpha is ignored by the pairs without it, so 0x004 and 0x005 of 24 onto 24A agree.
    // For 32 onto 32 the shortcuts of mode 2 lead to the Alpha forms, and they are not taken with
    // the key or a logic pass. Inverting 0 starts no pass on 24 bits, while the 16 onto 16 table
    // has 0xFFFF there.
    const DecodeCase cases[] = {
        {TRANSFORM_PAIR_2424, 0x001, 0, 0, "TransformCopy_24_24", -1, 0},
        {TRANSFORM_PAIR_24A24, 0x001, 0, 0, "TransformAlphaCopy_24A_24", -1, 0},
        {TRANSFORM_PAIR_24A24, 0x003, 0, 0, "TransformGlobalAlphaCopy_24A_24", -1, 0},
        {TRANSFORM_PAIR_2424, 0x010, 0, 0, "TransformCopy_24_24", -1, 0},
        {TRANSFORM_PAIR_2424, 0x090, 0, 0, "TransformCopy_24_24", -1, 0},
        {TRANSFORM_PAIR_2424, 0x0C4, 0, 0x0F0F0F, "TransformTransCopy_24_24", 2, 0xFFF0F0F0},
        {TRANSFORM_PAIR_2424A, 0x004, 0, 0, "TransformTransCopy_24_24A", -1, 0},
        {TRANSFORM_PAIR_2424A, 0x005, 0, 0, "TransformTransCopy_24_24A", -1, 0},
        {TRANSFORM_PAIR_2424A, 0x01C, 9, 1, "TransformTransBlendCopy_24_24A", 0, 1},
        {TRANSFORM_PAIR_2424A, 0x01D, 9, 1, "TransformTransBlendCopy_24_24A", 0, 1},
        {TRANSFORM_PAIR_2424, 0x20E, 9, 0, "TransformTransBlendGlobalAlphaFilter_24_24", -1, 0},
        {TRANSFORM_PAIR_3232, 0x002, 255, 0, "TransformAlphaCopy_32_32", -1, 0},
        {TRANSFORM_PAIR_3232, 0x002, 128, 0, "TransformBlendAlphaCopy_32_32", -1, 0},
        {TRANSFORM_PAIR_3232, 0x002, 0, 0, "", -1, 0},
        {TRANSFORM_PAIR_3232, 0x002, 1, 0, "TransformGlobalAlphaCopy_32_32", -1, 0},
        {TRANSFORM_PAIR_3232, 0x203, 255, 0, "TransformAlphaFilter_32_32", -1, 0},
        {TRANSFORM_PAIR_3232, 0x006, 255, 0, "TransformTransGlobalAlphaCopy_32_32", -1, 0},
        {TRANSFORM_PAIR_3232, 0x012, 255, 3, "TransformGlobalAlphaCopy_32_32", 0, 3},
    };
    ExpectDecodeCases(cases);
    const VU_TRANSFORM_DECISION keyed = DecodeTransformMode(TRANSFORM_PAIR_2424A, 0x1C, 9, 1);
    EXPECT_TRUE(keyed.bKey);
    EXPECT_FALSE(keyed.bGlobalAlpha);

    // Vertices of the source rectangle (10, 20, 30, 40) and the top vertex of two quads.
    __VU_2D_TRANSFORM_VERTEX v[4];
    const VU_POINT a[4] = {{0, 5}, {9, 5}, {9, 9}, {0, 9}};
    EXPECT_EQ(0, BuildTransformVertices(VU_RECT_REL(10, 20, 30, 40), a, v));
    // The far corners are 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
    const int u[4] = {10, 39, 39, 10}, vv[4] = {20, 20, 59, 59};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(u[i] * 65536, v[i].u);
        EXPECT_EQ(vv[i] * 65536, v[i].v);
    }
    const VU_POINT b[4] = {{5, 7}, {9, 3}, {9, 9}, {0, 9}};
    // The second point has the smallest y, 3, so index 1 is the top vertex.
    EXPECT_EQ(1, BuildTransformVertices(VU_RECT_REL(10, 20, 30, 40), b, v));
}

TEST(TransformDispatch, WidePairsLogUnknownModesAndRunTheirLogicPass)
{
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(8, 8, 24, false));
    ASSERT_TRUE(dest.Create(8, 8, 24, false));
    FillWith(src, 0xFFFFFF);
    FillWith(dest, 0x123456);
    VU_RECT_REL rect(0, 0, 8, 8);
    VU_POINT p[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    // The wide pairs refuse the same kinds of mode as the 16-bit ones. 0x280 adds the filter bit
    // to a lone 0x80, which does not make it valid.
    for (VU_UINT32 mode : {0x080u, 0x030u, 0x050u, 0x0B0u, 0x0D0u, 0x100u, 0x280u, 0x400u})
    {
        StderrCapture capture;
        dest.InternalTransformBlit2424(&src, mode, &rect, &p[0], &p[1], &p[2], &p[3]);
        EXPECT_EQ(1u, CountOf(capture.Finish(), "E/CVUBitmapPriv::InternalTransformBlit2424: Unknown blit mode."))
            << mode;
        EXPECT_EQ(0x123456u, RawPixel(dest, 2, 2));
    }

    // On 24A the OR pass with 0xFF000000 makes the block opaque and keeps its colour.
    CVUBitmapPriv dest24A;
    ASSERT_TRUE(dest24A.Create(8, 8, 24, true));
    FillWith(dest24A, 0x00ABCDEF);
    VU_BLIT_PARAMS params;
    params.uLogicValue = 0xFF000000;
    params.uColorKey = 0xFFFFFF; // every source pixel is the key: only the pass changes the block
    dest24A.SetBlitParams(params);
    // The pass takes its size from this rectangle, so only the first four columns and rows change.
    VU_RECT_REL small(0, 0, 4, 4);
    // Mode 0x14 is the key together with the pass of operation 0. The quad covers the whole
    // bitmap, but its pixels are all skipped.
    dest24A.InternalTransformBlit2424A(&src, 0x14, &small, &p[0], &p[1], &p[2], &p[3]);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ((x < 4 && y < 4) ? 0xFFABCDEFu : 0x00ABCDEFu, RawPixel(dest24A, x, y)) << x << "," << y;

    // Points outside the 16.16 range are refused.
    CVUBitmapPriv src32, dest32;
    ASSERT_TRUE(src32.Create(8, 8, 32, true));
    ASSERT_TRUE(dest32.Create(8, 8, 32, true));
    FillWith(dest32, 0);
    // -40000 is below -32768, so one bad row is enough to refuse the blit before any pixel is
    // drawn.
    VU_POINT far[4] = {{0, -40000}, {8, 0}, {8, 8}, {0, 8}};
    StderrCapture capture;
    dest32.InternalTransformBlit3232(&src32, 0, &rect, &far[0], &far[1], &far[2], &far[3]);
    EXPECT_EQ(1u, CountOf(capture.Finish(), "E/CVUBitmapPriv::InternalTransformBlit3232: Transform blit coordinates"));
    EXPECT_EQ(0u, RawPixel(dest32, 3, 3));
}

TEST(TransformDispatch, TwentyFourBitPictureThroughAlphaAndBackKeepsEveryByte)
{
    CVUBitmapPriv picture, withAlpha, back;
    ASSERT_TRUE(picture.Create(9, 7, 24, false));
    ASSERT_TRUE(withAlpha.Create(9, 7, 24, true));
    ASSERT_TRUE(back.Create(9, 7, 24, false));
    TestRandom random;
    // All three bitmaps start with random bytes, so a pixel that was not written is very unlikely
    // to match the picture by chance.
    FillRandom(picture, random);
    FillRandom(withAlpha, random);
    FillRandom(back, random);
    // The corners of the last column and row land on (8, 6): the quad covers columns 0-7 and
    // rows 0-5, each texel on its own pixel.
    VU_POINT p[4] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
    withAlpha.BitBlt(&picture, &p[0], &p[1], &p[2], &p[3], nullptr);
    back.BitBlt(&withAlpha, &p[0], &p[1], &p[2], &p[3], nullptr);
    // Column 8 and row 6 are left out because the far edges are exclusive and those pixels keep
    // their random bytes. Equality here also shows that the way back is a plain copy, since an
    // alpha blend at 255 would lower most channels by one.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(RawPixel(picture, x, y), RawPixel(back, x, y)) << x << "," << y;
            EXPECT_EQ(0xFF000000u, RawPixel(withAlpha, x, y) & 0xFF000000u) << x << "," << y;
        }
    CVUBitmapPriv a32, b32;
    ASSERT_TRUE(a32.Create(9, 7, 32, true));
    ASSERT_TRUE(b32.Create(9, 7, 32, true));
    // The alphas are random too, so the comparison of whole words fails if the default BitBlt of
    // this pair blends or touches the alpha byte.
    FillRandom(a32, random);
    b32.BitBlt(&a32, &p[0], &p[1], &p[2], &p[3], nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(RawPixel(a32, x, y), RawPixel(b32, x, y)) << x << "," << y;
}

} // namespace
