#ifndef VUSCREEN_H
#define VUSCREEN_H

#include "utility/VuTypes.h"

// Width, height, horizontal density, vertical density.
struct VU_SCREEN_INFO
{
    VU_INT32 nWidthPixels;
    VU_INT32 nHeightPixels;
    VU_INT32 nXDensity;
    VU_INT32 nYDensity;
};

// The display description: pixels and densities (dots per inch), with sizes in inches.
class CVUScreen
{
public:
    CVUScreen(int widthPixels, int heightPixels, int xDensity, int yDensity);
    explicit CVUScreen(const VU_SCREEN_INFO& info);

    VU_INT32 GetWidthPixels() const
    {
        return m_nWidthPixels;
    }
    VU_INT32 GetHeightPixels() const
    {
        return m_nHeightPixels;
    }
    VU_INT32 GetXDensity() const
    {
        return m_nXDensity;
    }
    VU_INT32 GetYDensity() const
    {
        return m_nYDensity;
    }
    // Pixels divided by the density of the same axis, both as floats.
    float GetWidthInches() const;
    float GetHeightInches() const;
    // The square root of the summed squares of the two sizes in inches.
    float GetDiagonalSizeInches() const;

private:
    VU_INT32 m_nXDensity;
    VU_INT32 m_nYDensity;
    VU_INT32 m_nWidthPixels;
    VU_INT32 m_nHeightPixels;
};

#endif
