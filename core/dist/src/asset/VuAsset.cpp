/*
 * Keeps what assets have in common: an optional path, a loaded flag, an approximate size and the
 * load parameters. Load hands the asset itself to the framework's loader and then judges success
 * by the loaded flag alone. An asset with an empty path has nothing to load from, so Load marks it
 * loaded at once and Unload leaves it as it is.
 */
#include "asset/VuAsset.h"

#include "asset/VuAssetLoadParams.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAsset);

namespace
{
const char* const LOG_TAG = "CVUAsset";
}

CVUAsset::CVUAsset()
    : m_bLoaded(false), m_id(INVALID_ID), m_approximateSize(0), m_name(), m_path(), m_pLoadParams(nullptr)
{
}

CVUAsset::~CVUAsset()
{
    delete m_pLoadParams;
    m_pLoadParams = nullptr;
}

std::pair<VU_UINT32, VU_UINT32> CVUAsset::GetApproximateSize() const
{
    return std::pair<VU_UINT32, VU_UINT32>(m_approximateSize, 0);
}

bool CVUAsset::Prepare()
{
    return true;
}

void CVUAsset::OnLoad()
{
}

void CVUAsset::OnUnload()
{
}

void CVUAsset::SetName(const CVUString& name)
{
    // Only registered assets are seen by the registry's traversals. Renames
    // during teardown find no framework and need no registry.
    CVUFramework* framework = GetID() != INVALID_ID ? CVUFramework::PeekInstance() : nullptr;
    CVUAssetManager* manager = framework != nullptr ? framework->GetAssetManager() : nullptr;
    if (manager == nullptr)
    {
        m_name = name;
        return;
    }
    // The manager carries out the rename for a registered asset, so m_name is not written here.
    manager->RenameAsset(*this, name);
}

void CVUAsset::SetPath(const CVUString& text, PATH_TYPE type)
{
    if (type == PATH_TYPE_NAME && text.IsNotEmpty())
    {
        // The runtime type goes along with the name, so the locator can take the asset's class
        // into account. An empty name skips the lookup and just clears the path.
        m_path = CVUAssetLoader::GetAssetLocator()->GetPath(text, GetRuntimeTypeInfo());
        return;
    }
    m_path = text;
}

void CVUAsset::SetLoadParameters(CVUAssetLoadParams* params)
{
    // The asset owns its parameters and frees the old ones here. Passing the pointer already held
    // must not delete it, or m_pLoadParams would dangle.
    if (params != m_pLoadParams)
    {
        delete m_pLoadParams;
        m_pLoadParams = params;
    }
}

bool CVUAsset::Load()
{
    if (m_path.IsEmpty())
    {
        m_bLoaded = true;
        return true;
    }
    if (m_bLoaded)
    {
        return true;
    }
    CVUAssetLoader* loader = CVUFramework::GetInstance()->GetAssetLoader();
    if (loader != nullptr)
    {
        loader->LoadFromPath(SharedFromThis());
    }
    if (m_bLoaded)
    {
        OnLoad();
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to load asset: %s", m_path.GetData());
    }
    return m_bLoaded;
}

void CVUAsset::Unload()
{
    if (m_bLoaded && m_path.IsNotEmpty())
    {
        // OnUnload runs while m_bLoaded is still true; the flag drops only afterwards.
        OnUnload();
        m_bLoaded = false;
    }
}

bool CVUAsset::Equals(const CVUSharedPtr<CVUAsset>& other) const
{
    // An asset without a path equals nothing, not even itself.
    if (m_path.IsEmpty() || !other)
    {
        return false;
    }
    return m_path == other->GetPath();
}
