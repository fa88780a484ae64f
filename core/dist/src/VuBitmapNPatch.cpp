// Nine-patch bitmaps: reading the marker frame into column and row patch lists.

#include "graphics/VuBitmapNPatch.h"

#include <climits>
#include <new>

namespace
{
const unsigned int MARKER = 0xFF000000u; // opaque black
const unsigned int NO_MARKER = 0u;       // transparent black

// Only the two exact packed values pass. A nearly black or half transparent pixel, such as
// 0xFE000000, makes the whole bitmap invalid.
inline bool IsFramePixel(unsigned int uValue)
{
    return uValue == MARKER || uValue == NO_MARKER;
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

// Returns null when the allocation fails and also when Create refuses the size. The object is
// deleted in the second case, so a non-null result is fully created and belongs to the caller.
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

// The order matters. Validation comes first, so a refused bitmap keeps its pixels and patch lists.
// The two marker passes produce the counts that BuildPatches uses, and RemoveMarkers goes last
// because it wipes the frame the others read. A second run on the same pixels would accept the
// blank frame and find a single fixed patch on each axis.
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
    // The corners belong to two frame lines at once, so they must be transparent; the four line
    // tests skip them.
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

// Counts the runs and marked pixels of the top row, and takes the content range from the bottom
// row. With w = 8 and inner top pixels 0, M, M, 0, M, 0 (M for MARKER), the result is 5 patches
// and a stretchable width of 3.
void CVUBitmapNPatch::PreProcessWidthSectionMarkers()
{
    const int w = GetWidth();
    const int h = GetHeight();
    m_nHorizontalPatches = 1;
    m_nStretchableWidth = 0;
    m_nContentLeft = INT_MAX;
    m_nContentRight = INT_MIN;
    // Starting from the first inner pixel keeps the first comparison from counting a change; that
    // run is already covered by the initial 1.
    unsigned int uPrevious = GetPixelPacked(1, 0);
    for (int x = 1; x <= w - 2; ++x)
    {
        const unsigned int uTop = GetPixelPacked(x, 0);
        if (uTop != uPrevious)
            ++m_nHorizontalPatches;
        if (uTop == MARKER)
            ++m_nStretchableWidth;
        // Only the outermost markers count, so gaps between them are ignored. Markers at x = 3 and
        // x = 5 give the inclusive range 3 to 5, in coordinates that still include the frame.
        if (GetPixelPacked(x, h - 1) == MARKER)
        {
            if (x < m_nContentLeft)
                m_nContentLeft = x;
            if (x > m_nContentRight)
                m_nContentRight = x;
        }
        uPrevious = uTop;
    }
    // With no bottom marker the content spans the full width, frame columns included.
    if (m_nContentLeft == INT_MAX)
    {
        m_nContentLeft = 0;
        m_nContentRight = w - 1;
    }
}

// Same scheme as for the width, with the left column giving the rows and the right column the
// content range.
void CVUBitmapNPatch::PreProcessHeightSectionMarkers()
{
    const int w = GetWidth();
    const int h = GetHeight();
    m_nVerticalPatches = 1;
    m_nStretchableHeight = 0;
    m_nContentTop = INT_MAX;
    m_nContentBottom = INT_MIN;
    unsigned int uPrevious = GetPixelPacked(0, 1);
    for (int y = 1; y <= h - 2; ++y)
    {
        const unsigned int uLeft = GetPixelPacked(0, y);
        if (uLeft != uPrevious)
            ++m_nVerticalPatches;
        if (uLeft == MARKER)
            ++m_nStretchableHeight;
        if (GetPixelPacked(w - 1, y) == MARKER)
        {
            if (y < m_nContentTop)
                m_nContentTop = y;
            if (y > m_nContentBottom)
                m_nContentBottom = y;
        }
        uPrevious = uLeft;
    }
    if (m_nContentTop == INT_MAX)
    {
        m_nContentTop = 0;
        m_nContentBottom = h - 1;
    }
}

// Splits both lines into the same runs that the marker passes counted, so each run finds its slot
// in the lists sized here. Stale counts would leave slots empty or runs dropped.
void CVUBitmapNPatch::BuildPatches()
{
    const int w = GetWidth();
    const int h = GetHeight();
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
// Fills one patch from an inclusive pixel range. Calls must come in rising index order, because
// fEnd adds to the end of the previous patch. For run lengths 1, 2, 1, 1, 1 the ends are 1, 3, 4,
// 5, 6, measured from the first pixel inside the frame.
void InitPatch(std::vector<CVUBitmapNPatch::PATCH_INFO>& patches, int nIndex, unsigned int uMarker, int nStart,
               int nEnd, unsigned int uMarkers)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= patches.size())
        return;
    CVUBitmapNPatch::PATCH_INFO& patch = patches[static_cast<size_t>(nIndex)];
    patch.fSize = static_cast<float>(nEnd - nStart + 1);
    // Fixed patches get 0; marked ones share the stretch by length, so runs of 2 and 1 out of 3
    // marked pixels get 2/3 and 1/3. The uMarkers test also prevents a division by zero.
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

// Clears the frame to transparent without resizing the bitmap, so the image proper still starts at
// (1, 1).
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
