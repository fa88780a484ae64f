#ifndef VUBITMAPNPATCH_H
#define VUBITMAPNPATCH_H

#include <vector>

#include "graphics/VuBitmap.h"

// A nine-patch bitmap: a picture inside a one-pixel frame of markers. Opaque black
// (0xFF000000) marks, transparent black (0) does not; the corners are 0. The top row
// and left column flag the stretchable columns and rows, the bottom row and right
// column the content area. Process reads the markers into column and row patch lists
// once and clears the frame; the picture stays at (1, 1).
class CVUBitmapNPatch : public CVUBitmap
{
public:
    // One patch along one axis.
    struct PATCH_INFO
    {
        float fSize;        // length in pixels
        float fEnd;         // far edge, from the inner side of the frame (running sum of sizes)
        float fStretchRatio; // share of the axis' stretch; 0 for a run without markers
    };

    CVUBitmapNPatch();
    ~CVUBitmapNPatch() override;

    // A new nine-patch bitmap of the size (32-bit with alpha), or null.
    static CVUBitmapNPatch* New(int nWidth, int nHeight);

    bool IsNPatch() const override { return true; }

    // Validates the frame and, when it is valid, builds the patch lists and clears the
    // frame. An invalid bitmap (or one narrower or lower than 3 pixels) is left untouched.
    bool Process();

    const std::vector<PATCH_INFO>& GetColumnsInfo() const { return m_columnsInfo; }
    const std::vector<PATCH_INFO>& GetRowsInfo() const { return m_rowsInfo; }
    int GetNumberOfHorizontalPatches() const { return m_nHorizontalPatches; }
    int GetNumberOfVerticalPatches() const { return m_nVerticalPatches; }
    unsigned int GetStretchableWidth() const { return static_cast<unsigned int>(m_nStretchableWidth); }
    unsigned int GetStretchableHeight() const { return static_cast<unsigned int>(m_nStretchableHeight); }
    int GetContentLeft() const { return m_nContentLeft; }
    int GetContentTop() const { return m_nContentTop; }
    int GetContentRight() const { return m_nContentRight; }
    int GetContentBottom() const { return m_nContentBottom; }

    bool IsValidNPatch();
    bool HasValidTopMarkers();
    bool HasValidLeftMarkers();
    bool HasValidBottomMarkers();
    bool HasValidRightMarkers();
    void PreProcessHeightSectionMarkers();
    void PreProcessWidthSectionMarkers();
    void BuildPatches();
    void InitColumnInfo(int nIndex, unsigned int uMarker, int nStart, int nEnd);
    void InitRowInfo(int nIndex, unsigned int uMarker, int nStart, int nEnd);
    void RemoveMarkers();

private:
    int m_nHorizontalPatches;
    int m_nVerticalPatches;
    std::vector<PATCH_INFO> m_columnsInfo;
    std::vector<PATCH_INFO> m_rowsInfo;
    int m_nStretchableWidth;
    int m_nStretchableHeight;
    int m_nContentLeft;
    int m_nContentTop;
    int m_nContentRight;
    int m_nContentBottom;
};

#endif
