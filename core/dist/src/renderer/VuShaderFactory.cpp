/*
 * Builds shader program assets from source text, precompiled code or files, and creates the GPU
 * program object that suits the current back end. Each asset route ends in CreateAsset, which
 * joins one vertex and one fragment object in a new program asset. Code already in memory is
 * wrapped by NewObject, while the two file routes share CreateFromFiles and differ only in the
 * loader function they pass to it. Only the file routes can return null here, when a stage fails
 * to load.
 */
#include "renderer/VuShaderFactory.h"

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuShaderObjectAssetLoadParams.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuNullShaderProgram.h"

namespace
{
const char* const LOG_TAG = "CVUShaderFactory";

// Wraps code held in memory as a shader object for one stage. It is marked as not coming from disk
// because no file stands behind it, and size counts bytes, not characters.
CVUSharedPtr<CVUAssetShaderObject> NewObject(const VU_UINT8* code, VU_UINT32 size,
                                             CVUAssetShaderObject::CODE_TYPE codeType,
                                             CVUAssetShaderObject::SHADER_TYPE stage)
{
    CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject());
    object->SetFromDisk(false);
    object->SetCode(code, size, codeType);
    object->SetType(stage);
    return object;
}

// Lets CreateFromFiles serve both kinds of lookup with one body. LoadByName and LoadByPath must
// keep exactly this signature for their addresses to be passed.
typedef CVUSharedPtr<CVUAsset> (*LoadFunction)(CVUAssetLoader* loader, const CVUString& where,
                                                CVUAssetLoadParams* params);

CVUSharedPtr<CVUAsset> LoadByName(CVUAssetLoader* loader, const CVUString& name, CVUAssetLoadParams* params)
{
    return loader->Load(CVUAssetShaderObject::GetClassTypeInfo(), name, params);
}

CVUSharedPtr<CVUAsset> LoadByPath(CVUAssetLoader* loader, const CVUString& path, CVUAssetLoadParams* params)
{
    return loader->LoadFromPath(CVUAssetShaderObject::GetClassTypeInfo(), path, params);
}

// Loads both stages through the given function and combines them. The result of the cast is what
// gets tested, so a loaded asset that is not a shader object counts as a failed load too. When
// both stages fail, only the vertex file is logged, because that check returns first.
CVUSharedPtr<CVUAssetShaderProgram> CreateFromFiles(LoadFunction load, const CVUString& vertexWhere,
                                                    const CVUString& fragmentWhere,
                                                    CVUAssetShaderObject::CODE_TYPE codeType)
{
    CVUAssetLoader* loader = CVUFramework::GetInstance()->GetAssetLoader();
    // Each stage needs its own parameters because the shader type differs, while the code type is
    // shared. They are locals passed by address, so they last only until this function returns.
    CVUShaderObjectAssetLoadParams vertexParams(CVUAssetShaderObject::SHADER_TYPE_VERTEX, codeType);
    CVUShaderObjectAssetLoadParams fragmentParams(CVUAssetShaderObject::SHADER_TYPE_FRAGMENT, codeType);
    // Both loads run before either result is examined.
    CVUSharedPtr<CVUAssetShaderObject> vertex =
        load(loader, vertexWhere, &vertexParams).DynamicCast<CVUAssetShaderObject>();
    CVUSharedPtr<CVUAssetShaderObject> fragment =
        load(loader, fragmentWhere, &fragmentParams).DynamicCast<CVUAssetShaderObject>();
    if (!vertex)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Unable to create shader program from because the vertex file [%s] could not be loaded",
               vertexWhere.GetData());
        return CVUSharedPtr<CVUAssetShaderProgram>();
    }
    if (!fragment)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Unable to create shader program from because the fragment file [%s] could not be loaded",
               fragmentWhere.GetData());
        return CVUSharedPtr<CVUAssetShaderProgram>();
    }
    return CVUShaderFactory::CreateAsset(vertex, fragment);
}
}  // namespace

