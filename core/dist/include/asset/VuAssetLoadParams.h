#ifndef VUASSETLOADPARAMS_H
#define VUASSETLOADPARAMS_H

#include "smartptr/VuRtti.h"

// Options that tell a decoder how to decode. The base holds nothing; a plain
// parameter object can be created by class name.
class CVUAssetLoadParams
{
    VU_DECLARE_RTTI(CVUAssetLoadParams, void, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetLoadParams()
    {
    }
    CVUAssetLoadParams(const CVUAssetLoadParams&)
    {
    }
    virtual ~CVUAssetLoadParams();

    // Assignment copies nothing.
    CVUAssetLoadParams& operator=(const CVUAssetLoadParams&)
    {
        return *this;
    }
};

#endif
