#ifndef VUBITMAPTEXTSCENENODE_H
#define VUBITMAPTEXTSCENENODE_H

#include <glm/vec2.hpp>

#include "asset/VuAssetTextureBase.h"
#include "scenetree/VuTextSceneNode.h"
#include "smartptr/VuSharedPtr.h"

class CVUAssetTexture;
class CVUBitmap;

// A text node drawn as one picture: whenever the text is redrawn, the text
// engine renders the laid-out text into a new 32-bit bitmap with a
// transparent margin of 2 pixels around the glyphs, the bitmap becomes the
// pixels of the node's own texture, and one quad shows it pixel for pixel
// with "PROGRAM_3D_RGB".
class CVUBitmapTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUBitmapTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    // Transparent pixels on each side of the text's tight rectangle.
    static constexpr int TEXT_AA_MARGIN = 2;

    CVUBitmapTextSceneNode();
    // Unregisters the texture from the asset manager.
    virtual ~CVUBitmapTextSceneNode();

    // Keeps the quad's transform: only the mesh bounds follow the size.
    virtual void SetSize(const glm::vec3& size, bool requestLayout) override;
    virtual void PrepareToDraw() override;

    // The glyph box, the tight rectangle of the drawn glyphs (layout units;
    // all zero without a glyph), the line box (widest line, summed line
    // heights) and the baseline offset of the layout.
    void CalculateTextLayoutInfo(const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info, VU_FLOAT_RECT* rect,
                                 glm::vec2* lineBox, float* baselineOffset, VU_FLOAT_RECT_REL* glyphBox) const;
    // The texture and material on first use, the quad of the picture, the
    // node size and the bounds; no mesh and size 0 for an empty text.
    void CreateTextMesh(const VU_FLOAT_RECT_REL& glyphBox, const VU_FLOAT_RECT& rect, const glm::vec2& lineBox,
                        float baselineOffset);
    // A new picture of the text (the caller owns it): the rectangle plus the
    // margin, transparent, with the rectangle's top-left glyph pixel at
    // (2, 2); 1 x 1 without a layout. Null when no bitmap can be made.
    CVUBitmap* GenerateTextBuffer(const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info,
                                  const VU_FLOAT_RECT& rect) const;
    // The texture takes the bitmap over as its pixels; without a texture the
    // bitmap is deleted.
    static void SetTextBuffer(CVUBitmap* bitmap, const CVUSharedPtr<CVUAssetTexture>& texture);
    // Stored for the texture to come, or applied to the existing one at once.
    void SetTextureFilteringMode(CVUAssetTextureBase::VU_MIN_MAG_FILTER minification,
                                 CVUAssetTextureBase::VU_MIN_MAG_FILTER magnification);

    const CVUSharedPtr<CVUAssetTexture>& GetTexture() const { return m_pTexture; }

private:
    CVUSharedPtr<CVUAssetTexture> m_pTexture;
    CVUAssetTextureBase::VU_MIN_MAG_FILTER m_eMinificationFilter;
    CVUAssetTextureBase::VU_MIN_MAG_FILTER m_eMagnificationFilter;
};

#endif
