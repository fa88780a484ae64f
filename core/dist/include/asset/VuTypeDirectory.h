#ifndef VUTYPEDIRECTORY_H
#define VUTYPEDIRECTORY_H

#include <string>
#include <unordered_map>
#include <vector>

#include "utility/VuString.h"

class CVUAbstractAssetConfiguration;
class CVUAssetDirectory;

// One type directory of the assets folder ("drawable", "layout", ...) with its
// qualifier directories, in search order once sorted. It owns them.
class CVUTypeDirectory
{
public:
    explicit CVUTypeDirectory(const CVUString& name);
    CVUTypeDirectory(const CVUTypeDirectory& other);
    CVUTypeDirectory& operator=(const CVUTypeDirectory& other);
    ~CVUTypeDirectory();

    // Whether any of its directories carries a word the configuration recognises.
    bool IsQualifierSpecified(CVUAbstractAssetConfiguration* configuration) const;

    const CVUString& GetName() const
    {
        return m_name;
    }
    std::vector<CVUAssetDirectory*>& GetAssetDirectories()
    {
        return m_assetDirectories;
    }
    const std::vector<CVUAssetDirectory*>& GetAssetDirectories() const
    {
        return m_assetDirectories;
    }

    // Records, for every file name, the first directory in the current order that
    // holds it. Called whenever the order or the directories change.
    void RebuildIndex();
    // The first directory, in search order, that holds the file, or null.
    const CVUAssetDirectory* FindFile(const CVUString& name) const;

private:
    void Clear();

    CVUString m_name;
    std::vector<CVUAssetDirectory*> m_assetDirectories;
    // File name to the position of the first directory holding it.
    std::unordered_map<std::string, size_t> m_firstHolder;
};

#endif
