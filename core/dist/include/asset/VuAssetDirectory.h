#ifndef VUASSETDIRECTORY_H
#define VUASSETDIRECTORY_H

#include <string>
#include <unordered_set>
#include <vector>

#include "utility/VuString.h"

class CVUAbstractAssetConfiguration;

// One qualifier directory (or fallback directory) of the assets folder: its
// qualifier words, its file entries in listing order and its name.
class CVUAssetDirectory
{
public:
    explicit CVUAssetDirectory(const CVUString& name);
    CVUAssetDirectory(const CVUAssetDirectory& other);
    CVUAssetDirectory& operator=(const CVUAssetDirectory& other);
    ~CVUAssetDirectory();

    // Whether a file entry equals the name exactly.
    bool ContainsFile(const CVUString& name) const;
    // Whether a qualifier equals the word exactly.
    bool ContainsQualifier(const CVUString& word) const;
    // The first qualifier, in name order, that the configuration recognises, or "".
    CVUString ContainsQualifier(const CVUAbstractAssetConfiguration* configuration) const;

    void AddFile(const CVUString& name);
    const std::vector<CVUString>& GetFiles() const
    {
        return m_files;
    }
    void SetQualifiers(const std::vector<CVUString>& qualifiers)
    {
        m_qualifiers = qualifiers;
    }
    const std::vector<CVUString>& GetQualifiers() const
    {
        return m_qualifiers;
    }
    const CVUString& GetName() const
    {
        return m_name;
    }
    void SetName(const CVUString& name)
    {
        m_name = name;
    }

private:
    std::vector<CVUString> m_qualifiers;
    std::vector<CVUString> m_files;
    CVUString m_name;
    // The same entries, for look-ups by name.
    std::unordered_set<std::string> m_fileIndex;
};

#endif
