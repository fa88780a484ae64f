#ifndef VUTEXTSCENENODEPRIV_H
#define VUTEXTSCENENODEPRIV_H

#include <cmath>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/vec4.hpp>

#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuAbstractTextAtlas.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "logging/VuLog.h"
#include "utility/VuMath.h"

inline bool VuIsNearlyZero(float value)
{
    return std::fabs(value) <= glm::epsilon<float>();
}

// The scratch vertices of one kind of glyph quad, shared by every node of
// that kind (main thread only): they grow to the largest text built so far
// and are copied into the node's buffer at once.
template <typename Vertex>
std::vector<Vertex>& VuGlyphScratchVertices()
{
    static std::vector<Vertex> s_vertices;
    return s_vertices;
}

// The atlas entry of the glyph the details name (its entry index looked up
// afresh); a glyph the atlas lacks is rendered into it and looked up again,
// this time straight by the index the rendering left in the details. Null,
// logged as an error under the tag, when the atlas cannot hold it.
inline VU_TEXTURE_DETAILS* VuFindOrRenderGlyph(CVUTextEngine* engine, CVUAbstractTextAtlas* atlas,
                                               VU_GLYPH_DETAILS* details, const char* tag)
{
    details->recordIndex = -1;
    VU_TEXTURE_DETAILS* entry = atlas->GetTexture(details->glyphIndex, details);
    if (entry == nullptr)
    {
        engine->RenderGlyphIntoAtlas(details, atlas);
        entry = atlas->GetTexture(details->glyphIndex, details);
        if (entry == nullptr)
        {
            VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Text node glyph not found.");
        }
    }
    return entry;
}

// The glyph loop of the two atlas kinds of text node: every glyph of the
// first lineCount lines is looked up in the atlas (rendered into it when
// missing; a glyph that cannot be placed is skipped) and handed to
// write(run, glyph, entry, colour, quad) with its run's colour premultiplied
// by its alpha and the number of quads written before it. The glyph details
// carry the run's font and fontSize, or the run's rounded size when fontSize
// is negative. At most capacity quads are written; *truncated tells whether
// glyphs were left over. Returns the number of quads written.
template <typename QuadWriter>
VU_UINT32 VuWriteGlyphQuads(const CVUTextLayout& layout, VU_UINT32 lineCount, VU_INT32 fontSize,
                            CVUTextEngine* engine, CVUAbstractTextAtlas* atlas, const char* tag, VU_UINT32 capacity,
                            bool* truncated, QuadWriter write)
{
    VU_UINT32 quads = 0;
    *truncated = false;
    for (VU_UINT32 l = 0; l < lineCount; ++l)
    {
        const CVUTextLayoutLine* line = layout.GetTextLine(l);
        for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r)
        {
            const CVUTextLayoutLineRun* run = line->GetTextRun(r);
            if (run == nullptr)
            {
                continue;
            }
            VU_GLYPH_DETAILS details;
            details.fontId = run->GetFontID();
            details.fontSize = fontSize >= 0 ? fontSize : VU_ROUND(run->GetFontSize());
            const glm::vec4& color = run->GetFontColor().GetColorVector();
            const glm::vec4 premultiplied(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
            for (VU_UINT32 g = 0; g < run->GetGlyphCount(); ++g)
            {
                if (quads == capacity)
                {
                    *truncated = true;
                    return quads;
                }
                const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(g);
                details.glyphIndex = static_cast<VU_INT32>(glyph.glyphIndex);
                const VU_TEXTURE_DETAILS* entry = VuFindOrRenderGlyph(engine, atlas, &details, tag);
                if (entry != nullptr)
                {
                    write(*run, glyph, *entry, premultiplied, quads);
                    ++quads;
                }
            }
        }
    }
    return quads;
}

#endif
