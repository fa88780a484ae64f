#ifndef VUGLYPHMETRICS_H
#define VUGLYPHMETRICS_H

#include "utility/VuTypes.h"

// The measures of one glyph of one font at one pixel size. Glyph id, font id
// and font size are the record's key; the measures take no part in equality.
class CVUGlyphMetrics
{
public:
    CVUGlyphMetrics();
    CVUGlyphMetrics(const CVUGlyphMetrics& other) = default;
    CVUGlyphMetrics& operator=(const CVUGlyphMetrics& other) = default;
    ~CVUGlyphMetrics() = default;

    bool operator==(const CVUGlyphMetrics& other) const;

    void SetGlyphID(VU_UINT32 glyphId) { m_uGlyphId = glyphId; }
    VU_UINT32 GetGlyphID() const { return m_uGlyphId; }
    void SetFontID(VU_UID fontId) { m_fontId = fontId; }
    VU_UID GetFontID() const { return m_fontId; }
    void SetFontSize(int fontSize) { m_nFontSize = fontSize; }
    int GetFontSize() const { return m_nFontSize; }
    void SetWidth(int width) { m_nWidth = width; }
    int GetWidth() const { return m_nWidth; }
    void SetHeight(int height) { m_nHeight = height; }
    int GetHeight() const { return m_nHeight; }
    void SetLeft(int left) { m_nLeft = left; }
    int GetLeft() const { return m_nLeft; }
    void SetTop(int top) { m_nTop = top; }
    int GetTop() const { return m_nTop; }
    void SetXAdvance(float advance) { m_fXAdvance = advance; }
    float GetXAdvance() const { return m_fXAdvance; }
    void SetYAdvance(float advance) { m_fYAdvance = advance; }
    float GetYAdvance() const { return m_fYAdvance; }

private:
    VU_UINT32 m_uGlyphId;
    VU_UID m_fontId;
    VU_INT32 m_nFontSize;
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    VU_INT32 m_nLeft;
    VU_INT32 m_nTop;
    float m_fXAdvance;
    float m_fYAdvance;
};

#endif
