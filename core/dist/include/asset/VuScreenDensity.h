#ifndef VUSCREENDENSITY_H
#define VUSCREENDENSITY_H

#include <map>

#include "asset/VuAbstractAssetConfiguration.h"

// "ldpi", "mdpi", "hdpi", "xhdpi", "xxhdpi" (and "nodpi", which never fits): a
// density fits when it is at most the screen's horizontal density.
class CVUScreenDensity : public CVUAbstractAssetConfiguration
{
public:
    CVUScreenDensity();
    CVUScreenDensity(const CVUScreenDensity& other);
    virtual ~CVUScreenDensity();

    virtual bool IsQualifier(CVUString word) const override;
    virtual CVUAbstractAssetConfiguration* Clone() const override;
    virtual VU_UINT32 Test(CVUString word) const override;

    // The density table, word to dots per inch.
    std::map<CVUString, VU_INT32>& GetDensityTable()
    {
        return m_densities;
    }

private:
    std::map<CVUString, VU_INT32> m_densities;
};

#endif
