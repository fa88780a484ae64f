#ifndef VUASSETLOCATORPRIV_H
#define VUASSETLOCATORPRIV_H

#include <vector>

#include "utility/VuString.h"

class CVUAbstractAssetConfiguration;
class CVUAssetDirectory;
class CVURuntimeTypeInfo;
class CVUTypeDirectory;

// The locator's state: the configurations (first most significant), the type
// directories, the base and the fallback directories, all owned.
class CVUAssetLocatorPriv
{
public:
    // The type-directory names of the asset kinds, and "" for the others.
    static const CVUString* GetDirectoryNames();

    CVUAssetLocatorPriv();
    CVUAssetLocatorPriv(const CVUAssetLocatorPriv& other);
    CVUAssetLocatorPriv& operator=(const CVUAssetLocatorPriv& other);
    ~CVUAssetLocatorPriv();

    void SetBase(const CVUString& path);
    void Refresh();
    void AddConfigurationProperty(CVUAbstractAssetConfiguration* configuration, int priority);
    void RemoveConfigurationProperties(const CVUString& qualifier);
    void ClearConfigurationProperties();
    void AddFallbackDirectory(const CVUString& path);
    void ClearFallbackDirectories();
    CVUString GetPath(const CVUString& name, const CVURuntimeTypeInfo& kind) const;

    void BuildFileStructure(CVUString base);
    CVUTypeDirectory* BuildTypeDirectory(CVUString base, CVUString name);
    CVUAssetDirectory* BuildAssetDirectory(CVUString path, CVUString name);
    void SortDirectoryStructure();
    bool ContradictConfig(CVUAssetDirectory* directory) const;
    CVUTypeDirectory* GetAssetTypeDir(const CVURuntimeTypeInfo& kind) const;
    const CVUString& AssetTypeToString(const CVURuntimeTypeInfo& kind) const;

    // Orders two asset directories by one configuration's score.
    struct Sort
    {
        explicit Sort(const CVUAbstractAssetConfiguration* configuration) : m_pConfiguration(configuration)
        {
        }
        bool operator()(const CVUAssetDirectory* a, const CVUAssetDirectory* b) const;
        const CVUAbstractAssetConfiguration* m_pConfiguration;
    };

    // Tells whether a type directory bears a name.
    struct MatchTypeName
    {
        explicit MatchTypeName(const CVUString& name) : m_name(name)
        {
        }
        bool operator()(const CVUTypeDirectory* directory) const;
        const CVUString& m_name;
    };

    std::vector<CVUAbstractAssetConfiguration*> m_configurations;
    std::vector<CVUTypeDirectory*> m_typeDirectories;
    CVUString m_base;
    std::vector<CVUAssetDirectory*> m_fallbackDirectories;

private:
    void CopyFrom(const CVUAssetLocatorPriv& other);
    void DestroyAll();
    void DestroyTypeDirectories();
};

#endif
