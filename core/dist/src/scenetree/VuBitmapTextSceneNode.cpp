/*
 * Renders a text into a bitmap and shows it as a texture on a single quad. PrepareToDraw measures
 * the layout, builds the quad, then renders the picture and passes it to the texture. The quad
 * comes first because that step creates the texture on the first pass with something to draw.
 * Layout measures are in surface pixels and are divided by the world scale to reach node units.
 * Text without a glyph gets no mesh and a size of zero.
 */
#include "scenetree/VuBitmapTextSceneNode.h"

#include <cmath>
#include <cstdlib>

#include <glm/gtc/epsilon.hpp>

#include "graphics/VuTextLayoutLine.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "logging/VuLog.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuTextureFactory.h"
#include "utility/VuAABB.h"
#include "utility/VuMath.h"

VU_DEFINE_RTTI(CVUBitmapTextSceneNode);

namespace
{
const char* const LOG_TAG = "CVUBitmapTextSceneNode";
const float MARGIN = static_cast<float>(CVUBitmapTextSceneNode::TEXT_AA_MARGIN);
// A picture beyond this many pixels (256 MiB) is not made.
const double MAX_PICTURE_PIXELS = 64.0 * 1024.0 * 1024.0;

bool IsNearlyZero(float value)
{
    return std::fabs(value) <= glm::epsilon<float>();
}

bool Differs(const glm::vec3& a, const glm::vec3& b)
{
    return !glm::all(glm::epsilonEqual(a, b, glm::epsilon<float>()));
}

// A layout without a drawn glyph leaves its tight rectangle all zero.
bool HasNoGlyph(const VU_FLOAT_RECT& rect)
{
    return rect.left == 0.0f && rect.top == 0.0f && rect.right == 0.0f && rect.bottom == 0.0f;
}

// The mesh bounds from the translation column of its transform over the extents.
void SetMeshBounds(CVUMesh& mesh, const glm::vec3& extents)
{
    const glm::mat4& transform = mesh.GetTransform();
    const glm::vec3 corner(transform[3][0], transform[3][1], transform[3][2]);
    CVUAABB box;
    box.SetCorners(corner, corner + extents);
    mesh.SetAxisAlignedBoundingBox(box);
}
}  // namespace

CVUBitmapTextSceneNode::CVUBitmapTextSceneNode()
    : m_eMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST),
      m_eMagnificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST)
{
}

CVUBitmapTextSceneNode::~CVUBitmapTextSceneNode()
{
    if (m_pTexture)
    {
        CVUFramework* framework = CVUFramework::PeekInstance();
        // The framework or its asset manager may already be gone; the node then just drops its own
        // reference.
        if (framework != nullptr && framework->GetAssetManager() != nullptr)
        {
            framework->GetAssetManager()->RemoveAsset(m_pTexture);
        }
        m_pTexture.Reset();
    }
}

void CVUBitmapTextSceneNode::SetSize(const glm::vec3& size, bool requestLayout)
{
    // An unchanged size asks for no new layout and leaves the mesh bounds as they are, which
    // CreateTextMesh has to allow for.
    if (!Differs(size, m_Size))
    {
        return;
    }
    if (m_pMesh)
    {
        SetMeshBounds(*m_pMesh, size);
        SetDirtyFlag(DIRTY_MESH);
    }
    m_Size = size;
    if (requestLayout)
    {
        RequestLayout();
    }
    SizeChanged();
}

void CVUBitmapTextSceneNode::PrepareToDraw()
{
    const VU_TEXT_RENDER_INFO info = CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout>& layout = GetTextLayout(info);
    VU_FLOAT_RECT rect;
    glm::vec2 lineBox;
    float baselineOffset = 0.0f;
    VU_FLOAT_RECT_REL glyphBox;
    CalculateTextLayoutInfo(layout.Get(), info, &rect, &lineBox, &baselineOffset, &glyphBox);
    // Rounding happens before both later steps, so the quad's corners and the bitmap's size come
    // from the same whole-pixel rectangle.
    lineBox = glm::vec2(static_cast<float>(VU_ROUND(lineBox.x)), static_cast<float>(VU_ROUND(lineBox.y)));
    rect.left = static_cast<float>(VU_ROUND(rect.left));
    rect.top = static_cast<float>(VU_ROUND(rect.top));
    rect.right = static_cast<float>(VU_ROUND(rect.right));
    rect.bottom = static_cast<float>(VU_ROUND(rect.bottom));
    CreateTextMesh(glyphBox, rect, lineBox, baselineOffset);
    // Must follow CreateTextMesh, which creates m_pTexture. If there is still no texture,
    // SetTextBuffer deletes the picture.
    SetTextBuffer(GenerateTextBuffer(layout.Get(), info, rect), m_pTexture);
    SetDirtyFlag(DIRTY_MESH);
}

