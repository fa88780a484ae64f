#ifndef VUASSETTRANSLATION_H
#define VUASSETTRANSLATION_H

#include "asset/VuAsset.h"
#include "framework/VuTranslator.h"

// An asset holding the translator built from one translation catalogue. The
// translator can be handed to a translation front end and outlive the asset.
class CVUAssetTranslation : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetTranslation, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetTranslation();
    CVUAssetTranslation(const CVUString& path, PATH_TYPE type);
    virtual ~CVUAssetTranslation();

    virtual void OnUnload() override;

    // Loads the asset first when it is not loaded; null when that failed.
    CVUSharedPtr<CVUTranslator>& GetTranslator();
    void SetTranslator(CVUSharedPtr<CVUTranslator> translator);

private:
    CVUSharedPtr<CVUTranslator> m_pTranslator;
};

#endif
