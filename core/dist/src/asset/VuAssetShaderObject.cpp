/*
 * Holds a shader's code as a byte buffer tagged with a code type. SetCode copies the caller's
 * bytes in and reports their count as the approximate size, GetCode hands out a pointer into that
 * same buffer, and OnUnload frees it.
 */
#include "asset/VuAssetShaderObject.h"

#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAssetShaderObject);

namespace
{
const char* const LOG_TAG = "CVUAssetShaderObject";
}

CVUAssetShaderObject::CVUAssetShaderObject()
    : m_bFromDisk(false), m_code(), m_eCodeType(CODE_TYPE_SOURCE), m_eShaderType(SHADER_TYPE_VERTEX)
{
}

CVUAssetShaderObject::CVUAssetShaderObject(const CVUString& path, PATH_TYPE type)
    : m_bFromDisk(false), m_code(), m_eCodeType(CODE_TYPE_SOURCE), m_eShaderType(SHADER_TYPE_VERTEX)
{
    SetPath(path, type);
}

CVUAssetShaderObject::~CVUAssetShaderObject()
{
}

void CVUAssetShaderObject::OnUnload()
{
    // Swapping with an empty vector releases the memory, whereas clear() would keep the capacity.
    std::vector<VU_UINT8>().swap(m_code);
}

// The pointer aliases m_code, so it goes stale once SetCode or OnUnload replaces the contents.
// Either argument may be null, and empty code yields a null pointer.
void CVUAssetShaderObject::GetCode(VU_UINT8** code, VU_UINT32* size) const
{
    if (size != nullptr)
    {
        *size = static_cast<VU_UINT32>(m_code.size());
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Reading code without getting its size is a dangerous operation! This buffer will likely not be a "
               "null-terminated string.");
    }
    if (code != nullptr)
    {
        *code = m_code.empty() ? nullptr : const_cast<VU_UINT8*>(m_code.data());
    }
}

void CVUAssetShaderObject::SetCode(const VU_UINT8* code, VU_UINT32 size, CODE_TYPE codeType)
{
    m_eCodeType = codeType;
    if (size != 0 && code != nullptr)
    {
        m_code.assign(code, code + size);
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Setting code of size zero merely clears the existing memory, is this what you wanted?");
        std::vector<VU_UINT8>().swap(m_code);
        // A null code may arrive with a nonzero size, so the size reported below must be reset.
        size = 0;
    }
    SetApproximateSize(size);
}
