/*
 * Keeps the registry of live assets, found by id, by name or by path, and fills it at construction
 * with built-in buffers, shader programs and textures. The maps hold weak references, so an asset
 * lives as long as someone outside holds it; built-ins are pinned by strong references until the
 * registry is destroyed. Registration gives an id, prepares the asset and then enters it in the
 * maps. One mutex guards the maps, and methods that hold it call others that lock it again, so it
 * has to be recursive. Bulk operations work on a snapshot of strong references.
 */
#include "asset/VuAssetManager.h"

#include <algorithm>
#include <cstring>

#include "asset/VuAsset.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetCacheStrategy.h"
#include "asset/VuAssetHardware.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTextureBase.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuSystemAssetHelper.h"
#include "asset/VuEmbeddedShader.h"
#include "debug/VuDevPanel.h"
#include "event/VuEventDispatcher.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "renderer/VuShaderFactory.h"
#include "utility/VuStdLib.h"

namespace
{
// Erases the entries whose asset is gone.
template <typename Map>
void DropDeadEntries(Map& map)
{
    // The iterator comes from erase when an entry goes and from the increment otherwise, so no
    // entry is skipped and no erased one is touched.
    for (typename Map::iterator it = map.begin(); it != map.end();)
    {
        if (it->second.IsNull())
        {
            it = map.erase(it);
        }
        else
        {
            ++it;
        }
    }
}
}  // namespace

