#ifndef VUMATERIAL_H
#define VUMATERIAL_H

#include <map>

#include <glm/mat4x4.hpp>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"

class CVUAssetTextureBase;
class CVUAssetShaderProgram;

// What a mesh is drawn with: shader program, textures, colour and blend mode.
// So far its program, its textures by slot (each with a texture matrix) and
// its colour; the blend mode and the uniforms come with the drawing.
class CVUMaterial
{
public:
    CVUMaterial();
    virtual ~CVUMaterial();

    // A null matrix means the identity (16 floats, column-major otherwise).
    void SetTexture(unsigned int slot, const CVUSharedPtr<CVUAssetTextureBase>& texture, float* matrix);
    // The texture in a slot; empty when the slot holds none.
    CVUSharedPtr<CVUAssetTextureBase> GetTexture(unsigned int slot) const;
    glm::mat4 GetTextureMatrix(unsigned int slot) const;
    void SetShaderProgram(const CVUSharedPtr<CVUAssetShaderProgram>& program) { m_pShaderProgram = program; }
    const CVUSharedPtr<CVUAssetShaderProgram>& GetShaderProgram() const { return m_pShaderProgram; }
    void SetColor(const CVUColor& color) { m_color = color; }
    const CVUColor& GetColor() const { return m_color; }

private:
    CVUMaterial(const CVUMaterial&) = delete;
    CVUMaterial& operator=(const CVUMaterial&) = delete;

    struct TextureSlot
    {
        CVUSharedPtr<CVUAssetTextureBase> texture;
        glm::mat4 matrix;
    };

    CVUSharedPtr<CVUAssetShaderProgram> m_pShaderProgram;
    std::map<unsigned int, TextureSlot> m_textures;
    CVUColor m_color;
};

#endif
