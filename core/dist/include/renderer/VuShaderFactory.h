#ifndef VUSHADERFACTORY_H
#define VUSHADERFACTORY_H

#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "renderer/VuGPUObject.h"
#include "smartptr/VuSharedPtr.h"

// Builds shader-program assets (vertex object first) and the program GPU
// object of the active back end. Registers nothing.
class CVUShaderFactory
{
public:
    CVUShaderFactory() {}
    CVUShaderFactory(const CVUShaderFactory&) {}

    static CVUSharedPtr<CVUAssetShaderProgram> CreateAssetFromSource(const CVUString& vertexSource,
                                                                     const CVUString& fragmentSource);
    static CVUSharedPtr<CVUAssetShaderProgram> CreateAssetFromBinary(VU_UINT8* vertexCode, int vertexSize,
                                                                     VU_UINT8* fragmentCode, int fragmentSize);
    // By asset name; null (with an error) when an object does not load.
    static CVUSharedPtr<CVUAssetShaderProgram> CreateAssetFromFile(const CVUString& vertexName,
                                                                   const CVUString& fragmentName,
                                                                   CVUAssetShaderObject::CODE_TYPE codeType);
    static CVUSharedPtr<CVUAssetShaderProgram> CreateAssetFromPath(const CVUString& vertexPath,
                                                                   const CVUString& fragmentPath,
                                                                   CVUAssetShaderObject::CODE_TYPE codeType);
    static CVUSharedPtr<CVUAssetShaderProgram> CreateAsset(const CVUSharedPtr<CVUAssetShaderObject>& vertex,
                                                           const CVUSharedPtr<CVUAssetShaderObject>& fragment);

    // The null program under the null back end.
    static CVUSharedPtr<IVUGPUObject> CreateShaderProgram();
};

#endif
