/*
 * Owns a list of asset directories and finds the first one that holds a given file. RebuildIndex
 * fills a hash map from file name to list position, and FindFile reads just that map, so the index
 * must be rebuilt after the directories or their files change.
 */
#include "asset/VuTypeDirectory.h"

#include "asset/VuAssetDirectory.h"

CVUTypeDirectory::CVUTypeDirectory(const CVUString& name) : m_name(name), m_assetDirectories()
{
}

CVUTypeDirectory::CVUTypeDirectory(const CVUTypeDirectory& other)
    : m_name(other.m_name), m_assetDirectories(), m_firstHolder(other.m_firstHolder)
{
    // The copied index stays valid because it stores positions, not pointers, and the directories
    // are cloned in the same order.
    m_assetDirectories.reserve(other.m_assetDirectories.size());
    for (size_t i = 0; i < other.m_assetDirectories.size(); ++i)
    {
        m_assetDirectories.push_back(new CVUAssetDirectory(*other.m_assetDirectories[i]));
    }
}

CVUTypeDirectory& CVUTypeDirectory::operator=(const CVUTypeDirectory& other)
{
    // Without this test, self-assignment would delete the directories before copying them.
    if (this != &other)
    {
        Clear();
        m_name = other.m_name;
        m_firstHolder = other.m_firstHolder;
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
    m_assetDirectories.clear();
    // The positions would point past the end of the emptied list.
    m_firstHolder.clear();
}

void CVUTypeDirectory::RebuildIndex()
{
    m_firstHolder.clear();
    for (size_t i = 0; i < m_assetDirectories.size(); ++i)
    {
        const std::vector<CVUString>& files = m_assetDirectories[i]->GetFiles();
        for (size_t f = 0; f < files.size(); ++f)
        {
            // A file present in directories 0 and 2 stays mapped to 0, so earlier directories take
            // precedence.
            m_firstHolder.insert(std::make_pair(files[f].ToStdString(), i));  // keeps the first
        }
    }
}

// The result still belongs to this object and is gone after Clear or an assignment; an unknown
// name gives null.
const CVUAssetDirectory* CVUTypeDirectory::FindFile(const CVUString& name) const
{
    std::unordered_map<std::string, size_t>::const_iterator found = m_firstHolder.find(name.ToStdString());
    return found != m_firstHolder.end() ? m_assetDirectories[found->second] : nullptr;
}

bool CVUTypeDirectory::IsQualifierSpecified(CVUAbstractAssetConfiguration* configuration) const
{
    for (size_t i = 0; i < m_assetDirectories.size(); ++i)
    {
        if (m_assetDirectories[i]->ContainsQualifier(configuration).IsNotEmpty())
        {
            return true;
        }
    }
    return false;
}
