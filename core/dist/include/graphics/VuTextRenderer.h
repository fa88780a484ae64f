/*
 * Turns text into pixels in stages: added fonts yield an id, glyphs of a font are measured for a
 * layout, and the finished layout is drawn into a bitmap, or single glyphs go into an atlas.
 * Measuring is const, so a layout can work through a const renderer.
 */
#ifndef VUTEXTRENDERER_H
#define VUTEXTRENDERER_H

#include <glm/vec2.hpp>

#include "graphics/VuTextRenderInfo.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAbstractTextAtlas;
class CVUBitmap;
class CVUTextLayout;
struct VU_GLYPH_DETAILS;

// Glyph metrics handed to the layout, in pixels.
struct VU_GLYPH_FONT_INFO
{
    VU_INT32 width;
    VU_INT32 height;
    VU_INT32 left;
    VU_INT32 top;
    float xAdvance;
    float yAdvance;
};

// The text engine's glyph renderer: loads fonts, measures glyphs, draws laid-out
// text into bitmaps and renders single glyphs into glyph atlases.
class CVUTextRenderer
{
public:
    virtual ~CVUTextRenderer() {}

    virtual bool Init(VU_UINT16 maxFonts) = 0;
    virtual bool IsInitialized() const = 0;
    virtual VU_UID AddFont(const CVUString& path, CVUString* family, CVUString* style) = 0;
    virtual VU_UID AddFont(const VU_UINT8* data, VU_UINT32 size, CVUString* family, CVUString* style) = 0;
    virtual bool IsFontInFile(const CVUString& family, const CVUString& style, const CVUString& path) = 0;
    virtual VU_INT64 GetNumFonts() const = 0;
    // An id that is not registered gives -1 in all four measures, so check the result before using
    // it as a distance.
    virtual VU_TEXT_HEIGHT GetTextHeight(VU_UID fontId, float size) const = 0;
    // The layout is const here and cannot be laid out by this call, so LayoutText must have run on
    // it first.
    virtual bool RenderText(CVUBitmap* bitmap, const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info,
                            const glm::vec2& offset, const VU_FLOAT_RECT* bounds) = 0;
    virtual int RenderGlyphIntoAtlas(VU_GLYPH_DETAILS* details, CVUAbstractTextAtlas* atlas) = 0;
    virtual bool GetGlyphFontInfo(VU_UID fontId, float size, VU_UINT32 glyphIndex,
                                  VU_GLYPH_FONT_INFO& info) const = 0;
};

#endif