void CVUBitmapTextSceneNode::CalculateTextLayoutInfo(const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info,
                                                     VU_FLOAT_RECT* rect, glm::vec2* lineBox, float* baselineOffset,
                                                     VU_FLOAT_RECT_REL* glyphBox) const
{
    *glyphBox = CalculateGlyphBox(layout, m_TextRect);
    *rect = VU_FLOAT_RECT{0.0f, 0.0f, 0.0f, 0.0f};
    *lineBox = glm::vec2(0.0f);
    *baselineOffset = 0.0f;
    // Leaving here keeps the zeros set above, and CreateTextMesh reads a zero rectangle as nothing
    // to draw.
    if (layout == nullptr || info.text.IsEmpty())
    {
        return;
    }
    *baselineOffset = (IsPointType() ? layout->GetFirstBaselineVerticalOffset() : 0.0f) - glyphBox->y;
    // Text that is not multiline is measured by its first line alone, even if the layout holds
    // more.
    const VU_UINT32 lineCount = m_TextDef.multiline ? layout->GetLineCount() : 1u;
    for (VU_UINT32 l = 0; l < lineCount; ++l)
    {
        const CVUTextLayoutLine* line = layout->GetTextLine(l);
        if (line != nullptr)
        {
            // The box is as wide as the widest line and as high as all lines together: lines of 80
            // by 20 and 120 by 20 give 120 by 40.
            lineBox->x = std::max(lineBox->x, line->GetWidth());
            lineBox->y += line->GetHeight();
        }
    }
    // Lines without a glyph, or of blanks alone (glyphs without pixels), leave
    // the rectangle all zero: it never keeps the start values of the search.
    VU_FLOAT_RECT bounds;
    if (GetGlyphBounds(*layout, lineCount, &bounds) && bounds.right > bounds.left && bounds.bottom > bounds.top)
    {
        *rect = bounds;
    }
}

void CVUBitmapTextSceneNode::CreateTextMesh(const VU_FLOAT_RECT_REL& glyphBox, const VU_FLOAT_RECT& rect,
                                            const glm::vec2& lineBox, float baselineOffset)
{
    const glm::vec3& surfaceScale = GetWorldSurfaceScale();
    const glm::vec2 ss(std::fabs(surfaceScale.x), std::fabs(surfaceScale.y));
    // The line box and the scale are divisors below, so values near zero must leave here along
    // with text that has no glyph.
    if (IsNearlyZero(glyphBox.width) || HasNoGlyph(rect) || IsNearlyZero(lineBox.x) || IsNearlyZero(lineBox.y) ||
        IsNearlyZero(ss.x) || IsNearlyZero(ss.y))
    {
        SetMesh(CVUSharedPtr<CVUMesh>());
        SetSize(glm::vec3(0.0f), true);
        return;
    }
    // A missing material marks the first pass with something to draw; texture and material are
    // made together and reused by later passes.
    if (!GetMaterial(0))
    {
        // The empty name makes the factory return a blank texture, which SetTextBuffer fills
        // later. Filters chosen before this moment are applied just below.
        m_pTexture = CVUTextureFactory::CreateAsset(CVUString()).DynamicCast<CVUAssetTexture>();
        CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
        if (!m_pTexture || manager == nullptr || !manager->AddAsset(m_pTexture))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
                   "Assertion failed: Could not add the empty texture to the asset manager");
            abort();
        }
        m_pTexture->SetMinificationFilter(m_eMinificationFilter, m_eMagnificationFilter);
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
        SetMaterial(material, 0);
    }
    // The margin goes on both sides, so glyph edges have room for smoothing. GenerateTextBuffer
    // works out the same size for the bitmap, and the two sums must stay alike.
    const glm::vec2 picture(rect.right - rect.left + 2.0f * MARGIN, rect.bottom - rect.top + 2.0f * MARGIN);
    float ox = MARGIN - rect.left;
    const float oy = MARGIN - rect.top;
    float posX = 0.0f;
    const float posY = -baselineOffset / ss.y;
    const VU_RECT_REL& textRect = m_TextRect;
    const float left = IsPointType() ? static_cast<float>(textRect.x) : 0.0f;
    const float width = static_cast<float>(textRect.width);
    // Moves the line box to the right edge, or by half as much for the centre. With left 0, width
    // 200, a line box of 100 pixels and scale 2, posX becomes 200 - 50 = 150. ox grows by the same
    // distance in pixels, 200 * 2 - 100 = 300, so the two shifts cancel and the picture stays
    // where the layout put its glyphs.
    if (GetXJustify() == X_JUSTIFY_RIGHT)
    {
        ox += width * ss.x - lineBox.x;
        posX = left + width - lineBox.x / ss.x;
    }
    else if (GetXJustify() == X_JUSTIFY_CENTER)
    {
        ox += (width * ss.x - lineBox.x) * 0.5f;
        posX = left + (width - lineBox.x / ss.x) * 0.5f;
    }
    // The picture's corners as shares of the line box; the transform below multiplies by the line
    // box again, so only the scale remains. Say the margin is 2, rect.left 12, the picture 50 wide
    // and the line box 100: ox is -10 and the corners are 0.1 and 0.6. At scale 2 the factor is
    // 50, which gives 5 to 30, or 25 units for 50 pixels.
    const glm::vec2 c0(-ox / lineBox.x, -oy / lineBox.y);
    const glm::vec2 c1 = c0 + glm::vec2(picture.x / lineBox.x, picture.y / lineBox.y);
    CVUSharedPtr<CVUMesh> mesh = CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(0.0f, 0.0f, c0, c1, true);
    SetMesh(mesh);
    glm::mat4 transform = mesh->GetTransform();
    transform[3][0] = posX;
    transform[3][1] = posY;
    transform[0][0] = lineBox.x / ss.x;
    transform[1][1] = lineBox.y / ss.y;
    transform[2][2] = 1.0f;
    mesh->SetTransform(transform);
    SetSize(glm::vec3(glyphBox.width, glyphBox.height, 1.0f), true);
    glm::vec3 extents = m_Size;
    // The bounds are set again here because SetSize returns early on an unchanged size, before it
    // reaches the new mesh. A maximum text width other than zero takes the place of the glyph
    // width.
    if (!IsNearlyZero(m_fMaxTextWidth))
    {
        extents.x = m_fMaxTextWidth;
    }
    SetMeshBounds(*mesh, extents);
    // The cast gives the null a type, so that the overload taking a float pointer is chosen.
    GetMaterial(0)->SetTexture(0, m_pTexture, static_cast<VU_FLOAT*>(nullptr));
}

