#ifndef VUSIZECONFIGURATION_H
#define VUSIZECONFIGURATION_H

#include "asset/VuAbstractAssetConfiguration.h"

// Words made of a prefix and decimal digits (s5, w3, h10). A value up to half an
// inch above the measure fits with score 1; each further whole inch of margin
// below the measure adds 1.
class CVUSizeConfiguration : public CVUAbstractAssetConfiguration
{
public:
    CVUSizeConfiguration(CVUString prefix, int prefixLength);
    CVUSizeConfiguration(const CVUSizeConfiguration& other);
    virtual ~CVUSizeConfiguration();

    virtual bool IsQualifier(CVUString word) const override;
    virtual CVUAbstractAssetConfiguration* Clone() const override = 0;
    virtual VU_UINT32 Test(CVUString word) const override;
    // The score of a value against the kind's measure.
    virtual VU_UINT32 CompareWithValue(float value) const = 0;

protected:
    // The score of a value against a measure, both in inches.
    static VU_UINT32 Score(float measure, float value);

private:
    CVUString m_prefix;
    VU_INT32 m_prefixLength;
};

#endif
