/*
 * Keeps the registry of assets, which can be looked up by id, name or path. AddAsset gives an
 * asset its id, prepares it and only then enters it in the three maps; RemoveAsset and the bulk
 * removals take the id back. The maps hold weak pointers, so registration does not keep an asset
 * alive and each lookup may find an expired entry; only the built-in assets are pinned by strong
 * ones. One mutex guards the maps, and it must be re-entrant because locked methods call each
 * other.
 */
#include "asset/VuAssetManager.h"

#include <algorithm>

#include "asset/VuAsset.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetCacheStrategy.h"
#include "asset/VuAssetHardware.h"
#include "asset/VuAssetTextureBase.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuSystemAssetHelper.h"
#include "debug/VuDevPanel.h"
#include "event/VuEventDispatcher.h"
#include "logging/VuLog.h"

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

// IsSystemAsset compares asset names with these three.
const char* const GEOMETRY_BATCH_BUFFER_PREFIX = "GeometryBatchBuffer[";
const char* const GEOMETRY_BATCH_TEXT_TEXTURE = "GEOMETRY_BATCH_ASCII_TEXT";
const char* const GEOMETRY_BATCH_WHITE_TEXTURE = "WHITE_TEXTURE";

CVUSharedPtr<CVUAssetBufferObjectData> NewQuadBuffer(const char* name, const float* vertices)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
    buffer->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    buffer->SetName(CVUString(name));
    // Matches the quad arrays above: 20 floats of 4 bytes each, five for each of four corners.
    buffer->SetData(reinterpret_cast<const VU_UINT8*>(vertices), 20, 4);
    return buffer;
}
}  // namespace

CVUAssetManager::CVUAssetManager() : m_mutex(), m_idMap(), m_pinnedMap(), m_nameMap(), m_pathMap(), m_idCounter(0)
{
    AddBuiltInAsset(NewQuadBuffer(VU_NORMALIZED_QUAD_VBO, NORMALIZED_QUAD));
    AddBuiltInAsset(NewQuadBuffer(VU_NORMALIZED_QUAD_YFLIP_VBO, NORMALIZED_QUAD_YFLIP));
    CVUSharedPtr<CVUAssetBufferObjectData> textIndices(new CVUAssetBufferObjectData());
    textIndices->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX);
    textIndices->SetName(CVUString(VU_TEXT_ATLAS_IBO));
    CVUSystemAssetHelper::EnlargeTextAtlasIBO(textIndices, 1);
    AddBuiltInAsset(textIndices);
}

void CVUAssetManager::AddBuiltInAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    // Without a draw dispatcher (a program that uses the framework without
    // drawing) the built-in cannot be prepared: Prepare logs that once, and the
    // asset is dropped without taking an id. So is one whose registration fails.
    if (!CVUEventDispatcher::GetDrawDispatcher())
    {
        asset->Prepare();
        return;
    }
    if (AddAsset(asset))
    {
        // The registry maps are weak, so without this strong reference a built-in would be
        // destroyed as soon as the constructor let go of its own pointer.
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
    // Strategies are plain pointers owned elsewhere, so they are forgotten here and not deleted.
    m_cacheStrategies.clear();
    m_pinnedMap.clear();
}

// Ids count up from 0 and are not handed out again, even when the asset that received one fails to
// prepare.
VU_UID CVUAssetManager::GenerateNewID()
{
    CVUAutoMutex lock(m_mutex);
    return m_idCounter++;
}

void CVUAssetManager::AddAssetToMap(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUAutoMutex lock(m_mutex);
    CVUWeakPtr<CVUAsset> weak(asset);
    if (asset->GetName().IsNotEmpty())
    {
        // A later asset with the same name takes over the name entry; the earlier one can still be
        // found by its id and path. Duplicate paths are turned away in AddAsset before they get
        // this far.
        m_nameMap[asset->GetName()] = weak;
    }
    if (asset->GetPath().IsNotEmpty())
    {
        m_pathMap[asset->GetPath()] = weak;
    }
    m_idMap[asset->GetID()] = weak;
}

// Returns true if the asset is registered afterwards, which includes one that already was, though
// that case is logged as an error. A null asset, a path held by another live asset or a failed
// Prepare gives false.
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
        // The object is compared as well as the id, because an asset may carry a number under
        // which this registry holds something else. An expired entry yields null and does not
        // match.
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
        NameMap::const_iterator taken = m_pathMap.find(path);
        if (taken != m_pathMap.end())
        {
            CVUSharedPtr<CVUAsset> holder(taken->second);
            // An expired holder no longer blocks the path; AddAssetToMap overwrites its entry.
            // Finding the asset itself here is no conflict either.
            if (holder && holder.Get() != asset.Get())
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The asset [%s] already exists in the asset manager",
                       path.GetData());
                // Clears any id brought along, so a refused asset does not look registered.
                asset->SetID(CVUAsset::INVALID_ID);
                return false;
            }
        }
    }
    const VU_UID id = GenerateNewID();
    // The id is set before Prepare so that it is already in place while the asset prepares; the
    // failure branch takes it back.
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
    AddAssetToMap(asset);
    return true;
}

