#ifndef VUASSETBIF_H
#define VUASSETBIF_H

#include <vector>

#include "asset/VuAsset.h"
#include "asset/VuBif.h"

// An asset holding a parsed BIF thumbnail container. Every query loads the
// asset first when it is not loaded.
class CVUAssetBif : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetBif, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetBif();
    virtual ~CVUAssetBif();

    virtual void OnUnload() override;

    bool GetImageDataAtIndex(unsigned int index, std::vector<unsigned char>* out);
    // 0 when the container cannot be loaded.
    unsigned int GetImageIndexAtTime(unsigned int time);
    // The container, null when loading failed.
    CVUSharedPtr<CVUBif>& GetBif();
    void SetBif(const CVUSharedPtr<CVUBif>& bif);

private:
    CVUSharedPtr<CVUBif> m_pBif;
};

#endif
