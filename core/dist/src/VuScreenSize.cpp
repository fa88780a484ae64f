/*
 * Scores how well a wanted screen size fits the current display, measuring the display by its
 * diagonal in inches. The base class holds the configured value and does the scoring.
 */
#include "asset/VuScreenSize.h"

#include <cmath>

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
    const CVUScreen* screen = CVUAssetConfigurationDataSource::GetScreen();
    const float w = screen->GetWidthInches();
    const float h = screen->GetHeightInches();
    // Pythagoras gives the diagonal: a screen 3 by 4 inches has a sum of 25 and a diagonal of 5.
    const float sum = w * w + h * h;
    const float diagonal = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    return Score(diagonal, value);
}