namespace
{
const char* const LOG_TAG = "CVUAssetManager";

// The unit square as two triangle-strip orders of x, y, z, u, v with u = x
// and v = y: the second lists the rows the other way round, which reverses
// the winding and keeps every corner's texture coordinate.
const float NORMALIZED_QUAD[20] = {1.0f, 1.0f, 0.1f, 1.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.0f, 1.0f,
                                   1.0f, 0.0f, 0.1f, 1.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f};
const float NORMALIZED_QUAD_YFLIP[20] = {1.0f, 0.0f, 0.1f, 1.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f,
                                         1.0f, 1.0f, 0.1f, 1.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.0f, 1.0f};

// IsSystemAsset recognises assets that are not pinned here by these names: the first is compared
// as a prefix, the two others as whole names.
const char* const GEOMETRY_BATCH_BUFFER_PREFIX = "GeometryBatchBuffer[";
const char* const GEOMETRY_BATCH_TEXT_TEXTURE = "GEOMETRY_BATCH_ASCII_TEXT";
const char* const GEOMETRY_BATCH_WHITE_TEXTURE = "WHITE_TEXTURE";

// The built-in programs in the order they are built: the vertex and fragment
// shader objects by name and source, and the attribute locations bound
// besides VuVertexPosition 0 and VuVertexTexCoord 1.
struct BuiltInAttribute
{
    // Null marks an unused slot. Rows that list fewer than three attributes get their remaining
    // slots zeroed by the initializer, and LoadShaders skips those.
    const char* name;
    VU_UINT32 location;
};

struct BuiltInProgram
{
    const char* program;
    const char* vertexName;
    // LoadShaders dereferences both shader records without a test, so a row must name both.
    const CVUEmbeddedShader* vertex;
    const char* fragmentName;
    const CVUEmbeddedShader* fragment;
    // Room for three, which the 3D text program fills completely; a row with a fourth attribute
    // needs a larger array.
    BuiltInAttribute attributes[3];
};

// Rows may share a shader object by using the same name, as the BGR, RGB and solid programs do
// with their vertex shader. The first row to be built supplies the source, so rows that share a
// name must also share the record.
const BuiltInProgram BUILT_IN_PROGRAMS[] = {
    {CVUAssetManager::VU_PROGRAM_3D_BGR, CVUAssetManager::VU_VSHADER_3D, &Shader_default_vert,
     CVUAssetManager::VU_FSHADER_3D_BGR, &Shader_default_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_RGB, CVUAssetManager::VU_VSHADER_3D, &Shader_default_vert,
     CVUAssetManager::VU_FSHADER_3D_RGB, &Shader_default_rgb_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_YUV, CVUAssetManager::VU_VSHADER_3D_YUV, &Shader_default_vert,
     CVUAssetManager::VU_FSHADER_3D_YUV, &Shader_default_YUV_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_YUV_SEPARATE, CVUAssetManager::VU_VSHADER_3D_YUV_SEPARATE, &Shader_default_vert,
     CVUAssetManager::VU_FSHADER_3D_YUV_SEPARATE, &Shader_default_YUV_separate_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_SOLID, CVUAssetManager::VU_VSHADER_3D, &Shader_default_vert,
     CVUAssetManager::VU_FSHADER_3D_SOLID, &Shader_default_solid_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_TEXT, CVUAssetManager::VU_VSHADER_3D_TEXT, &Shader_default_text_vert,
     CVUAssetManager::VU_FSHADER_3D_TEXT, &Shader_default_text_frag,
     {{"VuGlyphPosition", 2}, {"VuVertexColor", 3}, {"VuAtlasPage", 4}}},
    {CVUAssetManager::VU_PROGRAM_SDF_TEXT, CVUAssetManager::VU_VSHADER_SDF_TEXT, &Shader_sdf_text_vert,
     CVUAssetManager::VU_FSHADER_SDF_TEXT, &Shader_sdf_text_frag, {{"VuVertexColor", 3}}},
    {CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_H, CVUAssetManager::VU_VSHADER_3D_EFFECT_BLUR_H, &Shader_effect_vert,
     CVUAssetManager::VU_FSHADER_3D_EFFECT_BLUR_H, &Shader_effect_blurH_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_V, CVUAssetManager::VU_VSHADER_3D_EFFECT_BLUR_V, &Shader_effect_vert,
     CVUAssetManager::VU_FSHADER_3D_EFFECT_BLUR_V, &Shader_effect_blurV_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_EFFECT_FLIP_COPY, CVUAssetManager::VU_VSHADER_3D_EFFECT_FLIP_COPY,
     &Shader_effect_yflip_vert, CVUAssetManager::VU_FSHADER_3D_EFFECT_FLIP_COPY, &Shader_default_rgb_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_EFFECT_TINT, CVUAssetManager::VU_VSHADER_3D_EFFECT_TINT, &Shader_effect_vert,
     CVUAssetManager::VU_FSHADER_3D_EFFECT_TINT, &Shader_effect_tint_no_alpha_frag, {}},
    {CVUAssetManager::VU_PROGRAM_3D_EFFECT_TINT_FLIP_COPY, CVUAssetManager::VU_VSHADER_3D_EFFECT_TINT_FLIP_COPY,
     &Shader_effect_yflip_vert, CVUAssetManager::VU_FSHADER_3D_EFFECT_TINT_FLIP_COPY, &Shader_effect_tint_frag, {}},
    {CVUAssetManager::VU_PROGRAM_2D_GEOMETRY_BATCH, CVUAssetManager::VU_VSHADER_2D_GEOMETRY_BATCH,
     &Shader_geometryBatch_vert, CVUAssetManager::VU_FSHADER_2D_GEOMETRY_BATCH, &Shader_geometryBatch_frag,
     {{"VuVertexColor", 3}}},
};

// A small image kept as constant data: 32 bits per pixel, bytes red, green,
// blue, alpha, rows from the top, no padding.
template <int WIDTH, int HEIGHT>
struct VU_RAW_IMAGE
{
    VU_INT32 width;
    VU_INT32 height;
    VU_INT32 bytesPerPixel;
    // Aligned to 4 because NewBorrowingBitmap hands the bytes on as unsigned int pixels. A 9 by 9
    // image takes 9 * 9 * 4 = 324 bytes.
    alignas(4) VU_UINT8 pixels[WIDTH * HEIGHT * 4];
};

// Opaque black, opaque grey and transparent.
#define VU_K 0, 0, 0, 255
#define VU_G 188, 188, 188, 255
#define VU_O 0, 0, 0, 0
// Each macro stands for the four bytes of one pixel, so 81 of them fill the array. One too many
// fails to compile, but a missing one is accepted and leaves zero bytes, a transparent pixel, at
// the end.
const VU_RAW_IMAGE<9, 9> CROSSHAIR_IMAGE = {9, 9, 4, {
    VU_O, VU_O, VU_O, VU_O, VU_K, VU_O, VU_O, VU_O, VU_O,
    VU_O, VU_O, VU_O, VU_O, VU_G, VU_O, VU_O, VU_O, VU_O,
    VU_O, VU_O, VU_O, VU_O, VU_K, VU_O, VU_O, VU_O, VU_O,
    VU_O, VU_O, VU_O, VU_G, VU_O, VU_G, VU_O, VU_O, VU_O,
    VU_K, VU_G, VU_K, VU_O, VU_O, VU_O, VU_K, VU_G, VU_K,
    VU_O, VU_O, VU_O, VU_G, VU_O, VU_G, VU_O, VU_O, VU_O,
    VU_O, VU_O, VU_O, VU_O, VU_K, VU_O, VU_O, VU_O, VU_O,
    VU_O, VU_O, VU_O, VU_O, VU_G, VU_O, VU_O, VU_O, VU_O,
    VU_O, VU_O, VU_O, VU_O, VU_K, VU_O, VU_O, VU_O, VU_O}};

const VU_RAW_IMAGE<5, 5> SMALL_CROSSHAIR_IMAGE = {5, 5, 4, {
    VU_O, VU_O, VU_K, VU_O, VU_O,
    VU_O, VU_O, VU_G, VU_O, VU_O,
    VU_K, VU_G, VU_O, VU_G, VU_K,
    VU_O, VU_O, VU_G, VU_O, VU_O,
    VU_O, VU_O, VU_K, VU_O, VU_O}};
#undef VU_K
#undef VU_G
#undef VU_O

// Opaque dark grey at top left and bottom right, light grey elsewhere.
const VU_UINT8 CHECKERBOARD_PIXELS[16] = {34, 34, 34, 255, 136, 136, 136, 255, 136, 136, 136, 255, 34, 34, 34, 255};

// A texture of the bitmap with nearest filtering and clamped edges.
CVUSharedPtr<CVUAssetTexture> NewBuiltInTexture(const char* name, CVUBitmap* bitmap)
{
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
    texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                   CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
    texture->SetBitmap(bitmap);
    // Built-ins need their name before registration: AddBuiltInAsset uses it to see whether they
    // are there already, and AddAssetToMap files them under it.
    texture->SetName(CVUString(name));
    return texture;
}

// A bitmap that borrows the constant pixels of the image: destroying it
// frees nothing of them, and nothing writes to them.
template <int WIDTH, int HEIGHT>
CVUBitmap* NewBorrowingBitmap(const VU_RAW_IMAGE<WIDTH, HEIGHT>& image)
{
    CVUBitmap* bitmap = new CVUBitmap();
    bitmap->Create(image.width, image.height);
    // SetPixels wants a mutable pointer, hence the const_cast. The image must outlive the bitmap
    // that borrows it, which the constants at namespace scope do.
    bitmap->SetPixels(reinterpret_cast<unsigned int*>(const_cast<VU_UINT8*>(image.pixels)), image.width,
                      image.height, CVUBitmap::OWNERSHIP_BORROW);
    return bitmap;
}

CVUSharedPtr<CVUAssetBufferObjectData> NewQuadBuffer(const char* name, const float* vertices)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
    buffer->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    buffer->SetName(CVUString(name));
    // The two numbers multiply to the 80 bytes of a quad table: four corners of five floats with 4
    // bytes each. A table of another layout needs other arguments.
    buffer->SetData(reinterpret_cast<const VU_UINT8*>(vertices), 20, 4);
    return buffer;
}
}  // namespace

