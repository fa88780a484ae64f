#ifndef VUABSTRACTASSETCONFIGURATION_H
#define VUABSTRACTASSETCONFIGURATION_H

#include <vector>

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Recognises the words of qualifier directory names and scores how well a word
// fits the current device: 0 means it does not fit, 1 and above that it fits,
// smaller being better.
class CVUAbstractAssetConfiguration
{
public:
    CVUAbstractAssetConfiguration();
    CVUAbstractAssetConfiguration(const CVUAbstractAssetConfiguration& other);
    virtual ~CVUAbstractAssetConfiguration();

    // The default recognises exactly the configuration's words (case-sensitive).
    virtual bool IsQualifier(CVUString word) const;
    // A new copy of the same kind, owned by the caller.
    virtual CVUAbstractAssetConfiguration* Clone() const = 0;
    virtual VU_UINT32 Test(CVUString word) const = 0;

protected:
    std::vector<CVUString> m_qualifiers;

private:
    CVUAbstractAssetConfiguration& operator=(const CVUAbstractAssetConfiguration&) = delete;
};

#endif
