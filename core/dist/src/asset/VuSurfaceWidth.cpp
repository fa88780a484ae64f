/*
 * Matches qualifiers made of "w" and a number against the surface width in pixels divided by the
 * screen's horizontal density. With 800 pixels and a density of 2 the measure is 400: w400 scores
 * 1, w320 scores 81 and w480 scores 0.
 */
#include "asset/VuSurfaceWidth.h"

#include "asset/VuAssetConfigurationDataSource.h"
#include "framework/VuScreen.h"

CVUSurfaceWidth::CVUSurfaceWidth() : CVUSizeConfiguration("w", 1)
{
}

CVUSurfaceWidth::CVUSurfaceWidth(const CVUSurfaceWidth& other) : CVUSizeConfiguration(other)
{
}

CVUSurfaceWidth::~CVUSurfaceWidth()
{
}

CVUAbstractAssetConfiguration* CVUSurfaceWidth::Clone() const
{
    return new CVUSurfaceWidth(*this);
}

VU_UINT32 CVUSurfaceWidth::CompareWithValue(float value) const
{
    const float pixels = static_cast<float>(CVUAssetConfigurationDataSource::GetSurfaceWidth());
    const float density = static_cast<float>(CVUAssetConfigurationDataSource::GetScreen()->GetXDensity());
    return Score(pixels / density, value);
}
