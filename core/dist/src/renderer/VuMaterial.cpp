/*
 * Keeps the textures, texture matrices and shader uniforms that a draw needs, indexed by texture
 * slot. SetTexture and ClearTextureSlot change the maps and the uniform buffer together, so that
 * the two agree on each slot's matrix. The slot limit comes from the device when a render system
 * exists. IsLoaded looks at the GPU objects of the program and textures until all are ready.
 */
#include "renderer/VuMaterial.h"

#include <cstdio>

#include <glm/gtc/type_ptr.hpp>

#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "logging/VuLog.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuMaterialFactory.h"
#include "renderer/VuUniformBufferId.h"

namespace
{
const char* const OUT_OF_RANGE = "Selected slot is out of range.";
// The texture image units that OpenGL ES 2 guarantees.
const VU_UINT32 MINIMUM_TEXTURE_UNITS = 8;

// Static, so GetTextureMatrix can return a reference to it for slots without a matrix.
const glm::mat3& IdentityMatrix()
{
    static const glm::mat3 identity(1.0f);
    return identity;
}

// The per-unit id interned by the render system, else the name's id.
CVUUniformBufferId TextureMatrixID(VU_UINT32 slot)
{
    if (slot < CVUUniformBufferId::s_VuTextureMatrixID.size())
    {
        return CVUUniformBufferId::s_VuTextureMatrixID[slot];
    }
    // Slot 12 gives "VuTextureMatrix12"; the longest 32-bit number needs 26 characters with the
    // terminator.
    char name[32];
    std::snprintf(name, sizeof(name), "VuTextureMatrix%u", static_cast<unsigned int>(slot));
    return CVUUniformBufferId::Generate(name);
}

// Whether the asset's GPU object holds drawable content; an asset that was
// never prepared has none.
bool IsUsableOnGPU(const CVUAssetHardware& asset)
{
    const CVUSharedPtr<IVUGPUObject> object = asset.GetGPUObject();
    return object && object->GetStatus() != VU_GPU_OBJECT_STATUS_NO_HANDLE &&
           object->GetStatus() != VU_GPU_OBJECT_STATUS_HANDLE;
}
}  // namespace

CVUMaterial::CVUMaterial()
    : m_textureBindings(),
      m_textureMatrices(),
      m_pShaderUniforms(),
      m_pShaderProgram(),
      m_uMaxTexUnits(0),
      m_eBlendMode(CVURenderSystem::VU_BLEND_PREMULTIPLIED),
      m_color(CVUColor::Transparent),
      m_bLoaded(false)
{
    // Without a render system (nothing draws) no uniform buffer is made and
    // the slots are those every OpenGL ES 2 device offers.
    m_uMaxTexUnits = MINIMUM_TEXTURE_UNITS;
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    if (renderSystem != nullptr)
    {
        if (renderSystem->GetMaterialFactory() != nullptr)
        {
            m_pShaderUniforms = renderSystem->GetMaterialFactory()->CreateUniformBuffer();
        }
        if (renderSystem->GetCapabilities() != nullptr)
        {
            const VU_INT32 units = renderSystem->GetCapabilities()->GetDeviceCapabilities()->m_nMaxTextureImageUnits;
            // A count that is zero or negative becomes 0, and every slot is then out of range.
            m_uMaxTexUnits = units > 0 ? static_cast<VU_UINT32>(units) : 0u;
        }
    }
}

CVUMaterial::~CVUMaterial()
{
    m_textureBindings.clear();
}

CVUSharedPtr<CVUAssetTextureBase> CVUMaterial::GetTexture(VU_UINT32 slot) const
{
    if (slot >= m_uMaxTexUnits)
    {
        VU_LOG("CVUMaterial::GetTexture", VU_LOG_SEVERITY_WARNING, OUT_OF_RANGE);
        return CVUSharedPtr<CVUAssetTextureBase>();
    }
    TextureBindings::const_iterator found = m_textureBindings.find(slot);
    return found != m_textureBindings.end() ? found->second : CVUSharedPtr<CVUAssetTextureBase>();
}

// Binds the texture and replaces the slot's matrix. A null matrix drops the stored one and uploads
// the identity, so a matrix set earlier does not linger. A null texture still leaves an entry,
// which IsLoaded skips.
void CVUMaterial::SetTexture(VU_UINT32 slot, const CVUSharedPtr<CVUAssetTextureBase>& texture, VU_FLOAT* matrix)
{
    if (slot >= m_uMaxTexUnits)
    {
        VU_LOG("CVUMaterial::SetTexture", VU_LOG_SEVERITY_WARNING, OUT_OF_RANGE);
        return;
    }
    if (matrix != nullptr)
    {
        m_textureMatrices[slot] = glm::make_mat3(matrix);
    }
    else
    {
        m_textureMatrices.erase(slot);
    }
    m_textureBindings[slot] = texture;
    if (m_pShaderUniforms)
    {
        // The buffer copies the values; the identity is never written through.
        glm::mat3 values = matrix != nullptr ? glm::make_mat3(matrix) : IdentityMatrix();
        m_pShaderUniforms->Set(TextureMatrixID(slot), IVUUniformBufferObject::VU_UNIFORM_MAT3, 1,
                               reinterpret_cast<char*>(glm::value_ptr(values)));
    }
}

void CVUMaterial::SetTexture(VU_UINT32 slot, const CVUSharedPtr<CVUAssetTextureBase>& texture, glm::mat3 matrix)
{
    // The pointer refers to this call's own copy, which is enough because the overload copies the
    // nine floats.
    SetTexture(slot, texture, glm::value_ptr(matrix));
}

// Unlike GetTexture, this has no range check: an unknown slot simply yields the identity.
const glm::mat3& CVUMaterial::GetTextureMatrix(VU_UINT32 slot) const
{
    TextureMatrices::const_iterator found = m_textureMatrices.find(slot);
    return found != m_textureMatrices.end() ? found->second : IdentityMatrix();
}

void CVUMaterial::ClearTextureSlot(VU_UINT32 slot)
{
    if (slot >= m_uMaxTexUnits)
    {
        VU_LOG("CVUMaterial::ClearTextureSlot", VU_LOG_SEVERITY_WARNING, OUT_OF_RANGE);
        return;
    }
    if (m_pShaderUniforms)
    {
        // Removes the uniform altogether, where SetTexture with a null matrix would write the
        // identity.
        m_pShaderUniforms->Remove(TextureMatrixID(slot));
    }
    m_textureBindings.erase(slot);
    m_textureMatrices.erase(slot);
}

// A missing program or a null texture does not hold the result back; only an object that is
// present and not ready does.
bool CVUMaterial::IsLoaded() const
{
    if (m_bLoaded)
    {
        return true;
    }
    if (m_pShaderProgram && !IsUsableOnGPU(*m_pShaderProgram))
    {
        return false;
    }
    for (TextureBindings::const_iterator it = m_textureBindings.begin(); it != m_textureBindings.end(); ++it)
    {
        if (it->second && !IsUsableOnGPU(*it->second))
        {
            return false;
        }
    }
    // Remembered, so that later calls skip the scan.
    m_bLoaded = true;
    return true;
}
