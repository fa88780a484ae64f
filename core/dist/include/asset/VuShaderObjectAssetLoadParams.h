#ifndef VUSHADEROBJECTASSETLOADPARAMS_H
#define VUSHADEROBJECTASSETLOADPARAMS_H

#include "asset/VuAssetLoadParams.h"
#include "asset/VuAssetShaderObject.h"

// Options of the shader-object decoder: the stage and the kind of code.
class CVUShaderObjectAssetLoadParams : public CVUAssetLoadParams
{
    VU_DECLARE_RTTI(CVUShaderObjectAssetLoadParams, CVUAssetLoadParams, VU_RTTI_NON_INSTANTIABLE)

public:
    CVUShaderObjectAssetLoadParams(CVUAssetShaderObject::SHADER_TYPE stage, CVUAssetShaderObject::CODE_TYPE code);
    virtual ~CVUShaderObjectAssetLoadParams();

    // A new object with the same stage and code kind, owned by the caller.
    virtual CVUShaderObjectAssetLoadParams* Clone() const;

    CVUAssetShaderObject::SHADER_TYPE GetShaderType() const
    {
        return m_eShaderType;
    }
    CVUAssetShaderObject::CODE_TYPE GetCodeType() const
    {
        return m_eCodeType;
    }

private:
    CVUAssetShaderObject::SHADER_TYPE m_eShaderType;
    CVUAssetShaderObject::CODE_TYPE m_eCodeType;
};

#endif