// Finds the entry by the asset's id and does nothing if that id is unknown. The pinned map is left
// alone, so a built-in removed this way loses its registration but stays alive.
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
    // With an expired asset the name and path can no longer be read, so only its id entry is
    // erased.
    if (live)
    {
        // Overwriting the id here does not disturb the erase at the end, which uses the iterator
        // found earlier and not the id.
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
    m_idMap.erase(found);
}

// An unknown name and an asset that has since been destroyed both give an empty pointer; only an
// empty name is logged.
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

// Takes no lock itself, so the caller must hold m_mutex. The strong pointers it returns keep the
// assets alive while the caller works through them, and expired entries are skipped but not
// erased.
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

void CVUAssetManager::RemoveAssetsOfType(const CVURuntimeTypeInfo& type)
{
    CVUAutoMutex lock(m_mutex);
    IdMap::iterator it = m_idMap.begin();
    while (it != m_idMap.end())
    {
        // The iterator moves on before anything is erased, because RemoveAsset erases the very
        // entry that current points to. With ids 3, 4 and 5, removing 4 happens when the iterator
        // is already at 5.
        IdMap::iterator current = it++;
        CVUSharedPtr<CVUAsset> live(current->second);
        if (!live)
        {
            // The pass also sweeps out id entries whose assets are gone, whatever their type was.
            m_idMap.erase(current);
        }
        else if (live->GetRuntimeTypeInfo() == type)
        {
            RemoveAsset(live);
        }
    }
}

void CVUAssetManager::RemoveAllAssets()
{
    CVUAutoMutex lock(m_mutex);
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < live.size(); ++i)
    {
        // Live assets lose their ids before the maps are emptied, since afterwards the registry
        // has no way to reach them. Pinned built-ins lose their registration too but are not
        // released here.
        live[i]->SetID(CVUAsset::INVALID_ID);
    }
    m_idMap.clear();
    m_nameMap.clear();
    m_pathMap.clear();
}

void CVUAssetManager::InvalidateHardwareAssets()
{
    CVUAutoMutex lock(m_mutex);
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < live.size(); ++i)
    {
        // The cast gives null for assets that are not hardware assets, and those are passed over.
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
            // Each hardware asset is loaded first, then asked to restore, then to load into the
            // hardware; keep this order.
            live[i]->Load();
            hardware->RequestRestore();
            hardware->RequestHardwareLoad();
        }
    }
}

// Tries identity with a pinned built-in first, then names that count only for one kind of asset,
// then a marker that counts for all kinds. A texture called "GeometryBatchBuffer[0]" therefore
// fails the prefix test, which is reserved for buffers.
bool CVUAssetManager::IsSystemAsset(const CVUSharedPtr<const CVUAsset>& asset) const
{
    if (!asset)
    {
        return false;
    }
    // The pinned map is written only while the registry is built and torn down.
    for (PinnedMap::const_iterator it = m_pinnedMap.begin(); it != m_pinnedMap.end(); ++it)
    {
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
    // The developer panel's marker may stand anywhere in the name, not only at its start.
    return name.Contains(CVUString(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX));
}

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

void CVUAssetManager::AddCacheStrategy(const CVUAssetCacheStrategy* strategy)
{
    if (strategy == nullptr)
    {
        return;
    }
    CVUAutoMutex lock(m_mutex);
    // The pointer is stored without taking ownership, so the strategy must be removed before it is
    // destroyed. Adding one twice makes it run twice per pass.
    m_cacheStrategies.push_back(const_cast<CVUAssetCacheStrategy*>(strategy));
}

void CVUAssetManager::RemoveCacheStrategy(const CVUAssetCacheStrategy* strategy)
{
    if (strategy == nullptr)
    {
        return;
    }
    CVUAutoMutex lock(m_mutex);
    // Takes out every occurrence, so one call undoes repeated additions.
    m_cacheStrategies.erase(std::remove(m_cacheStrategies.begin(), m_cacheStrategies.end(), strategy),
                            m_cacheStrategies.end());
}

void CVUAssetManager::ExecuteCacheStrategies()
{
    CVUAutoMutex lock(m_mutex);
    // The list is built once for the whole pass, so an asset that one strategy unregisters is not
    // filtered out before the next one runs. The mutex stays held throughout.
    std::vector<CVUSharedPtr<CVUAsset> > live = CollectLiveAssets();
    for (size_t i = 0; i < m_cacheStrategies.size(); ++i)
    {
        m_cacheStrategies[i]->Execute(live);
    }
}

void CVUAssetManager::RemoveAssetFromNamedMap(const CVUString& name)
{
    CVUAutoMutex lock(m_mutex);
    m_nameMap.erase(name);
}

// Files a registered asset under the name it has now. An older name entry is not touched, so a
// rename also needs RemoveAssetFromNamedMap with the old name. An unknown id, an expired asset or
// an empty name changes nothing.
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
