// Nine-patch bitmaps: reading the marker frame into column and row patch lists.

#include "graphics/VuBitmapNPatch.h"

#include <climits>
#include <new>

namespace
{
// Turns a bitmap with a one-pixel marker frame into data for stretching it. Process() checks the
// frame, scans each axis for patch counts, stretchable pixels and content bounds, builds the
// column and row lists, then clears the frame. The top row and left column define the patches,
// while the bottom row and right column bound the content. The order matters: the list builder
// sizes its vectors and computes its ratios from the scan's totals, and both steps read frame
// pixels that the last step erases.
const unsigned int MARKER = 0xFF000000u; // opaque black
const unsigned int NO_MARKER = 0u;       // transparent black

inline bool IsFramePixel(unsigned int uValue)
{
    return uValue == MARKER || uValue == NO_MARKER;
}

// What one axis's marker edges say: the number of patches (runs of equal values
// along the stretch edge), the number of stretchable pixels, and the first and
// last content pixel on the opposite edge (the whole length when none is marked).
struct MarkerScan
{
    int nPatches;
    int nStretchable;
    int nContentFirst;
    int nContentLast;
};

// Scans the inner pixels 1 .. length - 2 of an axis; pixel(i, false) reads the
// stretch edge, pixel(i, true) the content edge.
template <typename PixelFn>
MarkerScan ScanMarkers(int length, PixelFn pixel)
{
    // The count starts at 1 because the first run has no change of value before it. For length 8
    // with stretch pixels 1 to 6 reading 0, 0, M, M, M, 0 (M is MARKER), two changes give 3
    // patches, and 3 pixels are stretchable.
    MarkerScan scan = {1, 0, INT_MAX, INT_MIN};
    unsigned int uPrevious = pixel(1, false);
    for (int i = 1; i <= length - 2; ++i)
    {
        const unsigned int uStretch = pixel(i, false);
        if (uStretch != uPrevious)
            ++scan.nPatches;
        if (uStretch == MARKER)
            ++scan.nStretchable;
        // Only the outermost content markers count, so a gap between them still belongs to the
        // content range.
        if (pixel(i, true) == MARKER)
        {
            if (i < scan.nContentFirst)
                scan.nContentFirst = i;
            if (i > scan.nContentLast)
                scan.nContentLast = i;
        }
        uPrevious = uStretch;
    }
    // INT_MAX survives only if no content marker was met. The fallback range 0 to length - 1
    // includes the two frame pixels, whereas a marked range stays within 1 to length - 2.
    if (scan.nContentFirst == INT_MAX)
    {
        scan.nContentFirst = 0;
        scan.nContentLast = length - 1;
    }
    return scan;
}
} // namespace

CVUBitmapNPatch::CVUBitmapNPatch()
    : m_nHorizontalPatches(0), m_nVerticalPatches(0), m_nStretchableWidth(0), m_nStretchableHeight(0),
      m_nContentLeft(0), m_nContentTop(0), m_nContentRight(0), m_nContentBottom(0)
{
}

CVUBitmapNPatch::~CVUBitmapNPatch()
{
}

// Returns null when either the allocation or Create() fails; otherwise the caller owns the new
// object.
CVUBitmapNPatch* CVUBitmapNPatch::New(int nWidth, int nHeight)
{
    CVUBitmapNPatch* pBitmap = new (std::nothrow) CVUBitmapNPatch();
    if (pBitmap && !pBitmap->Create(nWidth, nHeight))
    {
        delete pBitmap;
        return nullptr;
    }
    return pBitmap;
}

// Returns false before any field or pixel is changed if the frame is not valid. A second call
// after a success would read the cleared frame and replace the lists with a single unstretchable
// patch per axis.
bool CVUBitmapNPatch::Process()
{
    if (!IsValidNPatch())
        return false;
    PreProcessHeightSectionMarkers();
    PreProcessWidthSectionMarkers();
    BuildPatches();
    RemoveMarkers();
    return true;
}

bool CVUBitmapNPatch::IsValidNPatch()
{
    const int w = GetWidth();
    const int h = GetHeight();
    // Without an inside there is nothing to stretch: a bitmap under 3 x 3 is refused.
    if (w < 3 || h < 3 || !GetPixels())
        return false;
    // Corners belong to two edges at once, so they must be 0; even MARKER is refused there. The
    // four edge tests skip them.
    bool bValid = GetPixelPacked(0, 0) == 0 && GetPixelPacked(w - 1, 0) == 0 && GetPixelPacked(0, h - 1) == 0 &&
                  GetPixelPacked(w - 1, h - 1) == 0;
    // Every line is tested, whatever the previous ones gave.
    bValid = HasValidTopMarkers() && bValid;
    bValid = HasValidLeftMarkers() && bValid;
    bValid = HasValidBottomMarkers() && bValid;
    bValid = HasValidRightMarkers() && bValid;
    return bValid;
}

bool CVUBitmapNPatch::HasValidTopMarkers()
{
    for (int x = 1; x < GetWidth() - 1; ++x)
        if (!IsFramePixel(GetPixelPacked(x, 0)))
            return false;
    return true;
}

bool CVUBitmapNPatch::HasValidLeftMarkers()
{
    for (int y = 1; y < GetHeight() - 1; ++y)
        if (!IsFramePixel(GetPixelPacked(0, y)))
            return false;
    return true;
}

