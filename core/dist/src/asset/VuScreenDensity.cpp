/*
 * Recognises screen density qualifiers and scores them against the horizontal density of the
 * current screen. A table built in the constructor maps each word to its density, and both the
 * recognition and the score look it up.
 */
#include "asset/VuScreenDensity.h"

#include "asset/VuAssetConfigurationDataSource.h"
#include "framework/VuScreen.h"

namespace
{
const char* const NO_DENSITY = "nodpi";
}

CVUScreenDensity::CVUScreenDensity() : m_densities()
{
    m_densities["ldpi"] = 120;
    m_densities["mdpi"] = 160;
    m_densities["hdpi"] = 240;
    m_densities["xhdpi"] = 320;
    m_densities["xxhdpi"] = 480;
}

CVUScreenDensity::CVUScreenDensity(const CVUScreenDensity& other)
    : CVUAbstractAssetConfiguration(other), m_densities(other.m_densities)
{
}

CVUScreenDensity::~CVUScreenDensity()
{
}

bool CVUScreenDensity::IsQualifier(CVUString word) const
{
    // "nodpi" has no table entry, so it needs its own comparison to count as a qualifier.
    return word == NO_DENSITY || m_densities.find(word) != m_densities.end();
}

CVUAbstractAssetConfiguration* CVUScreenDensity::Clone() const
{
    return new CVUScreenDensity(*this);
}

VU_UINT32 CVUScreenDensity::Test(CVUString word) const
{
    std::map<CVUString, VU_INT32>::const_iterator found = m_densities.find(word);
    if (found == m_densities.end())
    {
        return 0;  // "nodpi" and unknown words never fit
    }
    const VU_INT32 density = CVUAssetConfigurationDataSource::GetScreen()->GetXDensity();
    if (found->second > density)
    {
        return 0;
    }
    // The score is the distance plus 1, so an exact match is not 0. At density 240, hdpi gives 1,
    // mdpi 81 and xhdpi 0.
    return static_cast<VU_UINT32>(density - found->second) + 1;
}
