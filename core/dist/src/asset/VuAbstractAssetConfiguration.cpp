/*
 * Keeps a list of qualifier words and answers whether a given word is among them, by a linear
 * search with the string type's own equality; an empty list gives false.
 */
#include "asset/VuAbstractAssetConfiguration.h"

CVUAbstractAssetConfiguration::CVUAbstractAssetConfiguration() : m_qualifiers()
{
}

CVUAbstractAssetConfiguration::CVUAbstractAssetConfiguration(const CVUAbstractAssetConfiguration& other)
    : m_qualifiers(other.m_qualifiers)
{
}

CVUAbstractAssetConfiguration::~CVUAbstractAssetConfiguration()
{
}

bool CVUAbstractAssetConfiguration::IsQualifier(CVUString word) const
{
    for (size_t i = 0; i < m_qualifiers.size(); ++i)
    {
        if (m_qualifiers[i] == word)
        {
            return true;
        }
    }
    return false;
}
