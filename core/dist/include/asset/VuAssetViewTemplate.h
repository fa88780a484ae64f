#ifndef VUASSETVIEWTEMPLATE_H
#define VUASSETVIEWTEMPLATE_H

#include "asset/VuAsset.h"

// The asset a scene view is built from: a named layout composition. So far
// only its name; the composition itself comes with the view templates.
class CVUAssetViewTemplate : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetViewTemplate, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetViewTemplate();
    virtual ~CVUAssetViewTemplate();
};

#endif