// The counter starts at 0 and the built-ins are added last, once the mutex and the maps they go
// through exist.
CVUAssetManager::CVUAssetManager() : m_mutex(), m_idMap(), m_pinnedMap(), m_nameMap(), m_pathMap(), m_idCounter(0)
{
    AddBuiltInAssets();
}

// Can be run again: the registered assets are found by name and left alone, and just those still
// missing are added.
void CVUAssetManager::AddBuiltInAssets()
{
    AddBuiltInAsset(NewQuadBuffer(VU_NORMALIZED_QUAD_VBO, NORMALIZED_QUAD));
    AddBuiltInAsset(NewQuadBuffer(VU_NORMALIZED_QUAD_YFLIP_VBO, NORMALIZED_QUAD_YFLIP));
    CVUSharedPtr<CVUAssetBufferObjectData> textIndices(new CVUAssetBufferObjectData());
    textIndices->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX);
    textIndices->SetName(CVUString(VU_TEXT_ATLAS_IBO));
    // Runs before the registration, so that Prepare sees the buffer as the helper leaves it.
    CVUSystemAssetHelper::EnlargeTextAtlasIBO(textIndices, 1);
    AddBuiltInAsset(textIndices);
    LoadShaders();
    AddBuiltInTextureAssets();
}

// Builds the programs in table order. On a repeated run AddAssetShaderProgram returns the
// registered program, and the same locations are simply set again.
void CVUAssetManager::LoadShaders()
{
    for (const BuiltInProgram& row : BUILT_IN_PROGRAMS)
    {
        CVUSharedPtr<CVUAssetShaderProgram> program =
            AddAssetShaderProgram(CVUString(row.program), CVUString(row.vertexName), *row.vertex,
                                  CVUString(row.fragmentName), *row.fragment);
        // Locations 0 and 1 are common to the built-in programs, so the table starts its extra
        // attributes at 2; the 3D text program ends up with 0 to 4.
        program->SetAttributeLocation(CVUString("VuVertexPosition"), 0);
        program->SetAttributeLocation(CVUString("VuVertexTexCoord"), 1);
        for (const BuiltInAttribute& attribute : row.attributes)
        {
            if (attribute.name != nullptr)
            {
                program->SetAttributeLocation(CVUString(attribute.name), attribute.location);
            }
        }
    }
}

