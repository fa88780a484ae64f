/*
 * Keeps a texture and a matrix for each slot number. Reading an unset slot gives an empty pointer
 * or the identity and adds no entry.
 */
#include "renderer/VuMaterial.h"

#include <glm/gtc/type_ptr.hpp>

#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"

CVUMaterial::CVUMaterial() {}

CVUMaterial::~CVUMaterial() {}

void CVUMaterial::SetTexture(unsigned int slot, const CVUSharedPtr<CVUAssetTextureBase>& texture, float* matrix)
{
    // The slot is created on first use; later calls replace texture and matrix together.
    TextureSlot& entry = m_textures[slot];
    entry.texture = texture;
    // make_mat4 copies sixteen floats, so the caller's array is not kept.
    entry.matrix = matrix != nullptr ? glm::make_mat4(matrix) : glm::mat4(1.0f);
}

CVUSharedPtr<CVUAssetTextureBase> CVUMaterial::GetTexture(unsigned int slot) const
{
    std::map<unsigned int, TextureSlot>::const_iterator it = m_textures.find(slot);
    return it != m_textures.end() ? it->second.texture : CVUSharedPtr<CVUAssetTextureBase>();
}

glm::mat4 CVUMaterial::GetTextureMatrix(unsigned int slot) const
{
    std::map<unsigned int, TextureSlot>::const_iterator it = m_textures.find(slot);
    return it != m_textures.end() ? it->second.matrix : glm::mat4(1.0f);
}
