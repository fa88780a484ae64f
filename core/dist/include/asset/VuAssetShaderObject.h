#ifndef VUASSETSHADEROBJECT_H
#define VUASSETSHADEROBJECT_H

#include <vector>

#include "asset/VuAsset.h"

// The code of one shader stage, as source text or precompiled bytes.
class CVUAssetShaderObject : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetShaderObject, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    enum SHADER_TYPE
    {
        SHADER_TYPE_VERTEX = 0,
        SHADER_TYPE_FRAGMENT = 1
    };

    enum CODE_TYPE
    {
        CODE_TYPE_PRECOMPILED = 0,
        CODE_TYPE_SOURCE = 1
    };

    CVUAssetShaderObject();
    CVUAssetShaderObject(const CVUString& path, PATH_TYPE type);
    virtual ~CVUAssetShaderObject();

    virtual void OnUnload() override;

    SHADER_TYPE GetType() const
    {
        return m_eShaderType;
    }
    void SetType(SHADER_TYPE type)
    {
        m_eShaderType = type;
    }
    CODE_TYPE GetCodeType() const
    {
        return m_eCodeType;
    }
    bool IsFromDisk() const
    {
        return m_bFromDisk;
    }
    void SetFromDisk(bool fromDisk)
    {
        m_bFromDisk = fromDisk;
    }

    // Hands out the code without copying (not terminated by a zero byte).
    void GetCode(VU_UINT8** code, VU_UINT32* size) const;
    // Stores a copy of the code.
    void SetCode(const VU_UINT8* code, VU_UINT32 size, CODE_TYPE codeType);

private:
    bool m_bFromDisk;
    std::vector<VU_UINT8> m_code;
    CODE_TYPE m_eCodeType;
    SHADER_TYPE m_eShaderType;
};

#endif
