/*
 * Collects the shader objects and attribute locations from which a GPU shader program is built.
 * Each change to either list refreshes the memory estimate and then requests a hardware load.
 * CreateGPUObject asks the shader factory for the program, and requires at least two shader
 * objects by then.
 */
#include "asset/VuAssetShaderProgram.h"

#include <algorithm>
#include <cstdlib>

#include "logging/VuLog.h"
#include "renderer/VuShaderFactory.h"

VU_DEFINE_RTTI(CVUAssetShaderProgram);

namespace
{
const char* const LOG_TAG = "CVUAssetShaderProgram";
}

CVUAssetShaderProgram::CVUAssetShaderProgram()
{
    // Two slots cover a vertex and a fragment shader without reallocation. The estimate counts
    // capacity, so this comes before UpdateApproximateSize.
    m_shaderObjects.reserve(2);
    UpdateApproximateSize();
}

CVUAssetShaderProgram::CVUAssetShaderProgram(const CVUString& path, PATH_TYPE type)
{
    m_shaderObjects.reserve(2);
    SetPath(path, type);
    UpdateApproximateSize();
}

CVUAssetShaderProgram::~CVUAssetShaderProgram() {}

bool CVUAssetShaderProgram::Load()
{
    return true;
}

void CVUAssetShaderProgram::AddShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object)
{
    m_shaderObjects.push_back(object);
    UpdateApproximateSize();
    RequestHardwareLoad();
}

void CVUAssetShaderProgram::RemoveShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object)
{
    // Drops every entry equal to the given object, so one added twice disappears entirely. An
    // unknown object leaves the list as it is, but a hardware load is still requested.
    m_shaderObjects.erase(std::remove(m_shaderObjects.begin(), m_shaderObjects.end(), object),
                          m_shaderObjects.end());
    UpdateApproximateSize();
    RequestHardwareLoad();
}

const std::vector<CVUSharedPtr<CVUAssetShaderObject> >& CVUAssetShaderProgram::GetShaderObjects()
{
    if (!IsLoaded())
    {
        Load();
    }
    return m_shaderObjects;
}

void CVUAssetShaderProgram::SetAttributeLocation(CVUString name, VU_UINT32 location)
{
    // Entries are appended without a check for duplicates, so setting a name twice keeps both
    // pairs. The location comes first in the pair and the name second.
    m_attributeLocations.push_back(AttributeLocation(location, name));
    UpdateApproximateSize();
    RequestHardwareLoad();
}

void CVUAssetShaderProgram::UnsetAttributeLocation(CVUString name)
{
    // Matches on the name alone, which removes all locations recorded for it.
    m_attributeLocations.erase(std::remove_if(m_attributeLocations.begin(), m_attributeLocations.end(),
                                              [&name](const AttributeLocation& entry) { return entry.second == name; }),
                               m_attributeLocations.end());
    UpdateApproximateSize();
    RequestHardwareLoad();
}

const std::vector<CVUAssetShaderProgram::AttributeLocation>& CVUAssetShaderProgram::GetAttributeLocations()
{
    if (!IsLoaded())
    {
        Load();
    }
    return m_attributeLocations;
}

void CVUAssetShaderProgram::UpdateApproximateSize()
{
    // Counts reserved slots rather than used ones, so removing entries does not lower the result.
    // With capacity for two objects and no attributes it gives 224 + 32 * 2 + 0 = 288.
    SetApproximateSize(static_cast<VU_UINT32>(224 + 32 * m_shaderObjects.capacity() +
                                              32 * m_attributeLocations.capacity()));
}

CVUSharedPtr<IVUGPUObject> CVUAssetShaderProgram::CreateGPUObject() const
{
    // Only the number of objects is checked here, not their shader types. Too few ends the
    // process.
    if (m_shaderObjects.size() < 2)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: A shader program must have a fragment and a vertex shader object");
        abort();
    }
    return CVUShaderFactory::CreateShaderProgram();
}
