/*
 * Builds the mesh of a text node from glyphs kept in one distance-field atlas that the text engine
 * holds. GenerateTextMesh scales the styles and rectangle so that the smallest font matches the
 * atlas's render size, lays the text out at that scale, and divides the results back into display
 * units while writing four vertices per glyph. The quads go through a scratch array into the
 * node's vertex buffer and are placed by the glyph box. Cases with nothing to draw clear the mesh
 * and return early. Scaling has to come before layout, and layout before counting.
 */
#include "scenetree/VuSDFAtlasTextSceneNode.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "scenetree/VuTextSceneNodePriv.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuSDFTextAtlas.h"

VU_DEFINE_RTTI(CVUSDFAtlasTextSceneNode);

namespace
{
const char* const LOG_TAG = "CVUSDFAtlasTextSceneNode";
const float VERTEX_DEPTH = 0.001f;

static_assert(sizeof(VU_GLYPH_VERTEX_SDF) == 40, "a distance-field glyph vertex is ten packed floats");

const VU_INT32 STRIDE = static_cast<VU_INT32>(sizeof(VU_GLYPH_VERTEX_SDF));
// The last column is the byte offset: four position floats fill 0 to 15, two texture floats 16 to
// 23 and four colour floats 24 to 39, which gives the 40-byte stride. A change to the vertex
// struct has to be matched here.
const CVUMesh::VU_ATTRIBUTE_BINDING BINDINGS[] = {
    {0, 0, 4, STRIDE, 0},   // VuVertexPosition, the page in w
    {0, 1, 2, STRIDE, 16},  // VuVertexTexCoord
    {0, 3, 4, STRIDE, 24},  // VuVertexColor
};

// Rounded halves away from zero, held within the int range.
int RoundToInt(double value)
{
    const double rounded = value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    // The test is negated so that a NaN, which fails every comparison, also ends up here instead
    // of reaching the cast. For ordinary values, 2.5 has become 3 and -2.5 has become -3.
    if (!(rounded > static_cast<double>(INT_MIN)))
    {
        return INT_MIN;
    }
    return rounded < static_cast<double>(INT_MAX) ? static_cast<int>(rounded) : INT_MAX;
}

// The engine's distance-field atlas; the first caller makes it at the engine's
// font atlas size. Null (logged) when it cannot be made.
CVUSDFTextAtlas* GetDistanceFieldAtlas(CVUTextEngine* engine)
{
    CVUSDFTextAtlas* atlas = engine->GetSDFTextAtlas();
    if (atlas != nullptr)
    {
        return atlas;
    }
    atlas = new CVUSDFTextAtlas(CVUSDFAtlasTextSceneNode::SDF_RENDER_SIZE, CVUSDFAtlasTextSceneNode::SDF_RADIUS);
    const VU_UINT32 size = engine->GetFontAtlasSize();
    if (!atlas->CreateNewFontAtlas(size, size))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not create the distance-field atlas of %u x %u texels", size,
               size);
        delete atlas;
        return nullptr;
    }
    if (!engine->SetSDFTextAtlas(atlas))
    {
        // Another one was installed meanwhile.
        delete atlas;
        atlas = engine->GetSDFTextAtlas();
    }
    return atlas;
}
}  // namespace

CVUSDFAtlasTextSceneNode::CVUSDFAtlasTextSceneNode() {}

CVUSDFAtlasTextSceneNode::~CVUSDFAtlasTextSceneNode()
{
    ReleaseGlyphVertexBuffer(m_pVertexBuffer);
}

void CVUSDFAtlasTextSceneNode::PrepareToDraw()
{
    GenerateTextMesh();
}

