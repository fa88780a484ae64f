/*
 * Groups asset directories under one name and owns them through raw pointers. Copying therefore
 * clones each directory, so that two type directories never delete the same one. Clear is the
 * single place that frees them, shared by assignment and destruction.
 */
#include "asset/VuTypeDirectory.h"

#include "asset/VuAssetDirectory.h"

CVUTypeDirectory::CVUTypeDirectory(const CVUString& name) : m_name(name), m_assetDirectories()
{
}

CVUTypeDirectory::CVUTypeDirectory(const CVUTypeDirectory& other) : m_name(other.m_name), m_assetDirectories()
{
    m_assetDirectories.reserve(other.m_assetDirectories.size());
    for (size_t i = 0; i < other.m_assetDirectories.size(); ++i)
    {
        m_assetDirectories.push_back(new CVUAssetDirectory(*other.m_assetDirectories[i]));
    }
}

CVUTypeDirectory& CVUTypeDirectory::operator=(const CVUTypeDirectory& other)
{
    // Self-assignment must stop here, because Clear would delete the very directories about to be
    // copied.
    if (this != &other)
    {
        Clear();
        m_name = other.m_name;
        for (size_t i = 0; i < other.m_assetDirectories.size(); ++i)
        {
            m_assetDirectories.push_back(new CVUAssetDirectory(*other.m_assetDirectories[i]));
        }
    }
    return *this;
}

CVUTypeDirectory::~CVUTypeDirectory()
{
    Clear();
}

void CVUTypeDirectory::Clear()
{
    for (size_t i = 0; i < m_assetDirectories.size(); ++i)
    {
        delete m_assetDirectories[i];
    }
    // Drops the dangling pointers, so a second Clear finds nothing to delete.
    m_assetDirectories.clear();
}

bool CVUTypeDirectory::IsQualifierSpecified(CVUAbstractAssetConfiguration* configuration) const
{
    for (size_t i = 0; i < m_assetDirectories.size(); ++i)
    {
        // A non-empty result means a match, and the first one ends the search. With no directories
        // the answer is false.
        if (m_assetDirectories[i]->ContainsQualifier(configuration).IsNotEmpty())
        {
            return true;
        }
    }
    return false;
}
