/*
 * Holds a translator as an asset with a path, loaded on request.
 */
#include "asset/VuAssetTranslation.h"

VU_DEFINE_RTTI(CVUAssetTranslation);

CVUAssetTranslation::CVUAssetTranslation() : m_pTranslator()
{
}

CVUAssetTranslation::CVUAssetTranslation(const CVUString& path, PATH_TYPE type) : m_pTranslator()
{
    SetPath(path, type);
}

CVUAssetTranslation::~CVUAssetTranslation()
{
    m_pTranslator.Reset();
}

void CVUAssetTranslation::OnUnload()
{
    m_pTranslator.Reset();
}

// Returns a reference to the member itself, so a later OnUnload or SetTranslator shows through it;
// copy the pointer to keep the translator.
CVUSharedPtr<CVUTranslator>& CVUAssetTranslation::GetTranslator()
{
    if (!IsLoaded())
    {
        Load();
    }
    return m_pTranslator;
}

void CVUAssetTranslation::SetTranslator(CVUSharedPtr<CVUTranslator> translator)
{
    m_pTranslator = translator;
}