void CVUSDFAtlasTextSceneNode::GenerateTextMesh()
{
    VU_TEXT_RENDER_INFO info = CreateTextRenderInfo();
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    const glm::vec3& surfaceScale = GetWorldSurfaceScale();
    const float sx = std::fabs(surfaceScale.x);
    const float sy = std::fabs(surfaceScale.y);
    // FLT_MAX stays when there are no styles, and the check below then clears the mesh.
    float smallest = FLT_MAX;
    for (const VU_TEXT_STYLE& style : info.styles)
    {
        smallest = std::min(smallest, style.fontSize);
    }
    // A zero scale (a parent animated from 0) gives font sizes of 0 and an
    // unbounded layout scale: nothing is drawn until the scale comes back,
    // which marks the text dirty again.
    if (info.text.IsEmpty() || engine == nullptr || VuIsNearlyZero(sx) || VuIsNearlyZero(sy) ||
        !(smallest > glm::epsilon<float>()) || smallest == FLT_MAX)
    {
        ClearTextMesh();
        return;
    }
    CVUSDFTextAtlas* atlas = GetDistanceFieldAtlas(engine);
    if (atlas == nullptr)
    {
        ClearTextMesh();
        return;
    }
    const float renderSize = static_cast<float>(atlas->GetSDFFontSize());
    // With a render size of 48 and styles of 24 and 48, scale is 2: the layout runs at 48 and 96,
    // and the smallest text matches the atlas size exactly.
    const float scale = renderSize / smallest;
    for (VU_TEXT_STYLE& style : info.styles)
    {
        style.fontSize *= scale;
        style.leading *= scale;
        style.baselineShift *= scale;
    }
    info.rect.left *= scale;
    info.rect.top *= scale;
    info.rect.right *= scale;
    info.rect.bottom *= scale;
    const CVUSharedPtr<const CVUTextLayout>& layout = GetTextLayout(info);
    if (!layout)
    {
        ClearTextMesh();
        return;
    }
    const VU_RECT_REL scaledRect(RoundToInt(static_cast<double>(m_TextRect.x) * scale),
                                 RoundToInt(static_cast<double>(m_TextRect.y) * scale),
                                 RoundToInt(static_cast<double>(m_TextRect.width) * scale),
                                 RoundToInt(static_cast<double>(m_TextRect.height) * scale));
    const VU_FLOAT_RECT_REL box = CalculateGlyphBox(layout.Get(), scaledRect);
    // The box is measured in layout units; dividing by scale returns it to the units of
    // m_TextRect.
    const float x = box.x / scale;
    const float w = box.width / scale;
    const float h = box.height / scale;
    const float xOrigin = (IsBoxType() ? 0.0f : static_cast<float>(m_TextRect.x)) - x;
    const VU_UINT32 lineCount = GetDrawnLineCount(*layout);
    const VU_UINT32 total = CountGlyphs(*layout, lineCount);
    if (total == 0 || VuIsNearlyZero(w) || VuIsNearlyZero(h))
    {
        ClearTextMesh();
        return;
    }
    float yOrigin = IsBoxType() ? 0.0f : layout->GetFirstBaselineVerticalOffset() / scale / sy;
    yOrigin -= box.y / scale / sy;

    // Text with more glyphs than MAX_GLYPH_QUADS gets only that many quads, and the scratch array
    // is sized for the four corners of each.
    const VU_UINT32 capacity = std::min(total, MAX_GLYPH_QUADS);
    std::vector<VU_GLYPH_VERTEX_SDF>& vertices = VuGlyphScratchVertices<VU_GLYPH_VERTEX_SDF>();
    vertices.resize(static_cast<size_t>(capacity) * 4u);
    const float padding = static_cast<float>(atlas->GetGlyphPadding());
    bool truncated = false;
    const VU_UINT32 quads = VuWriteGlyphQuads(
        *layout, lineCount, atlas->GetSDFFontSize(), engine, atlas, LOG_TAG, capacity, &truncated,
        [&](const CVUTextLayoutLineRun& run, const VU_GLYPH_INFO& glyph, const VU_TEXTURE_DETAILS& entry,
            const glm::vec4& color, VU_UINT32 quad) {
            // layoutRatio turns atlas texels into layout units, displayRatio into unscaled ones.
            // For the 48 style above, laid out at 96, they are 2 and 1. The quad starts one
            // padding before the glyph on both axes.
            const float layoutRatio = run.GetFontSize() / renderSize;
            const float displayRatio = run.GetFontSize() / scale / renderSize;
            const float px = glyph.x - padding * layoutRatio;
            const float py = glyph.y - padding * layoutRatio;
            // Corners are divided by w and h, the size later given to PlaceGlyphQuads.
            const float x0 = (px / scale / sx + xOrigin) / w;
            const float y0 = py / scale / sy / h;
            const float x1 = x0 + static_cast<float>(entry.width) * displayRatio / sx / w;
            const float y1 = y0 + static_cast<float>(entry.height) * displayRatio / sy / h;
            const float page = static_cast<float>(entry.layer);
            const float corners[4][4] = {{x0, y0, entry.left, entry.top},
                                         {x1, y0, entry.right, entry.top},
                                         {x1, y1, entry.right, entry.bottom},
                                         {x0, y1, entry.left, entry.bottom}};
            for (int c = 0; c < 4; ++c)
            {
                vertices[quad * 4u + static_cast<VU_UINT32>(c)] = {
                    corners[c][0], corners[c][1], VERTEX_DEPTH, page,   corners[c][2],
                    corners[c][3], color.r,       color.g,      color.b, color.a};
            }
        });
    if (!CheckGlyphQuads(quads, total, truncated, LOG_TAG, "Assertion failed: unCurrentQuad > uTotalChars"))
    {
        return;
    }
    StoreGlyphQuads(m_pVertexBuffer, "SDFTextVertices", vertices.data(), quads, STRIDE, capacity, BINDINGS,
                    sizeof(BINDINGS) / sizeof(BINDINGS[0]));
    PlaceGlyphQuads(x, static_cast<float>(scaledRect.y) - yOrigin, w, h);
    // An existing material is kept, so the cutoff is set once. It is 2 divided by the texture
    // width, or by the atlas width without a texture: 1024 gives about 0.00195.
    if (!GetMaterial(0))
    {
        const CVUSharedPtr<CVUAssetTexture> texture = atlas->GetGLTexture();
        SetGlyphMaterial(CVUSystemAssetHelper::GetAssetProgramSDFText(), texture, "VuSuperSampleCutoff",
                         2.0f / static_cast<float>(texture ? texture->GetWidth() : atlas->GetWidth()));
    }
    ClearTextDirty();
}
