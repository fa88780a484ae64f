/*
 * Draws text as one quad per glyph, each pointing into the text engine's glyph atlas. A pass
 * fetches the layout, writes four vertices per glyph into a scratch buffer, stores them in the
 * node's own vertex buffer and places the mesh. The material is made on the first pass that gets
 * that far and then kept. Text with nothing to place clears the mesh instead.
 */
#include "scenetree/VuAtlasTextSceneNode.h"

#include <cmath>
#include <vector>

#include "scenetree/VuTextSceneNodePriv.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"

VU_DEFINE_RTTI(CVUAtlasTextSceneNode);

namespace
{
const char* const LOG_TAG = "CVUAtlasTextSceneNode";

// The byte offsets below rest on this layout: position at 0, first corner at 8, atlas place at 16,
// colour at 24 and page at 40, whose four bytes end at 44. A change to the vertex struct needs
// matching offsets.
static_assert(sizeof(VU_GLYPH_VERTEX) == 44, "a glyph vertex is eleven packed floats");

const VU_INT32 STRIDE = static_cast<VU_INT32>(sizeof(VU_GLYPH_VERTEX));
const CVUMesh::VU_ATTRIBUTE_BINDING BINDINGS[] = {
    {0, 0, 2, STRIDE, 0},   // VuVertexPosition
    {0, 1, 2, STRIDE, 16},  // VuVertexTexCoord
    {0, 2, 2, STRIDE, 8},   // VuGlyphPosition
    {0, 3, 4, STRIDE, 24},  // VuVertexColor
    {0, 4, 1, STRIDE, 40},  // VuAtlasPage
};
}  // namespace

CVUAtlasTextSceneNode::CVUAtlasTextSceneNode() {}

CVUAtlasTextSceneNode::~CVUAtlasTextSceneNode()
{
    ReleaseGlyphVertexBuffer(m_pVertexBuffer);
}

void CVUAtlasTextSceneNode::PrepareToDraw()
{
    GenerateTextMesh();
}

void CVUAtlasTextSceneNode::GenerateTextMesh()
{
    const VU_TEXT_RENDER_INFO info = CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout>& layout = GetTextLayout(info);
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    const glm::vec3& scale = GetWorldSurfaceScale();
    const float sx = std::fabs(scale.x);
    const float sy = std::fabs(scale.y);
    // Both scales are divisors further down, so a node scaled to nearly nothing is treated like
    // empty text.
    if (info.text.IsEmpty() || !layout || engine == nullptr || engine->GetTextAtlas() == nullptr ||
        VuIsNearlyZero(sx) || VuIsNearlyZero(sy))
    {
        ClearTextMesh();
        return;
    }
    const VU_FLOAT_RECT_REL box = CalculateGlyphBox(layout.Get(), m_TextRect);
    const float w = box.width;
    const float h = box.height;
    const float xOrigin = (IsBoxType() ? 0.0f : static_cast<float>(m_TextRect.x)) - box.x;
    const VU_UINT32 lineCount = GetDrawnLineCount(*layout);
    const VU_UINT32 total = CountGlyphs(*layout, lineCount);
    // Blanks alone have a glyph box without width: nothing to place.
    if (total == 0 || VuIsNearlyZero(w) || VuIsNearlyZero(h))
    {
        ClearTextMesh();
        return;
    }
    float yOrigin = IsBoxType() ? 0.0f : layout->GetFirstBaselineVerticalOffset() / sy;
    yOrigin -= box.y / sy;

    // A text with more glyphs than the limit is cut to the limit; the truncated flag lets the
    // check after writing know of it.
    const VU_UINT32 capacity = std::min(total, MAX_GLYPH_QUADS);
    std::vector<VU_GLYPH_VERTEX>& vertices = VuGlyphScratchVertices<VU_GLYPH_VERTEX>();
    vertices.resize(static_cast<size_t>(capacity) * 4u);
    CVUTextAtlas* atlas = engine->GetTextAtlas();
    bool truncated = false;
    const VU_UINT32 quads = VuWriteGlyphQuads(
        *layout, lineCount, -1, engine, atlas, LOG_TAG, capacity, &truncated,
        [&](const CVUTextLayoutLineRun&, const VU_GLYPH_INFO& glyph, const VU_TEXTURE_DETAILS& entry,
            const glm::vec4& color, VU_UINT32 quad) {
            // Layout pixels are divided by the scale and then by the box size, giving shares of
            // the glyph box. With scale 2, box width 100, origin 0, glyph.x 40 and an entry 19
            // wide, x0 is 0.2 and x1 is 0.2 + 20 / 2 / 100 = 0.3. The vertical origin is left out
            // because PlaceGlyphQuads receives it for the whole mesh.
            const float x0 = (glyph.x / sx + xOrigin) / w;
            const float y0 = glyph.y / sy / h;
            const float x1 = x0 + static_cast<float>(entry.width + 1) / sx / w;
            const float y1 = y0 + static_cast<float>(entry.height + 1) / sy / h;
            const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int c = 0; c < 4; ++c)
            {
                // All four vertices repeat the glyph's first corner and atlas place; only the
                // leading pair differs.
                vertices[quad * 4u + static_cast<VU_UINT32>(c)] = {
                    corners[c][0], corners[c][1], x0, y0, entry.left, entry.top, color.r, color.g, color.b, color.a,
                    static_cast<float>(entry.layer)};
            }
        });
    // A failed check leaves before anything is stored and before the text is marked as done.
    if (!CheckGlyphQuads(quads, total, truncated, LOG_TAG, "Assertion failed: unCurrentQuad > unTotalChars"))
    {
        return;
    }
    StoreGlyphQuads(m_pVertexBuffer, "AtlasTextVertices", vertices.data(), quads, STRIDE, capacity, BINDINGS,
                    sizeof(BINDINGS) / sizeof(BINDINGS[0]));
    PlaceGlyphQuads(box.x, static_cast<float>(m_TextRect.y) - yOrigin, w, h);
    if (!GetMaterial(0))
    {
        // The atlas may have no texture yet, in which case its own width serves as the size.
        const CVUSharedPtr<CVUAssetTexture> texture = atlas->GetGLTexture();
        SetGlyphMaterial(CVUSystemAssetHelper::GetAssetProgramText(), texture, "VuTextAtlasSize",
                         static_cast<float>(texture ? texture->GetWidth() : atlas->GetWidth()));
    }
    ClearTextDirty();
}