CVUSharedPtr<CVUAssetShaderObject> CVUAssetManager::AddAssetShaderObject(CVUAssetShaderObject::SHADER_TYPE stage,
                                                                         const CVUString& name,
                                                                         const CVUEmbeddedShader& shader)
{
    // A shader object already registered under this name is returned as it is, and the stage and
    // source passed in are then ignored. This is how several programs come to share one object.
    CVUSharedPtr<CVUAssetShaderObject> object = GetAsset(name).DynamicCast<CVUAssetShaderObject>();
    if (object)
    {
        return object;
    }
    object = CVUSharedPtr<CVUAssetShaderObject>(new CVUAssetShaderObject());
    object->SetFromDisk(false);
    // A source record without text, or a record of neither code type, sets no code; the object is
    // still named, registered and returned.
    if (shader.codeType == CVUAssetShaderObject::CODE_TYPE_SOURCE && shader.source != nullptr)
    {
        // Each object keeps its own copy of the text, without the final NUL.
        object->SetCode(reinterpret_cast<const VU_UINT8*>(shader.source),
                        static_cast<VU_UINT32>(std::strlen(shader.source)), CVUAssetShaderObject::CODE_TYPE_SOURCE);
    }
    else if (shader.codeType == CVUAssetShaderObject::CODE_TYPE_PRECOMPILED)
    {
        // The size comes from the record, since binary code may contain zero bytes and strlen
        // would stop at the first of them.
        object->SetCode(shader.precompiledCode, shader.precompiledSize, CVUAssetShaderObject::CODE_TYPE_PRECOMPILED);
    }
    object->SetType(stage);
    object->SetName(name);
    AddBuiltInAsset(object);
    return object;
}

// Registers the two shader objects before the program that is made from them. The program is
// returned even when the registration was skipped or failed, so callers can go on using it without
// a test.
CVUSharedPtr<CVUAssetShaderProgram> CVUAssetManager::AddAssetShaderProgram(const CVUString& programName,
                                                                           const CVUString& vertexName,
                                                                           const CVUEmbeddedShader& vertex,
                                                                           const CVUString& fragmentName,
                                                                           const CVUEmbeddedShader& fragment)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = GetAsset(programName).DynamicCast<CVUAssetShaderProgram>();
    if (program)
    {
        return program;
    }
    // The stage always comes from the record.
    CVUSharedPtr<CVUAssetShaderObject> vertexObject = AddAssetShaderObject(vertex.stage, vertexName, vertex);
    CVUSharedPtr<CVUAssetShaderObject> fragmentObject = AddAssetShaderObject(fragment.stage, fragmentName, fragment);
    program = CVUShaderFactory::CreateAsset(vertexObject, fragmentObject);
    program->SetName(programName);
    AddBuiltInAsset(program);
    return program;
}

void CVUAssetManager::AddBuiltInTextureAssets()
{
    CVUBitmap* checkerboard = new CVUBitmap();
    checkerboard->Create(2, 2);
    // The bitmap takes the block over and frees it.
    void* pixels = VU_MALLOC(sizeof(CHECKERBOARD_PIXELS));
    // If the allocation fails, the texture is still registered, with a bitmap that was given no
    // pixels.
    if (pixels != nullptr)
    {
        // A bitmap that frees its pixels cannot be given the constant array, so it gets a heap
        // copy of the 16 bytes, two by two pixels of four bytes.
        std::memcpy(pixels, CHECKERBOARD_PIXELS, sizeof(CHECKERBOARD_PIXELS));
        checkerboard->SetPixels(static_cast<unsigned int*>(pixels), 2, 2, CVUBitmap::OWNERSHIP_TAKE);
    }
    AddBuiltInAsset(NewBuiltInTexture(VU_CHECKERBOARD_TEXTURE, checkerboard));
    AddAssetTexturesFromRawImages();
}