// The caller owns the returned bitmap. Without a layout it is a single transparent pixel; a
// picture that is too large or cannot be created gives null.
CVUBitmap* CVUBitmapTextSceneNode::GenerateTextBuffer(const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info,
                                                      const VU_FLOAT_RECT& rect) const
{
    int width = 1;
    int height = 1;
    if (layout != nullptr)
    {
        width = VU_ROUND(rect.right - rect.left + 2.0f * MARGIN);
        height = VU_ROUND(rect.bottom - rect.top + 2.0f * MARGIN);
        // Multiplied as doubles because the product can pass the range of int: 65536 by 65536 is
        // already 2 to the power of 32.
        if (static_cast<double>(width) * static_cast<double>(height) > MAX_PICTURE_PIXELS)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "A text picture of %d x %d pixels is too large to be made", width,
                   height);
            return nullptr;
        }
    }
    CVUBitmap* bitmap = new CVUBitmap();
    if (!bitmap->Create(width, height))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not create a text picture of %d x %d pixels", width, height);
        delete bitmap;
        return nullptr;
    }
    // Glyphs cover only part of the picture, so the rest needs a defined value; without a text
    // engine it all stays transparent.
    bitmap->Fill(CVUColor::Transparent);
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    if (layout != nullptr && engine != nullptr)
    {
        engine->RenderText(layout, bitmap, info, glm::vec2(MARGIN, MARGIN), &rect);
    }
    return bitmap;
}

// Passes the bitmap to the texture, or deletes it when there is none to take it. Null, the failure
// result of GenerateTextBuffer, leaves the texture with the picture it had.
void CVUBitmapTextSceneNode::SetTextBuffer(CVUBitmap* bitmap, const CVUSharedPtr<CVUAssetTexture>& texture)
{
    if (bitmap == nullptr)
    {
        return;
    }
    if (texture)
    {
        texture->SetBitmap(bitmap);
    }
    else
    {
        delete bitmap;
    }
}

void CVUBitmapTextSceneNode::SetTextureFilteringMode(CVUAssetTextureBase::VU_MIN_MAG_FILTER minification,
                                                     CVUAssetTextureBase::VU_MIN_MAG_FILTER magnification)
{
    // Kept in members too, since the texture may not exist until CreateTextMesh makes it and
    // applies them.
    m_eMinificationFilter = minification;
    m_eMagnificationFilter = magnification;
    if (m_pTexture)
    {
        m_pTexture->SetMinificationFilter(minification, magnification);
    }
}
