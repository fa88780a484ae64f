#ifndef VUASSETSHADERPROGRAM_H
#define VUASSETSHADERPROGRAM_H

#include <utility>
#include <vector>

#include "asset/VuAssetHardware.h"
#include "asset/VuAssetShaderObject.h"

// Shader objects and the vertex attribute locations to bind before linking.
// Its GPU object compiles and links them on the drawing thread; every change
// requests a rebuild. Shader objects are added before registration.
class CVUAssetShaderProgram : public CVUAssetHardware
{
    VU_DECLARE_RTTI(CVUAssetShaderProgram, CVUAssetHardware, VU_RTTI_INSTANTIABLE)

public:
    typedef std::pair<VU_UINT32, CVUString> AttributeLocation;

    CVUAssetShaderProgram();
    CVUAssetShaderProgram(const CVUString& path, PATH_TYPE type);
    virtual ~CVUAssetShaderProgram();

    // A program is never decoded from a file: true, nothing done.
    bool Load();

    void AddShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object);
    // Removes every entry of that object.
    void RemoveShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object);
    const std::vector<CVUSharedPtr<CVUAssetShaderObject> >& GetShaderObjects();

    // Appends the pair; an entry of the same name is kept.
    void SetAttributeLocation(CVUString name, VU_UINT32 location);
    void UnsetAttributeLocation(CVUString name);
    const std::vector<AttributeLocation>& GetAttributeLocations();

    void UpdateApproximateSize();

protected:
    virtual CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override;

private:
    std::vector<CVUSharedPtr<CVUAssetShaderObject> > m_shaderObjects;
    std::vector<AttributeLocation> m_attributeLocations;
};

#endif