// Unlike the checkerboard, these bitmaps read the constant images in place, so no pixel memory is
// allocated here.
void CVUAssetManager::AddAssetTexturesFromRawImages()
{
    AddBuiltInAsset(NewBuiltInTexture(VU_CROSSHAIR_TEXTURE, NewBorrowingBitmap(CROSSHAIR_IMAGE)));
    AddBuiltInAsset(NewBuiltInTexture(VU_SMALL_CROSSHAIR_TEXTURE, NewBorrowingBitmap(SMALL_CROSSHAIR_IMAGE)));
}

void CVUAssetManager::AddBuiltInAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    // Without a draw dispatcher (a program that uses the framework without
    // drawing) the built-in cannot be prepared: Prepare logs that once, and the
    // asset is dropped without taking an id. So is one whose registration fails.
    if (!CVUEventDispatcher::GetDrawDispatcher())
    {
        // The result is ignored, because the call is made for the log entry alone.
        asset->Prepare();
        return;
    }
    // Registered already (built-ins added again once a draw dispatcher exists).
    if (GetAsset(asset->GetName()))
    {
        return;
    }
    if (AddAsset(asset))
    {
        // This strong reference keeps the built-in alive, as the other maps hold weak ones. It is
        // stored after AddAsset because the id, its key, is given there.
        m_pinnedMap[asset->GetID()] = asset;
    }
}

CVUAssetManager::~CVUAssetManager()
{
    CVUAutoMutex lock(m_mutex);
    // View templates go first: they hold the timeline sources and other
    // assets that the rest of the teardown removes.
    RemoveAssetsOfType(CVUAssetViewTemplate::GetClassTypeInfo());
    // Assets that outlive the registry must not look registered in the next one.
    RemoveAllAssets();
    // The pins go last: while they hold the built-ins, RemoveAllAssets still finds them alive and
    // can reset their ids.
    m_cacheStrategies.clear();
    m_pinnedMap.clear();
}

// Ids count up from 0 and are not handed back, so an asset that fails to prepare leaves a gap.
// AddAsset calls this with the mutex already held.
VU_UID CVUAssetManager::GenerateNewID()
{
    CVUAutoMutex lock(m_mutex);
    return m_idCounter++;
}

// Expects an asset that is not null and has its id. Empty names and paths are not filed, so such
// an asset is found by id alone.
void CVUAssetManager::AddAssetToMap(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUAutoMutex lock(m_mutex);
    CVUWeakPtr<CVUAsset> weak(asset);
    if (asset->GetName().IsNotEmpty())
    {
        // Names may repeat: the latest asset registered under a name takes the entry, and the
        // earlier one stays reachable through its id and path.
        m_nameMap[asset->GetName()] = weak;
    }
    if (asset->GetPath().IsNotEmpty())
    {
        m_pathMap[asset->GetPath()] = weak;
    }
    m_idMap[asset->GetID()] = weak;
    // Assets are held weakly and most leave without being removed: every 256
    // ids the entries of assets gone are dropped, so that the maps (and every
    // walk over them, such as the assets viewer's listing) keep in proportion to
    // the live assets however many come and go.
    if ((static_cast<VU_UINT64>(asset->GetID()) & 255u) == 255u)
    {
        // Runs when ids 255, 511, 767 and so on are registered. If the asset that drew such an id
        // failed to prepare, it never gets here, and the sweep waits for the next such id.
        DropDeadEntries(m_idMap);
        DropDeadEntries(m_nameMap);
        DropDeadEntries(m_pathMap);
    }
}

