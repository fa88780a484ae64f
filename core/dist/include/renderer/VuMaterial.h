#ifndef VUMATERIAL_H
#define VUMATERIAL_H

#include <map>

#include <glm/mat3x3.hpp>

#include "renderer/VuRenderSystem.h"
#include "renderer/VuUniformBufferObject.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuTypes.h"

class CVUAssetTextureBase;
class CVUAssetShaderProgram;

// Everything a draw needs besides geometry: the shader program, the textures
// by slot (slot n is sampled from texture unit n) with a 3x3 texture-coordinate
// matrix each, the material's own uniform buffer, a blend mode and a colour.
// Held by CVUSharedPtr; drawing thread only.
class CVUMaterial
{
public:
    typedef std::map<VU_UINT32, CVUSharedPtr<CVUAssetTextureBase> > TextureBindings;
    typedef std::map<VU_UINT32, glm::mat3> TextureMatrices;

    CVUMaterial();
    ~CVUMaterial();

    // The slot's texture; empty when the slot has none (an out-of-range slot
    // also logs a warning).
    CVUSharedPtr<CVUAssetTextureBase> GetTexture(VU_UINT32 slot) const;
    // Puts the texture (which may be empty) in the slot with the matrix of the
    // nine column-major floats, or the identity when the pointer is null, and
    // writes the matrix into the uniform buffer as VuTextureMatrix<slot>. An
    // out-of-range slot logs a warning and changes nothing.
    void SetTexture(VU_UINT32 slot, const CVUSharedPtr<CVUAssetTextureBase>& texture, VU_FLOAT* matrix);
    void SetTexture(VU_UINT32 slot, const CVUSharedPtr<CVUAssetTextureBase>& texture, glm::mat3 matrix);
    // The slot's stored matrix, else the identity (for any slot).
    const glm::mat3& GetTextureMatrix(VU_UINT32 slot) const;
    // Removes the slot's uniform value, texture and matrix.
    void ClearTextureSlot(VU_UINT32 slot);

    void SetBlendMode(CVURenderSystem::VU_BLEND_MODE mode) { m_eBlendMode = mode; }
    CVURenderSystem::VU_BLEND_MODE GetBlendMode() const { return m_eBlendMode; }
    // Kept for the material's users; the draw does not upload it.
    void SetColor(const CVUColor& color) { m_color = color; }
    const CVUColor& GetColor() const { return m_color; }
    void SetShaderProgram(const CVUSharedPtr<CVUAssetShaderProgram>& program) { m_pShaderProgram = program; }
    const CVUSharedPtr<CVUAssetShaderProgram>& GetShaderProgram() const { return m_pShaderProgram; }

    const CVUSharedPtr<IVUUniformBufferObject>& GetShaderUniforms() const { return m_pShaderUniforms; }
    // Slots run from 0 to this value minus 1: the device's texture image units.
    VU_UINT32 GetMaxTexUnits() const { return m_uMaxTexUnits; }
    // In ascending slot order.
    const TextureBindings& GetTextureBindings() const { return m_textureBindings; }

    // True once the program and every non-empty texture were found usable on
    // the GPU (status 2 or 3); from then on true for good. An asset that has no
    // GPU object yet (not prepared) is not loaded.
    bool IsLoaded() const;

private:
    CVUMaterial(const CVUMaterial&) = delete;
    CVUMaterial& operator=(const CVUMaterial&) = delete;

    TextureBindings m_textureBindings;
    TextureMatrices m_textureMatrices;
    CVUSharedPtr<IVUUniformBufferObject> m_pShaderUniforms;
    CVUSharedPtr<CVUAssetShaderProgram> m_pShaderProgram;
    VU_UINT32 m_uMaxTexUnits;
    CVURenderSystem::VU_BLEND_MODE m_eBlendMode;
    CVUColor m_color;
    mutable bool m_bLoaded;
};

#endif
