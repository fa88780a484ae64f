#ifndef VUASSETCACHESTRATEGY_H
#define VUASSETCACHESTRATEGY_H

#include <vector>

#include "smartptr/VuSharedPtr.h"

class CVUAsset;

// A policy run over the live registered assets (ascending id order) on request.
class CVUAssetCacheStrategy
{
public:
    virtual ~CVUAssetCacheStrategy()
    {
    }
    virtual void Execute(std::vector<CVUSharedPtr<CVUAsset> >& assets) const = 0;
};

#endif