// Returns true if the asset is registered on return, which includes one that was registered
// before; that case is logged as an error. The mutex is held throughout, so Prepare runs under it
// and may call back into the registry on the same thread.
bool CVUAssetManager::AddAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUAutoMutex lock(m_mutex);
    if (!asset)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "A non-null asset must be supplied when adding it to the asset manager");
        return false;
    }
    const CVUString path = asset->GetPath();
    const bool hasPath = path.IsNotEmpty();
    const VU_UID currentId = asset->GetID();
    if (currentId != CVUAsset::INVALID_ID)
    {
        IdMap::const_iterator found = m_idMap.find(currentId);
        // The id alone proves nothing, since another registry may have given out the same number;
        // the entry must also lead to this very object.
        if (found != m_idMap.end() && CVUSharedPtr<CVUAsset>(found->second).Get() == asset.Get())
        {
            if (hasPath)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "The asset with path:[%s] name:[%s] ID:[%d] type:[%s] already exists in the asset manager",
                       path.GetData(), asset->GetName().GetData(), static_cast<int>(currentId),
                       asset->GetRuntimeTypeInfo().GetName().GetData());
            }
            else
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "The virtual asset with name:[%s] ID:[%d] type:[%s] already exists in the asset manager",
                       asset->GetName().GetData(), static_cast<int>(currentId),
                       asset->GetRuntimeTypeInfo().GetName().GetData());
            }
            return true;
        }
        // An id this registry never gave to this object: the asset is not registered here.
    }
    if (hasPath)
    {
        // Paths, unlike names, must be unique among live assets. An entry whose asset is gone does
        // not block the path and is overwritten on registration.
        NameMap::const_iterator taken = m_pathMap.find(path);
        if (taken != m_pathMap.end())
        {
            CVUSharedPtr<CVUAsset> holder(taken->second);
            if (holder && holder.Get() != asset.Get())
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The asset [%s] already exists in the asset manager",
                       path.GetData());
                // Clears an id left over from elsewhere, so that the refused asset does not look
                // registered.
                asset->SetID(CVUAsset::INVALID_ID);
                return false;
            }
        }
    }
    const VU_UID id = GenerateNewID();
    // The id is set before Prepare, so the asset already has it while it is being prepared.
    asset->SetID(id);
    if (!asset->Prepare())
    {
        if (hasPath)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Could not prepare the asset [%s]", path.GetData());
        }
        else
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Could not prepare the virtual asset [%u]",
                   static_cast<unsigned int>(id));
        }
        // Not registered: a later AddAsset registers it normally.
        asset->SetID(CVUAsset::INVALID_ID);
        return false;
    }
    // Comes after Prepare has succeeded, so lookups do not find an asset that could not be
    // prepared.
    AddAssetToMap(asset);
    return true;
}

// Takes the asset out of the id, name and path maps and resets its id, but does not destroy it:
// the caller's reference and others keep it alive. Null is logged, and an asset not registered
// here is left untouched.
void CVUAssetManager::RemoveAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUAutoMutex lock(m_mutex);
    if (!asset)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot remove a null asset from the asset manager");
        return;
    }
    IdMap::iterator found = m_idMap.find(asset->GetID());
    if (found == m_idMap.end())
    {
        return;
    }
    CVUSharedPtr<CVUAsset> live(found->second);
    if (live && live.Get() != asset.Get())
    {
        // The id belongs to another asset here: this one is not registered.
        return;
    }
    if (live)
    {
        // With the id reset, the object counts as unregistered, and a later AddAsset gives it a
        // new id.
        live->SetID(CVUAsset::INVALID_ID);
        if (live->GetName().IsNotEmpty())
        {
            m_nameMap.erase(live->GetName());
        }
        if (live->GetPath().IsNotEmpty())
        {
            m_pathMap.erase(live->GetPath());
        }
    }
    // Also reached when the entry's own asset is gone; then there is no name or path to read, and
    // just the id entry is dropped.
    m_idMap.erase(found);
}

// Returns a strong reference, so the asset cannot disappear while the caller uses it. An unknown
// name and an asset that is gone both give null without a log entry; an empty name is logged as an
// error.
CVUSharedPtr<CVUAsset> CVUAssetManager::GetAsset(const CVUString& name)
{
    if (name.IsEmpty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Supplied asset name cannot be empty");
        return CVUSharedPtr<CVUAsset>();
    }
    CVUAutoMutex lock(m_mutex);
    NameMap::const_iterator found = m_nameMap.find(name);
    if (found == m_nameMap.end())
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return CVUSharedPtr<CVUAsset>(found->second);
}

CVUSharedPtr<CVUAsset> CVUAssetManager::GetAssetFromPath(const CVUString& path)
{
    // Virtual assets have an empty path and are not in the path map, so this returns null quietly
    // where GetAsset would log.
    if (path.IsEmpty())
    {
        return CVUSharedPtr<CVUAsset>();
    }
    CVUAutoMutex lock(m_mutex);
    NameMap::const_iterator found = m_pathMap.find(path);
    if (found == m_pathMap.end())
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return CVUSharedPtr<CVUAsset>(found->second);
}

