#ifndef VUASSETMANAGER_H
#define VUASSETMANAGER_H

#include <map>
#include <vector>

#include "asset/VuAssetShaderObject.h"
#include "smartptr/VuSharedPtr.h"
#include "smartptr/VuWeakPtr.h"
#include "thread/VuMutex.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAsset;
class CVUAssetCacheStrategy;
class CVUAssetShaderProgram;
struct CVUEmbeddedShader;
class CVURuntimeTypeInfo;

// The process-wide registry of live assets. It observes registered assets
// through weak references (a registration never keeps an asset alive), finds
// them by id, name and path, and pins only the engine's built-in assets.
// Every operation but IsSystemAsset holds one recursive lock.
class CVUAssetManager
{
public:
    // Names of the built-in assets (constant-initialised, so that code running in
    // other files' static initialisers can use them).
    static constexpr const char VU_NORMALIZED_QUAD_VBO[] = "NORMALIZED_QUAD_VBO";
    static constexpr const char VU_NORMALIZED_QUAD_YFLIP_VBO[] = "NORMALIZED_QUAD_YFLIP_VBO";
    static constexpr const char VU_TEXT_ATLAS_IBO[] = "TEXT_ATLAS_IBO";
    static constexpr const char VU_VSHADER_3D[] = "VSHADER_3D";
    static constexpr const char VU_FSHADER_3D_BGR[] = "FSHADER_3D_BGR";
    static constexpr const char VU_PROGRAM_3D_BGR[] = "PROGRAM_3D_BGR";
    static constexpr const char VU_FSHADER_3D_RGB[] = "FSHADER_3D_RGB";
    static constexpr const char VU_PROGRAM_3D_RGB[] = "PROGRAM_3D_RGB";
    static constexpr const char VU_VSHADER_3D_YUV[] = "VSHADER_3D_YUV";
    static constexpr const char VU_FSHADER_3D_YUV[] = "FSHADER_3D_YUV";
    static constexpr const char VU_PROGRAM_3D_YUV[] = "PROGRAM_3D_YUV";
    static constexpr const char VU_VSHADER_3D_YUV_SEPARATE[] = "VSHADER_3D_YUV_SEPARATE";
    static constexpr const char VU_FSHADER_3D_YUV_SEPARATE[] = "FSHADER_3D_YUV_SEPARATE";
    static constexpr const char VU_PROGRAM_3D_YUV_SEPARATE[] = "PROGRAM_3D_YUV_SEPARATE";
    static constexpr const char VU_CHECKERBOARD_TEXTURE[] = "CHECKERBOARD_TEXTURE";
    static constexpr const char VU_FSHADER_3D_SOLID[] = "FSHADER_3D_SOLID";
    static constexpr const char VU_PROGRAM_3D_SOLID[] = "PROGRAM_3D_SOLID";
    static constexpr const char VU_VSHADER_3D_TEXT[] = "VSHADER_3D_TEXT";
    static constexpr const char VU_FSHADER_3D_TEXT[] = "FSHADER_3D_TEXT";
    static constexpr const char VU_PROGRAM_3D_TEXT[] = "PROGRAM_3D_TEXT";
    static constexpr const char VU_VSHADER_SDF_TEXT[] = "VSHADER_SDF_TEXT";
    static constexpr const char VU_FSHADER_SDF_TEXT[] = "FSHADER_SDF_TEXT";
    static constexpr const char VU_PROGRAM_SDF_TEXT[] = "PROGRAM_SDF_TEXT";
    static constexpr const char VU_CROSSHAIR_TEXTURE[] = "CROSSHAIR_TEXTURE";
    static constexpr const char VU_SMALL_CROSSHAIR_TEXTURE[] = "SMALL_CROSSHAIR_TEXTURE";
    static constexpr const char VU_VSHADER_3D_EFFECT_BLUR_H[] = "VSHADER_3D_EFFECT_BLUR_H";
    static constexpr const char VU_FSHADER_3D_EFFECT_BLUR_H[] = "FSHADER_3D_EFFECT_BLUR_H";
    static constexpr const char VU_PROGRAM_3D_EFFECT_BLUR_H[] = "PROGRAM_3D_EFFECT_BLUR_H";
    static constexpr const char VU_VSHADER_3D_EFFECT_BLUR_V[] = "VSHADER_3D_EFFECT_BLUR_V";
    static constexpr const char VU_FSHADER_3D_EFFECT_BLUR_V[] = "FSHADER_3D_EFFECT_BLUR_V";
    static constexpr const char VU_PROGRAM_3D_EFFECT_BLUR_V[] = "PROGRAM_3D_EFFECT_BLUR_V";
    static constexpr const char VU_VSHADER_3D_EFFECT_FLIP_COPY[] = "VSHADER_3D_EFFECT_FLIP_COPY";
    static constexpr const char VU_FSHADER_3D_EFFECT_FLIP_COPY[] = "FSHADER_3D_EFFECT_FLIP_COPY";
    static constexpr const char VU_PROGRAM_3D_EFFECT_FLIP_COPY[] = "PROGRAM_3D_EFFECT_FLIP_COPY";
    static constexpr const char VU_VSHADER_3D_EFFECT_TINT[] = "VSHADER_3D_EFFECT_TINT";
    static constexpr const char VU_FSHADER_3D_EFFECT_TINT[] = "FSHADER_3D_EFFECT_TINT";
    static constexpr const char VU_PROGRAM_3D_EFFECT_TINT[] = "PROGRAM_3D_EFFECT_TINT";
    static constexpr const char VU_VSHADER_3D_EFFECT_TINT_FLIP_COPY[] = "VSHADER_3D_EFFECT_TINT_FLIP_COPY";
    static constexpr const char VU_FSHADER_3D_EFFECT_TINT_FLIP_COPY[] = "FSHADER_3D_EFFECT_TINT_FLIP_COPY";
    static constexpr const char VU_PROGRAM_3D_EFFECT_TINT_FLIP_COPY[] = "PROGRAM_3D_EFFECT_TINT_FLIP_COPY";
    static constexpr const char VU_VSHADER_2D_GEOMETRY_BATCH[] = "VSHADER_2D_GEOMETRY_BATCH";
    static constexpr const char VU_FSHADER_2D_GEOMETRY_BATCH[] = "FSHADER_2D_GEOMETRY_BATCH";
    static constexpr const char VU_PROGRAM_2D_GEOMETRY_BATCH[] = "PROGRAM_2D_GEOMETRY_BATCH";

