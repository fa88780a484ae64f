#ifndef VUVIEWTEMPLATEFACTORY_H
#define VUVIEWTEMPLATEFACTORY_H

#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"

class CVUAssetViewTemplate;

// Makes view-template assets, neither loaded nor registered.
class CVUViewTemplateFactory
{
public:
    // Path and asset name are the bare name, resolved by the asset locator;
    // null for a name the locator refuses (one that would leave the assets folder).
    static CVUSharedPtr<CVUAssetViewTemplate> CreateAsset(const CVUString& name);
    // Path is the file path; the asset name is its file-name part.
    static CVUSharedPtr<CVUAssetViewTemplate> CreateAssetFromPath(const CVUString& path);
};

#endif