// Does not lock, so the caller must hold the mutex. The strong references keep the assets alive
// during the caller's walk, and the walk stays valid if the maps change meanwhile.
std::vector<CVUSharedPtr<CVUAsset> > CVUAssetManager::CollectLiveAssets() const
{
    std::vector<CVUSharedPtr<CVUAsset> > assets;
    assets.reserve(m_idMap.size());
    for (IdMap::const_iterator it = m_idMap.begin(); it != m_idMap.end(); ++it)
    {
        CVUSharedPtr<CVUAsset> live(it->second);
        if (live)
        {
            assets.push_back(live);
        }
    }
    return assets;
}

std::vector<CVUSharedPtr<CVUAsset> > CVUAssetManager::GetAssets() const
{
    CVUAutoMutex lock(m_mutex);
    return CollectLiveAssets();
}

// Compares the type for equality instead of using CanCastTo, so assets of derived classes stay
// registered.
void CVUAssetManager::RemoveAssetsOfType(const CVURuntimeTypeInfo& type)
{
    CVUAutoMutex lock(m_mutex);
    IdMap::iterator it = m_idMap.begin();
    while (it != m_idMap.end())
    {
        // The iterator moves on before the entry is handled, because both branches below may erase
        // the current one, the second through RemoveAsset.
        IdMap::iterator current = it++;
        CVUSharedPtr<CVUAsset> live(current->second);
        if (!live)
        {
            m_idMap.erase(current);
        }
        else if (live->GetRuntimeTypeInfo() == type)
        {
            RemoveAsset(live);
        }
    }
}

// Unregisters the assets without destroying them. The id counter runs on, so ids given out later
// do not repeat the old ones.
void CVUAssetManager::RemoveAllAssets()
{
    CVUAutoMutex lock(m_mutex);
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < live.size(); ++i)
    {
        // Done while the snapshot holds the assets, before the maps that lead to them are emptied.
        live[i]->SetID(CVUAsset::INVALID_ID);
    }
    m_idMap.clear();
    m_nameMap.clear();
    m_pathMap.clear();
}

// Asks each live asset that is a CVUAssetHardware to invalidate and passes over the others.
// RestoreHardwareAssets is the counterpart.
void CVUAssetManager::InvalidateHardwareAssets()
{
    CVUAutoMutex lock(m_mutex);
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < live.size(); ++i)
    {
        CVUAssetHardware* hardware = VuDynamicCast<CVUAssetHardware>(live[i].Get());
        if (hardware != nullptr)
        {
            hardware->RequestInvalidate();
        }
    }
}

void CVUAssetManager::RestoreHardwareAssets()
{
    CVUAutoMutex lock(m_mutex);
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < live.size(); ++i)
    {
        CVUAssetHardware* hardware = VuDynamicCast<CVUAssetHardware>(live[i].Get());
        if (hardware != nullptr)
        {
            // The asset itself is loaded first, and after that its hardware side is asked to
            // restore and to load; the order has to stay.
            live[i]->Load();
            hardware->RequestRestore();
            hardware->RequestHardwareLoad();
        }
    }
}

// True for the pinned built-ins and for assets known by their names. The name tests depend on the
// class: "GeometryBatchBuffer[7]" counts for a buffer object but not for a texture.
bool CVUAssetManager::IsSystemAsset(const CVUSharedPtr<const CVUAsset>& asset) const
{
    if (!asset)
    {
        return false;
    }
    // The pinned map is written only while the registry is built and torn down.
    for (PinnedMap::const_iterator it = m_pinnedMap.begin(); it != m_pinnedMap.end(); ++it)
    {
        // Compared by object and not by id, since ids are reset when assets are removed.
        if (it->second.Get() == asset.Get())
        {
            return true;
        }
    }
    const CVUString& name = asset->GetName();
    if (VuDynamicCast<const CVUAssetTextureBase>(asset.Get()) != nullptr)
    {
        // The glyph atlases of the text engine join this test once it exists.
        if (name == GEOMETRY_BATCH_TEXT_TEXTURE || name == GEOMETRY_BATCH_WHITE_TEXTURE)
        {
            return true;
        }
    }
    else if (VuDynamicCast<const CVUAssetBufferObjectData>(asset.Get()) != nullptr)
    {
        if (name.StartsWith(CVUString(GEOMETRY_BATCH_BUFFER_PREFIX)))
        {
            return true;
        }
    }
    // Looked for at any position in the name and for assets of any class, unlike the buffer prefix
    // above.
    return name.Contains(CVUString(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX));
}

