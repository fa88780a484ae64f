#ifndef VUTEXTSCENENODE_H
#define VUTEXTSCENENODE_H

#include <vector>

#include "graphics/VuTextRenderInfo.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAssetBufferObjectData;
class CVUAssetShaderProgram;
class CVUAssetTextureBase;
class CVUCustomMarkupTagsProvider;
class CVUTextLayout;
class CVUTextMarkupParser;
struct VU_FONT_INFO;

// Base of the nodes that draw text; not creatable by name. It owns the plain
// text (and the marked-up text it came from), the styles over code-point
// ranges, point or box text with its switches, and turns them into a layout
// request for the framework's text engine at screen resolution (node units
// times the absolute world surface scale). The concrete kinds only turn the
// resulting layout into a mesh and a material in PrepareToDraw.
//
// Code-point ranges are a start and a count; (0, 0xFFFFFFFF) is the whole
// text, and a count that would run past 0xFFFFFFFF stops there.
//
// All caps is applied to the text of each layout request, range by range.
// Upper-casing can change the number of code points ("ß" becomes "SS"); the
// request's style ranges are mapped through the change, so every style keeps
// covering the characters it was set on.
//
// Regeneration waits for the end of the node's update and for the node to be
// truly visible; equal requests of several nodes share one layout through
// the text engine's cache.
class CVUTextSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUTextSceneNode, CVUSceneNode, VU_RTTI_NON_INSTANTIABLE)