CVUSharedPtr<CVUAssetShaderProgram> CVUShaderFactory::CreateAssetFromSource(const CVUString& vertexSource,
                                                                            const CVUString& fragmentSource)
{
    // The two NewObject calls may run in either order, since C++ leaves the order of argument
    // evaluation open. That does not matter, because the parameter position in CreateAsset and the
    // stage set on each object decide their roles.
    return CreateAsset(NewObject(reinterpret_cast<const VU_UINT8*>(vertexSource.GetData()),
                                 static_cast<VU_UINT32>(vertexSource.GetSizeInBytes()),
                                 CVUAssetShaderObject::CODE_TYPE_SOURCE, CVUAssetShaderObject::SHADER_TYPE_VERTEX),
                       NewObject(reinterpret_cast<const VU_UINT8*>(fragmentSource.GetData()),
                                 static_cast<VU_UINT32>(fragmentSource.GetSizeInBytes()),
                                 CVUAssetShaderObject::CODE_TYPE_SOURCE, CVUAssetShaderObject::SHADER_TYPE_FRAGMENT));
}

CVUSharedPtr<CVUAssetShaderProgram> CVUShaderFactory::CreateAssetFromBinary(VU_UINT8* vertexCode, int vertexSize,
                                                                            VU_UINT8* fragmentCode, int fragmentSize)
{
    // Negative sizes become 0 before the conversion to unsigned. Without this, a size of -1 would
    // turn into 4294967295 bytes; a size of 128 passes through unchanged.
    const VU_UINT32 vertexBytes = vertexSize > 0 ? static_cast<VU_UINT32>(vertexSize) : 0u;
    const VU_UINT32 fragmentBytes = fragmentSize > 0 ? static_cast<VU_UINT32>(fragmentSize) : 0u;
    return CreateAsset(NewObject(vertexCode, vertexBytes, CVUAssetShaderObject::CODE_TYPE_PRECOMPILED,
                                 CVUAssetShaderObject::SHADER_TYPE_VERTEX),
                       NewObject(fragmentCode, fragmentBytes, CVUAssetShaderObject::CODE_TYPE_PRECOMPILED,
                                 CVUAssetShaderObject::SHADER_TYPE_FRAGMENT));
}

CVUSharedPtr<CVUAssetShaderProgram> CVUShaderFactory::CreateAssetFromFile(const CVUString& vertexName,
                                                                          const CVUString& fragmentName,
                                                                          CVUAssetShaderObject::CODE_TYPE codeType)
{
    return CreateFromFiles(&LoadByName, vertexName, fragmentName, codeType);
}

CVUSharedPtr<CVUAssetShaderProgram> CVUShaderFactory::CreateAssetFromPath(const CVUString& vertexPath,
                                                                          const CVUString& fragmentPath,
                                                                          CVUAssetShaderObject::CODE_TYPE codeType)
{
    return CreateFromFiles(&LoadByPath, vertexPath, fragmentPath, codeType);
}

// Attaches the vertex object first and the fragment object second. Neither pointer is tested here:
// CreateFromFiles has already turned away null objects, and the in-memory routes pass newly
// allocated ones, so a new caller should make the same check.
CVUSharedPtr<CVUAssetShaderProgram> CVUShaderFactory::CreateAsset(const CVUSharedPtr<CVUAssetShaderObject>& vertex,
                                                                  const CVUSharedPtr<CVUAssetShaderObject>& fragment)
{
    CVUSharedPtr<CVUAssetShaderProgram> program(new CVUAssetShaderProgram());
    program->AddShaderObject(vertex);
    program->AddShaderObject(fragment);
    return program;
}

CVUSharedPtr<IVUGPUObject> CVUShaderFactory::CreateShaderProgram()
{
    // The switch is read on each call, so a program follows the setting at the time it is created,
    // and objects made earlier keep their kind. The common interface type spares the caller from
    // knowing which one it got.
    if (CVURendererPriv::IsUsingNullRenderer())
        return CVUSharedPtr<IVUGPUObject>(new CVUNullShaderProgram());
    return CVUSharedPtr<IVUGPUObject>(new CVUGLShaderProgram());
}