// Writes one debug entry for each live asset; an empty path is shown as VIRTUAL and an empty name
// as UNNAMED.
void CVUAssetManager::DumpAssetList() const
{
    CVUAutoMutex lock(m_mutex);
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < live.size(); ++i)
    {
        const CVUAsset& asset = *live[i];
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Asset path: %s, Name: %s, Type: %s, Approx. Size: %u",
               asset.GetPath().IsEmpty() ? "VIRTUAL" : asset.GetPath().GetData(),
               asset.GetName().IsEmpty() ? "UNNAMED" : asset.GetName().GetData(),
               asset.GetRuntimeTypeInfo().GetName().GetData(), asset.GetApproximateSize().first);
    }
}

// Null is ignored. Strategies run in the order they were added, and one added twice runs twice.
void CVUAssetManager::AddCacheStrategy(const CVUAssetCacheStrategy* strategy)
{
    if (strategy == nullptr)
    {
        return;
    }
    CVUAutoMutex lock(m_mutex);
    m_cacheStrategies.push_back(const_cast<CVUAssetCacheStrategy*>(strategy));
}

void CVUAssetManager::RemoveCacheStrategy(const CVUAssetCacheStrategy* strategy)
{
    if (strategy == nullptr)
    {
        return;
    }
    CVUAutoMutex lock(m_mutex);
    // Drops each occurrence of the strategy, so one call undoes repeated adds; an unknown strategy
    // changes nothing.
    m_cacheStrategies.erase(std::remove(m_cacheStrategies.begin(), m_cacheStrategies.end(), strategy),
                            m_cacheStrategies.end());
}

void CVUAssetManager::ExecuteCacheStrategies()
{
    CVUAutoMutex lock(m_mutex);
    // One snapshot, taken before the first strategy, goes to them in turn. Its strong references
    // keep the assets alive until the last has run, even if a strategy takes some out of the
    // registry.
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < m_cacheStrategies.size(); ++i)
    {
        m_cacheStrategies[i]->Execute(live);
    }
}

// Changes the name of the asset and, if it is registered here, moves its entry in the name map.
// Registering under a name that another asset holds takes the entry over, as AddAssetToMap does.
void CVUAssetManager::RenameAsset(CVUAsset& asset, const CVUString& name)
{
    CVUAutoMutex lock(m_mutex);
    // Has to be a copy, because the next line overwrites the name and the old one is needed to
    // find its entry.
    const CVUString oldName = asset.m_name;
    asset.m_name = name;
    const VU_UID id = asset.GetID();
    // An unregistered asset has no entry to move, so storing the new name was the whole job.
    if (id == CVUAsset::INVALID_ID)
    {
        return;
    }
    IdMap::const_iterator found = m_idMap.find(id);
    if (found == m_idMap.end() || CVUSharedPtr<CVUAsset>(found->second).Get() != &asset)
    {
        // Registered elsewhere, or not at all.
        return;
    }
    // Names may repeat: the old name goes only while it still names this asset.
    NameMap::iterator entry = m_nameMap.find(oldName);
    if (entry != m_nameMap.end() && CVUSharedPtr<CVUAsset>(entry->second).Get() == &asset)
    {
        m_nameMap.erase(entry);
    }
    if (name.IsNotEmpty())
    {
        // Reads the name back from the asset, which is why the new name was stored first.
        AddAssetToNamedMap(id);
    }
}

// Erases the entry whichever asset it leads to. The id and path entries stay, so the asset remains
// registered; a name not in the map is ignored.
void CVUAssetManager::RemoveAssetFromNamedMap(const CVUString& name)
{
    CVUAutoMutex lock(m_mutex);
    m_nameMap.erase(name);
}

// Files the asset under its current name and replaces what was there. An unknown id, an asset that
// is gone or an empty name leaves the map unchanged.
void CVUAssetManager::AddAssetToNamedMap(VU_UID id)
{
    CVUAutoMutex lock(m_mutex);
    IdMap::const_iterator found = m_idMap.find(id);
    if (found == m_idMap.end())
    {
        return;
    }
    CVUSharedPtr<CVUAsset> live(found->second);
    if (live && live->GetName().IsNotEmpty())
    {
        m_nameMap[live->GetName()] = found->second;
    }
}
