/*
 * Rates size qualifiers by the screen's diagonal in inches, fetched at each comparison; the base
 * class is set up with "s" and 1 and supplies the scoring.
 */
#include "asset/VuScreenSize.h"

#include "asset/VuAssetConfigurationDataSource.h"
#include "framework/VuScreen.h"

CVUScreenSize::CVUScreenSize() : CVUSizeConfiguration("s", 1)
{
}

CVUScreenSize::CVUScreenSize(const CVUScreenSize& other) : CVUSizeConfiguration(other)
{
}

CVUScreenSize::~CVUScreenSize()
{
}

CVUAbstractAssetConfiguration* CVUScreenSize::Clone() const
{
    return new CVUScreenSize(*this);
}

VU_UINT32 CVUScreenSize::CompareWithValue(float value) const
{
    return Score(CVUAssetConfigurationDataSource::GetScreen()->GetDiagonalSizeInches(), value);
}
