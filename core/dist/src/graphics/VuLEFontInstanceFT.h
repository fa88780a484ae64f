#ifndef VULEFONTINSTANCEFT_H
#define VULEFONTINSTANCEFT_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>

#include "graphics/VuLEFontInstance.h"
#include "graphics/VuTextRenderInfo.h"

class CVUTextRendererFT;

// The paragraph layout's font: one face of the glyph renderer at the size and
// settings of one text style. The script mode scales and shifts the glyphs;
// tracking and kerning become one extra advance per glyph.
//
// An invalid font id is reported once, by the renderer, when the instance is
// made; the instance then answers units per em 1, ascent, descent and leading 1,
// zero advances, glyph 0 and no tables.
class CVULEFontInstanceFT : public CVULEFontInstance
{
public:
    CVULEFontInstanceFT(const CVUTextRendererFT* renderer, VU_UID fontId, float size, VU_SCRIPT_MODE scriptMode,
                        float baselineShift, float tracking, float kerning, bool useFontTables,
                        const VU_TEXT_STYLE* style);
    // Same settings; the copy loads its own tables.
    CVULEFontInstanceFT(const CVULEFontInstanceFT& other);
    ~CVULEFontInstanceFT() override;

    static const void* getStaticClassID();
    const void* getDynamicClassID() const override;
    const CVULEFontInstance* getSubFont(const VU_UINT16 chars[], VU_INT32* offset, VU_INT32 limit, VU_INT32 script,
                                        VU_LE_ERROR_CODE& success) const override;
    const void* getFontTable(VU_LE_TAG tableTag) const override;
    VU_INT32 getUnitsPerEM() const override;
    using CVULEFontInstance::mapCharToGlyph;
    // Bits 16-23: the character's script; bits 0-15: its glyph (0 when the font
    // has none or the script lookup fails).
    VU_LE_GLYPH_ID mapCharToGlyph(VU_UINT32 ch) const override;
    // floor(linear advance at the effective size + x advance offset); (0, 0) for
    // the deleted and filler glyphs.
    void getGlyphAdvance(VU_LE_GLYPH_ID glyph, VU_LE_POINT& advance) const override;
    bool getGlyphPoint(VU_LE_GLYPH_ID glyph, VU_INT32 pointNumber, VU_LE_POINT& point) const override;
    float getXPixelsPerEm() const override { return m_fEffectiveFontSize; }
    float getYPixelsPerEm() const override { return m_fEffectiveFontSize; }
    float getScaleFactorX() const override { return 1.0f; }
    float getScaleFactorY() const override { return 1.0f; }
    VU_INT32 getAscent() const override;
    VU_INT32 getDescent() const override;
    // The face's whole line height, not only the gap.
    VU_INT32 getLeading() const override;
    const void* getFontTable(VU_LE_TAG tableTag, size_t& length) const override;

    const CVUTextRendererFT* GetRenderer() const { return m_pRenderer; }
    // False for an invalid font id.
    bool HasFace() const { return m_face != nullptr; }
    VU_UID GetFontID() const { return m_fontId; }
    float GetConfiguredFontSize() const { return m_fConfiguredFontSize; }
    float GetEffectiveFontSize() const { return m_fEffectiveFontSize; }
    float GetConfiguredBaselineShift() const { return m_fConfiguredBaselineShift; }
    float GetEffectiveBaselineShift() const { return m_fEffectiveBaselineShift; }
    float GetTracking() const { return m_fTracking; }
    float GetKerning() const { return m_fKerning; }
    float GetKerningInPixels() const { return m_fKerning / 1000.0f * m_fEffectiveFontSize; }
    float GetXAdvanceOffset() const { return m_fXAdvanceOffset; }
    bool IsUsingFontTables() const { return m_bUseFontTables; }
    VU_SCRIPT_MODE GetScriptMode() const { return m_scriptMode; }
    const VU_TEXT_STYLE* GetStyle() const { return m_pStyle; }
    // Number of times the instance asked FreeType for a table (sizes and loads).
    VU_UINT32 GetFontTableRequestCount() const { return m_uTableRequests; }

private:
    CVULEFontInstanceFT& operator=(const CVULEFontInstanceFT&) = delete;

    struct FontTable
    {
        std::unique_ptr<VU_UINT8[]> data;
        size_t length;
    };

    void Init();
    const void* LoadFontTable(VU_LE_TAG tableTag, size_t& length) const;
    VU_INT32 ScaledMeasure(VU_INT32 units) const;

    const CVUTextRendererFT* m_pRenderer;
    VU_UID m_fontId;
    float m_fConfiguredFontSize;
    float m_fEffectiveFontSize;
    VU_SCRIPT_MODE m_scriptMode;
    float m_fConfiguredBaselineShift;
    float m_fEffectiveBaselineShift;
    float m_fTracking;
    float m_fKerning;
    float m_fXAdvanceOffset;
    bool m_bUseFontTables;
    const VU_TEXT_STYLE* m_pStyle;
    mutable std::map<VU_LE_TAG, FontTable> m_fontTables;
    FT_Face m_face;  // the renderer's, looked up once
    // The face's ascent, descent and line height at the effective size, in
    // whole pixels, measured once.
    VU_INT32 m_ascent;
    VU_INT32 m_descent;
    VU_INT32 m_leading;
    // The table last asked for (the shaper asks for one it lacks on every run).
    mutable VU_LE_TAG m_lastTag;
    mutable const FontTable* m_pLastTable;
    mutable VU_UINT32 m_uTableRequests;
};

#endif
