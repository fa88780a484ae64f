/*
 * Holds a screen's pixel size and its density on each axis, and derives its size in inches from
 * them.
 */
#include "framework/VuScreen.h"

#include <cmath>

CVUScreen::CVUScreen(int widthPixels, int heightPixels, int xDensity, int yDensity)
    : m_nXDensity(xDensity), m_nYDensity(yDensity), m_nWidthPixels(widthPixels), m_nHeightPixels(heightPixels)
{
}

CVUScreen::CVUScreen(const VU_SCREEN_INFO& info)
    : m_nXDensity(info.nXDensity),
      m_nYDensity(info.nYDensity),
      m_nWidthPixels(info.nWidthPixels),
      m_nHeightPixels(info.nHeightPixels)
{
}

float CVUScreen::GetWidthInches() const
{
    return static_cast<float>(m_nWidthPixels) / static_cast<float>(m_nXDensity);
}

float CVUScreen::GetHeightInches() const
{
    return static_cast<float>(m_nHeightPixels) / static_cast<float>(m_nYDensity);
}

// Pythagoras on the two sides in inches: 1920 by 1080 pixels at density 480 give 4 and 2.25, so
// about 4.59. Both densities must be nonzero for a finite result.
float CVUScreen::GetDiagonalSizeInches() const
{
    const float w = GetWidthInches();
    const float h = GetHeightInches();
    const float sum = w * w + h * h;
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}