public:
    enum X_JUSTIFY
    {
        X_JUSTIFY_LEFT = 0,
        X_JUSTIFY_RIGHT = 1,
        X_JUSTIFY_CENTER = 2
    };

    // Text-rectangle side of point text that has no width of its own.
    static constexpr int POINT_TEXT_EXTENT = 167721;

    // The style of one code-point range: from the previous style's last
    // codepoint index (0 for the first) up to, not including, its own;
    // 0xFFFFFFFF reaches to the end of the text.
    struct VU_TEXT_STYLE_DEF
    {
        VU_TEXT_STYLE_DEF();

        // Every field compared exactly, the colour within the float epsilon.
        bool operator==(const VU_TEXT_STYLE_DEF& other) const;
        bool operator!=(const VU_TEXT_STYLE_DEF& other) const { return !(*this == other); }

        // Addresses of the styled fields, for the range setters.
        static VU_INT64* GetFontIDField(VU_TEXT_STYLE_DEF* style) { return &style->fontId; }
        static int* GetFontSizeField(VU_TEXT_STYLE_DEF* style) { return &style->fontSize; }
        static bool* GetIsAllCapsField(VU_TEXT_STYLE_DEF* style) { return &style->isAllCaps; }
        static int* GetLeadingField(VU_TEXT_STYLE_DEF* style) { return &style->leading; }
        static VU_SCRIPT_MODE* GetScriptModeField(VU_TEXT_STYLE_DEF* style) { return &style->scriptMode; }
        static int* GetBaselineShiftField(VU_TEXT_STYLE_DEF* style) { return &style->baselineShift; }
        static int* GetTrackingField(VU_TEXT_STYLE_DEF* style) { return &style->tracking; }
        static int* GetKerningField(VU_TEXT_STYLE_DEF* style) { return &style->kerning; }
        static CVUColor* GetColorField(VU_TEXT_STYLE_DEF* style) { return &style->color; }

        VU_INT64 fontId;  // -1: none
        int fontSize;     // node units
        int leading;      // negative: the font size times 1.2
        bool isAllCaps;
        VU_SCRIPT_MODE scriptMode;
        int baselineShift;
        int tracking;  // not scaled to the surface
        int kerning;   // not scaled to the surface
        CVUColor color;
        VU_UINT32 lastCodepointIndex;
    };

    typedef std::vector<VU_TEXT_STYLE_DEF> TextStyleList;

    // The text and how it is laid out.
    struct VU_TEXT_DEF
    {
        VU_TEXT_DEF();

        CVUString text;  // markup removed
        VU_UINT32 length;
        X_JUSTIFY xJustify;
        bool multiline;
        bool ellipsis;
        bool fixedWidth;  // set by UpdateTextRect
        TextStyleList styles;
    };

    virtual ~CVUTextSceneNode();

    // ---- Text and switches (each marks the text dirty) ---------------------
    void SetText(const CVUString& text);
    // A null parser uses the engine's markup parser when the text holds a
    // tag; without one the text is set plain and the styles are reset.
    void SetMarkedUpText(const CVUString& text, CVUTextMarkupParser* parser,
                         const CVUCustomMarkupTagsProvider* provider);
    void SetPointTypeOn(int width);
    void SetBoxTypeOn(int width, int height);
    void SetMultiline(bool multiline);
    void SetEllipses(bool ellipsis);
    void SetXJustify(X_JUSTIFY justify);
    void SetTextOffsetX(float offset);
    void SetTextMaxWidth(float width);
    // Marks the text dirty only when the value changes.
    void SetUseFontTables(bool use);

    const CVUString& GetText() const { return m_TextDef.text; }
    // The marked-up text when there is one, else the plain text.
    const CVUString& GetMarkedUpText() const;
    VU_UINT32 GetLength() const { return m_TextDef.length; }
    X_JUSTIFY GetXJustify() const { return m_TextDef.xJustify; }
    bool GetMultiline() const { return m_TextDef.multiline; }
    bool GetEllipses() const { return m_TextDef.ellipsis; }
    bool IsBoxType() const { return m_bBoxType; }
    bool IsPointType() const { return !m_bBoxType; }
    int GetBoxWidth() const { return m_PointBoxRect.width; }
    int GetBoxHeight() const { return m_PointBoxRect.height; }
    float GetTextOffsetX() const { return m_fTextOffsetX; }
    float GetTextMaxWidth() const { return m_fMaxTextWidth; }
    bool IsUsingFontTables() const { return m_bUseFontTables; }
    bool IsTextDirty() const { return m_bTextDirty; }
    const VU_TEXT_DEF& GetTextDef() const { return m_TextDef; }
    const TextStyleList& GetTextStyles() const { return m_TextDef.styles; }
    // The style covering that code point (0xFFFFFFFE: the ellipsis).
    const VU_TEXT_STYLE_DEF& GetTextStyle(unsigned int index) const;

    // ---- Per-range style fields (each marks the text dirty) ----------------
    void SetFontID(long long id, unsigned int start, unsigned int count);
    void SetFontSize(int size, unsigned int start, unsigned int count);
    void SetAllCaps(bool allCaps, unsigned int start, unsigned int count);
    void SetLeading(int leading, unsigned int start, unsigned int count);
    void SetScriptMode(VU_SCRIPT_MODE mode, unsigned int start, unsigned int count);
    void SetBaselineShift(int shift, unsigned int start, unsigned int count);
    void SetTracking(int tracking, unsigned int start, unsigned int count);
    void SetKerning(int kerning, unsigned int start, unsigned int count);
    void SetFontColor(const CVUColor& color, unsigned int start, unsigned int count);

    long long GetFontID(unsigned int index) const { return GetTextStyle(index).fontId; }
    int GetFontSize(unsigned int index) const { return GetTextStyle(index).fontSize; }
    bool IsAllCaps(unsigned int index) const { return GetTextStyle(index).isAllCaps; }
    int GetLeading(unsigned int index) const { return GetTextStyle(index).leading; }
    VU_SCRIPT_MODE GetScriptMode(unsigned int index) const { return GetTextStyle(index).scriptMode; }
    int GetBaselineShift(unsigned int index) const { return GetTextStyle(index).baselineShift; }
    int GetTracking(unsigned int index) const { return GetTextStyle(index).tracking; }
    int GetKerning(unsigned int index) const { return GetTextStyle(index).kerning; }
    const CVUColor& GetFontColor(unsigned int index) const { return GetTextStyle(index).color; }

    // ---- Whole styles and fonts (these do not mark the text dirty) ---------
    // Keeps the first style and every later one whose last codepoint index is
    // above the last kept one's; the last kept style reaches to the end. An
    // empty list changes nothing.
    void SetTextStyles(const TextStyleList& styles);
    // Covers [index, style's last codepoint index) with copies of the style.
    void SetTextStyle(const VU_TEXT_STYLE_DEF& style, unsigned int index);
    // The style of the ellipsis glyphs.
    void SetEllipsisStyle(const VU_TEXT_STYLE_DEF& style);
    // Back to the first style over the whole text; marks the text dirty.
    void ResetPerCharacterStyles();
    // The font registered under exactly that family and style; false, changing
    // nothing, when there is none. Marks the text dirty when it succeeds.
    bool SetFont(const CVUString& family, const CVUString& style, unsigned int start, unsigned int count);
    // Each style of the range keeps its style name ("Regular" without a font)
    // and takes that family; false, changing nothing, when one is missing.
    bool SetFontFamily(const CVUString& family, unsigned int start, unsigned int count);
    // Each style of the range keeps its family and takes that style name;
    // false, changing nothing, when a style has no registered font or the
    // family lacks the style.
    bool SetFontStyle(const CVUString& style, unsigned int start, unsigned int count);
    // Names of the font of that code point; an empty string when it has none.
    // The reference stays valid until the next font is registered.
    const CVUString& GetFontFamily(unsigned int index) const;
    const CVUString& GetFontStyle(unsigned int index) const;

    // Upper-cases the ranges of text whose style is all caps. When ends is
    // given (one per style), each style's last codepoint index is replaced by
    // where that range ends in the upper-cased text (0 and 0xFFFFFFFF stay).
    static void UpdateTextForAllCaps(const VU_TEXT_DEF& definition, CVUString& text,
                                     std::vector<VU_UINT32>* ends = nullptr);
    static bool HasAllCaps(const VU_TEXT_DEF& definition);

    // ---- Requests, layout and measuring -------------------------------------
    // UpdateTextRect, then the request for the text rectangle.
    VU_TEXT_RENDER_INFO CreateTextRenderInfo();
    VU_TEXT_RENDER_INFO CreateTextRenderInfo(const VU_RECT_REL& rect) const;
    // The shared layout of the request; asks the engine only when the request
    // differs from the one that gave the current layout. Null when laying out
    // fails.
    const CVUSharedPtr<const CVUTextLayout>& GetTextLayout(const VU_TEXT_RENDER_INFO& info);
    const CVUSharedPtr<const CVUTextLayout>& GetTextLayout() const { return m_pLayout; }
    const VU_TEXT_RENDER_INFO& GetCachedTextRenderInfo() const { return m_CachedRenderInfo; }
    const VU_RECT_REL& GetTextRect() const { return m_TextRect; }
    const VU_RECT_REL& GetMeasuredRect() const { return m_MeasuredRect; }

    // The bounds of the laid-out glyphs in node units (only the first line of
    // single-line text); zeros without text or layout.
    VU_FLOAT_RECT CalculateTightTextRect();
    float GetTextWidth();
    float GetTextHeight();
    // The box the meshes are built in: width and height in node units, y (minus
    // the glyph-box offset) in layout units; zeros without a layout.
    VU_FLOAT_RECT_REL CalculateGlyphBox(const CVUTextLayout* layout, const VU_RECT_REL& rect) const;
    VU_FLOAT_RECT_REL CalculateGlyphBox() const;
    // The glyph box of a fresh layout in that rectangle; the node's own layout
    // and request stay as they are.
    VU_FLOAT_RECT_REL CalculateGlyphBox(const VU_RECT_REL& rect) const;
    // Caret and selection geometry of the current text; zeros and 0 without a layout.
    VU_FLOAT_RECT GetRectForTextRange(int first, int second, float scaleX, float scaleY);
    int GetIndexOfPosition(float x, float y, float scaleX, float scaleY);

    // ---- Scene node overrides -------------------------------------------------
    virtual void Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;
    virtual void ApplyMeasurements() override;
    virtual void UpdateEnd() override;
    virtual void TransformUpdated() override;
    virtual void WorldSurfaceScaleUpdated() override;
    virtual CVUString GetDumpTreeString() const override;

    // ---- Virtual operations of the text nodes, in slot order ----------------
    // Builds the mesh and material from the current text.
    virtual void PrepareToDraw() = 0;
    // Recomputes the text rectangle while it is dirty.
    virtual void UpdateTextRect();

