/*
 * Matches qualifiers made of "h" and a number against the surface height in pixels divided by the
 * screen's vertical density. With 1080 pixels and a density of 1.5 the measure is 720: h720 scores
 * 1, h600 scores 121 and h800 scores 0.
 */
#include "asset/VuSurfaceHeight.h"

#include "asset/VuAssetConfigurationDataSource.h"
#include "framework/VuScreen.h"

CVUSurfaceHeight::CVUSurfaceHeight() : CVUSizeConfiguration("h", 1)
{
}

CVUSurfaceHeight::CVUSurfaceHeight(const CVUSurfaceHeight& other) : CVUSizeConfiguration(other)
{
}

CVUSurfaceHeight::~CVUSurfaceHeight()
{
}

CVUAbstractAssetConfiguration* CVUSurfaceHeight::Clone() const
{
    return new CVUSurfaceHeight(*this);
}

VU_UINT32 CVUSurfaceHeight::CompareWithValue(float value) const
{
    const float pixels = static_cast<float>(CVUAssetConfigurationDataSource::GetSurfaceHeight());
    const float density = static_cast<float>(CVUAssetConfigurationDataSource::GetScreen()->GetYDensity());
    return Score(pixels / density, value);
}