    CVUAssetManager();
    virtual ~CVUAssetManager();

    // Registers and pins each of the 43 built-in assets that is not registered
    // here yet (by name). The constructor calls it; built-ins can only be
    // registered while a draw dispatcher exists, so a manager made before one
    // (through a framework asked for before the application's start) gets
    // them when the application's start calls it again.
    void AddBuiltInAssets();

    // Registers an asset: a new id, Prepare, then the id, name and path maps.
    // False for a null asset, for a different live asset whose path is taken
    // and when Prepare fails; true when the asset is registered here already.
    bool AddAsset(const CVUSharedPtr<CVUAsset>& asset);
    void RemoveAsset(const CVUSharedPtr<CVUAsset>& asset);

    CVUSharedPtr<CVUAsset> GetAsset(const CVUString& name);
    CVUSharedPtr<CVUAsset> GetAssetFromPath(const CVUString& path);
    // Every live registered asset in ascending id order.
    std::vector<CVUSharedPtr<CVUAsset> > GetAssets() const;

    // Unregisters the live assets of exactly this type.
    void RemoveAssetsOfType(const CVURuntimeTypeInfo& type);
    void RemoveAllAssets();

    // GPU loss and recovery, passed on to the live GPU-backed assets.
    void InvalidateHardwareAssets();
    void RestoreHardwareAssets();

    // Whether the asset is built in or belongs to the engine itself.
    bool IsSystemAsset(const CVUSharedPtr<const CVUAsset>& asset) const;

    void DumpAssetList() const;

    void AddCacheStrategy(const CVUAssetCacheStrategy* strategy);
    void RemoveCacheStrategy(const CVUAssetCacheStrategy* strategy);
    void ExecuteCacheStrategies();

    // Used by CVUAsset::SetName: writes the asset's name under the lock and,
    // for an asset registered here, moves its name-map entry.
    void RenameAsset(CVUAsset& asset, const CVUString& name);
    // Used by CVUAsset::SetName for a registered asset.
    void RemoveAssetFromNamedMap(const CVUString& name);
    void AddAssetToNamedMap(VU_UID id);

private:
    typedef std::map<VU_UID, CVUWeakPtr<CVUAsset> > IdMap;
    typedef std::map<VU_UID, CVUSharedPtr<CVUAsset> > PinnedMap;
    typedef std::map<CVUString, CVUWeakPtr<CVUAsset> > NameMap;

    CVUAssetManager(const CVUAssetManager&) = delete;
    CVUAssetManager& operator=(const CVUAssetManager&) = delete;

    // Registers and pins one built-in asset.
    void AddBuiltInAsset(const CVUSharedPtr<CVUAsset>& asset);
    // The 13 built-in programs with their shader objects and attribute locations.
    void LoadShaders();
    // The registered shader object of that name, else a new one from the record.
    CVUSharedPtr<CVUAssetShaderObject> AddAssetShaderObject(CVUAssetShaderObject::SHADER_TYPE stage,
                                                            const CVUString& name, const CVUEmbeddedShader& shader);
    // The registered program of that name, else a new one of the two objects.
    CVUSharedPtr<CVUAssetShaderProgram> AddAssetShaderProgram(const CVUString& programName,
                                                              const CVUString& vertexName,
                                                              const CVUEmbeddedShader& vertex,
                                                              const CVUString& fragmentName,
                                                              const CVUEmbeddedShader& fragment);
    // The checkerboard, then the two crosshairs.
    void AddBuiltInTextureAssets();
    void AddAssetTexturesFromRawImages();
    VU_UID GenerateNewID();
    void AddAssetToMap(const CVUSharedPtr<CVUAsset>& asset);
    // With the lock held: the live registered assets in ascending id order.
    std::vector<CVUSharedPtr<CVUAsset> > CollectLiveAssets() const;

    mutable CVURecursiveMutex m_mutex;
    IdMap m_idMap;
    PinnedMap m_pinnedMap;
    NameMap m_nameMap;
    NameMap m_pathMap;
    std::vector<CVUAssetCacheStrategy*> m_cacheStrategies;
    VU_UID m_idCounter;
};

#endif