protected:
    CVUTextSceneNode();

    // Text and text rectangle dirty, the node changed, and a layout pass requested.
    void SetTextDirty();
    void ClearTextDirty() { m_bTextDirty = false; }

    // ---- Shared by the drawable kinds -------------------------------------------
    // Quads a glyph mesh draws at most: the shared text index buffer holds
    // 16-bit indices, so quad 16383 (vertices 65532 to 65535) is the last.
    static constexpr VU_UINT32 MAX_GLYPH_QUADS = 16383;

    // The lines that are drawn: all of them for multiline text, else at most
    // the first.
    VU_UINT32 GetDrawnLineCount(const CVUTextLayout& layout) const;
    // The glyphs of the first lineCount lines.
    static VU_UINT32 CountGlyphs(const CVUTextLayout& layout, VU_UINT32 lineCount);
    // The extent of the glyphs of the first lineCount lines, in layout units;
    // false when they hold none.
    static bool GetGlyphBounds(const CVUTextLayout& layout, VU_UINT32 lineCount, VU_FLOAT_RECT* bounds);
    // The outcome of an empty text: no mesh, size (0, 0, 0) with a layout
    // request, and the text no longer dirty.
    void ClearTextMesh();
    // After a glyph-quad loop: without a quad, logs "Text node no text..." as
    // an error under the tag, clears the mesh and returns false; more quads
    // than glyphs is a broken invariant (the fatal message, then the process
    // stops); glyphs left over beyond the quad limit log a warning.
    bool CheckGlyphQuads(VU_UINT32 quads, VU_UINT32 total, bool truncated, const char* tag, const char* overflow);
    // Copies the vertices of quads glyph quads into the node's vertex buffer,
    // made on first use, named prefix + "[" + node name + "]" and registered
    // with the asset manager. The first time the node has no mesh, it gets one
    // over that buffer with the bindings and the shared text index buffer;
    // otherwise the index buffer is only enlarged and the mesh marked dirty.
    // Six indices are drawn per quad; the index buffer holds at least
    // quadCapacity quads.
    void StoreGlyphQuads(CVUSharedPtr<CVUAssetBufferObjectData>& buffer, const char* prefix, const void* vertices,
                         VU_UINT32 quads, VU_UINT32 vertexSize, VU_UINT32 quadCapacity,
                         const CVUMesh::VU_ATTRIBUTE_BINDING* bindings, VU_UINT32 bindingCount);
    // Places the glyph-quad mesh, whose quads are in units of the glyph box:
    // translation (x, y), scale (width, height, 1); the node takes the size
    // (width, height, 1), and the mesh bounds run from the translation over
    // the size, as wide as the maximum text width when one is set.
    void PlaceGlyphQuads(float x, float y, float width, float height);
    // Material 0 of a glyph-quad mesh: the program, the atlas texture in slot 0
    // without a texture matrix, and one float uniform.
    void SetGlyphMaterial(const CVUSharedPtr<CVUAssetShaderProgram>& program,
                          const CVUSharedPtr<CVUAssetTextureBase>& texture, const char* uniform, float value);
    // Unregisters the vertex buffer from the asset manager and releases it.
    static void ReleaseGlyphVertexBuffer(CVUSharedPtr<CVUAssetBufferObjectData>& buffer);

    VU_TEXT_DEF m_TextDef;
    CVUString m_MarkedUpText;
    bool m_bTextDirty;
    bool m_bBoxType;
    VU_RECT_REL m_PointBoxRect;
    VU_RECT_REL m_TextRect;
    VU_RECT_REL m_MeasuredRect;
    VU_RECT_REL m_AuthoredBoxRect;
    bool m_bTextRectDirty;
    float m_fMaxTextWidth;
    bool m_bUseFontTables;
    float m_fTextOffsetX;
    CVUSharedPtr<const CVUTextLayout> m_pLayout;
    VU_TEXT_RENDER_INFO m_CachedRenderInfo;

private:
    // False when a style of the request has no font (id -1, as a node built by
    // hand without one has): such a text is not laid out and draws nothing. The
    // first time, a debug line names the node; later requests stay quiet.
    bool CanLayOut(const VU_TEXT_RENDER_INFO& info) const;

    mutable bool m_bMissingFontReported = false;

    // Marks the text dirty and writes value over the range.
    template <typename T>
    void SetStyleField(const T& value, VU_UINT32 start, VU_UINT32 count, T* (*accessor)(VU_TEXT_STYLE_DEF*));
    // The registration of the font of that code point; null when it has none.
    const VU_FONT_INFO* GetFontInfoAt(unsigned int index) const;
    // Collects the new font id of every font of the styles over the range;
    // false (logged) when one cannot be found.
    template <typename Lookup>
    bool MapFontsOfRange(VU_UINT32 start, VU_UINT32 end, Lookup lookup, std::vector<VU_INT64>* oldIds,
                         std::vector<VU_INT64>* newIds) const;
    void ReplaceFontsOfRange(VU_UINT32 start, VU_UINT32 count, const std::vector<VU_INT64>& oldIds,
                             const std::vector<VU_INT64>& newIds);
};

#endif
