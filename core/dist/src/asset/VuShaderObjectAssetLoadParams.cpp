/*
 * Carries the shader type and code type for loading a shader object; a clone is built afresh from
 * these two values through the constructor, and the caller owns it.
 */
#include "asset/VuShaderObjectAssetLoadParams.h"

VU_DEFINE_RTTI(CVUShaderObjectAssetLoadParams);

CVUShaderObjectAssetLoadParams::CVUShaderObjectAssetLoadParams(CVUAssetShaderObject::SHADER_TYPE stage,
                                                               CVUAssetShaderObject::CODE_TYPE code)
    : m_eShaderType(stage), m_eCodeType(code)
{
}

CVUShaderObjectAssetLoadParams::~CVUShaderObjectAssetLoadParams()
{
}

CVUShaderObjectAssetLoadParams* CVUShaderObjectAssetLoadParams::Clone() const
{
    return new CVUShaderObjectAssetLoadParams(m_eShaderType, m_eCodeType);
}
