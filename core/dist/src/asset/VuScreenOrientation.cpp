/*
 * Scores the "port" and "land" qualifiers by comparing the screen's width and height in inches,
 * read afresh on each test. The result is 1 for a fit and 0 otherwise, including for unknown
 * words.
 */
#include "asset/VuScreenOrientation.h"

#include "asset/VuAssetConfigurationDataSource.h"
#include "framework/VuScreen.h"

CVUScreenOrientation::CVUScreenOrientation()
{
    m_qualifiers.push_back("port");
    m_qualifiers.push_back("land");
}

CVUScreenOrientation::CVUScreenOrientation(const CVUScreenOrientation& other) : CVUAbstractAssetConfiguration(other)
{
}

CVUScreenOrientation::~CVUScreenOrientation()
{
}

CVUAbstractAssetConfiguration* CVUScreenOrientation::Clone() const
{
    return new CVUScreenOrientation(*this);
}

VU_UINT32 CVUScreenOrientation::Test(CVUString word) const
{
    const CVUScreen* screen = CVUAssetConfigurationDataSource::GetScreen();
    const float w = screen->GetWidthInches();
    const float h = screen->GetHeightInches();
    if (word == "land")
    {
        // Both comparisons are strict, so a square screen fits neither word.
        return w > h ? 1 : 0;
    }
    if (word == "port")
    {
        return h > w ? 1 : 0;
    }
    return 0;
}