bool CVUBitmapNPatch::HasValidBottomMarkers()
{
    for (int x = 1; x < GetWidth() - 1; ++x)
        if (!IsFramePixel(GetPixelPacked(x, GetHeight() - 1)))
            return false;
    return true;
}

bool CVUBitmapNPatch::HasValidRightMarkers()
{
    for (int y = 1; y < GetHeight() - 1; ++y)
        if (!IsFramePixel(GetPixelPacked(GetWidth() - 1, y)))
            return false;
    return true;
}

void CVUBitmapNPatch::PreProcessWidthSectionMarkers()
{
    const int w = GetWidth();
    const int h = GetHeight();
    const MarkerScan scan =
        ScanMarkers(w, [this, h](int x, bool bContentEdge) { return GetPixelPacked(x, bContentEdge ? h - 1 : 0); });
    m_nHorizontalPatches = scan.nPatches;
    m_nStretchableWidth = scan.nStretchable;
    m_nContentLeft = scan.nContentFirst;
    m_nContentRight = scan.nContentLast;
}

void CVUBitmapNPatch::PreProcessHeightSectionMarkers()
{
    const int w = GetWidth();
    const int h = GetHeight();
    const MarkerScan scan =
        ScanMarkers(h, [this, w](int y, bool bContentEdge) { return GetPixelPacked(bContentEdge ? w - 1 : 0, y); });
    m_nVerticalPatches = scan.nPatches;
    m_nStretchableHeight = scan.nStretchable;
    m_nContentTop = scan.nContentFirst;
    m_nContentBottom = scan.nContentLast;
}

void CVUBitmapNPatch::BuildPatches()
{
    const int w = GetWidth();
    const int h = GetHeight();
    // PreProcessWidthSectionMarkers() and PreProcessHeightSectionMarkers() must have run, as their
    // patch counts set the list sizes. They count changes over the same pixels as the loops below,
    // so each run found has its slot.
    m_columnsInfo.assign(static_cast<size_t>(m_nHorizontalPatches > 0 ? m_nHorizontalPatches : 0), PATCH_INFO());
    m_rowsInfo.assign(static_cast<size_t>(m_nVerticalPatches > 0 ? m_nVerticalPatches : 0), PATCH_INFO());

    // Maximal runs of equal values along the inner part of the top row and left column.
    int nColumn = 0;
    for (int x = 1; x <= w - 2;)
    {
        const unsigned int uValue = GetPixelPacked(x, 0);
        int nEnd = x;
        while (nEnd + 1 <= w - 2 && GetPixelPacked(nEnd + 1, 0) == uValue)
            ++nEnd;
        InitColumnInfo(nColumn++, uValue, x, nEnd);
        x = nEnd + 1;
    }
    int nRow = 0;
    for (int y = 1; y <= h - 2;)
    {
        const unsigned int uValue = GetPixelPacked(0, y);
        int nEnd = y;
        while (nEnd + 1 <= h - 2 && GetPixelPacked(0, nEnd + 1) == uValue)
            ++nEnd;
        InitRowInfo(nRow++, uValue, y, nEnd);
        y = nEnd + 1;
    }
}

namespace
{
// Fills one patch from its inclusive pixel range. Patches must come in ascending index order,
// since fEnd adds to the previous patch's fEnd. Runs of 2, 3 and 1 pixels get fEnd 2, 5 and 6,
// measured from the first pixel inside the frame.
void InitPatch(std::vector<CVUBitmapNPatch::PATCH_INFO>& patches, int nIndex, unsigned int uMarker, int nStart,
               int nEnd, unsigned int uMarkers)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= patches.size())
        return;
    CVUBitmapNPatch::PATCH_INFO& patch = patches[static_cast<size_t>(nIndex)];
    patch.fSize = static_cast<float>(nEnd - nStart + 1);
    // A marked run gets its share of the axis's stretchable pixels: marked runs of 1 and 3 pixels
    // get 0.25 and 0.75. Unmarked runs get 0, and the test on uMarkers prevents a division by
    // zero.
    patch.fStretchRatio = (uMarker != 0 && uMarkers != 0) ? patch.fSize / static_cast<float>(uMarkers) : 0.0f;
    patch.fEnd = nIndex == 0 ? patch.fSize : patch.fSize + patches[static_cast<size_t>(nIndex) - 1].fEnd;
}
} // namespace

void CVUBitmapNPatch::InitColumnInfo(int nIndex, unsigned int uMarker, int nStart, int nEnd)
{
    InitPatch(m_columnsInfo, nIndex, uMarker, nStart, nEnd, static_cast<unsigned int>(m_nStretchableWidth));
}

void CVUBitmapNPatch::InitRowInfo(int nIndex, unsigned int uMarker, int nStart, int nEnd)
{
    InitPatch(m_rowsInfo, nIndex, uMarker, nStart, nEnd, static_cast<unsigned int>(m_nStretchableHeight));
}

// Overwrites the frame with transparent black but keeps the bitmap's size, so the image proper
// still starts at (1, 1).
void CVUBitmapNPatch::RemoveMarkers()
{
    const int w = GetWidth();
    const int h = GetHeight();
    for (int x = 0; x < w; ++x)
    {
        SetPixelPacked(x, 0, 0);
        SetPixelPacked(x, h - 1, 0);
    }
    for (int y = 0; y < h; ++y)
    {
        SetPixelPacked(0, y, 0);
        SetPixelPacked(w - 1, y, 0);
    }
}
