/*
 * Describes one asset directory by its name, its qualifiers and its files. Each added file is kept
 * twice, in a list that preserves the order of adding and in an index of strings that answers
 * ContainsFile, so the two must change together.
 */
#include "asset/VuAssetDirectory.h"

#include "asset/VuAbstractAssetConfiguration.h"

CVUAssetDirectory::CVUAssetDirectory(const CVUString& name) : m_qualifiers(), m_files(), m_name(name), m_fileIndex()
{
}

CVUAssetDirectory::CVUAssetDirectory(const CVUAssetDirectory& other)
    : m_qualifiers(other.m_qualifiers), m_files(other.m_files), m_name(other.m_name), m_fileIndex(other.m_fileIndex)
{
}

CVUAssetDirectory& CVUAssetDirectory::operator=(const CVUAssetDirectory& other)
{
    if (this != &other)
    {
        m_qualifiers = other.m_qualifiers;
        m_files = other.m_files;
        m_name = other.m_name;
        m_fileIndex = other.m_fileIndex;
    }
    return *this;
}

CVUAssetDirectory::~CVUAssetDirectory()
{
}

bool CVUAssetDirectory::ContainsFile(const CVUString& name) const
{
    return m_fileIndex.find(name.ToStdString()) != m_fileIndex.end();
}

bool CVUAssetDirectory::ContainsQualifier(const CVUString& word) const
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

// Gives the first qualifier, in stored order, that the configuration recognises. A null
// configuration and the lack of a match both give an empty string.
CVUString CVUAssetDirectory::ContainsQualifier(const CVUAbstractAssetConfiguration* configuration) const
{
    if (configuration != nullptr)
    {
        for (size_t i = 0; i < m_qualifiers.size(); ++i)
        {
            if (configuration->IsQualifier(m_qualifiers[i]))
            {
                return m_qualifiers[i];
            }
        }
    }
    return CVUString();
}

void CVUAssetDirectory::AddFile(const CVUString& name)
{
    // A name added twice appears twice in the list, while the answer of ContainsFile stays the
    // same.
    m_files.push_back(name);
    m_fileIndex.insert(name.ToStdString());
}
