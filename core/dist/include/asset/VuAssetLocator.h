#ifndef VUASSETLOCATOR_H
#define VUASSETLOCATOR_H

#include "utility/VuString.h"

class CVUAbstractAssetConfiguration;
class CVUAssetLocatorPriv;
class CVURuntimeTypeInfo;

// Turns a bare asset file name and an asset kind into a file path. It keeps an
// in-memory listing of the assets folder (type directories, qualifier
// directories ranked for this device, their files), read when the base is set
// and on every refresh; GetPath never touches the file system.
class CVUAssetLocator
{
public:
    enum PRIORITY
    {
        PRIORITY_LOW = 0,
        PRIORITY_HIGH = 1
    };

    CVUAssetLocator();
    CVUAssetLocator(const CVUAssetLocator& other);
    CVUAssetLocator& operator=(const CVUAssetLocator& other);
    ~CVUAssetLocator();

    // The base is given with a trailing "/". A different base rebuilds the listing.
    void SetBase(const CVUString& path);
    const CVUString& GetBase() const;
    // Reads the type and fallback directories again.
    void Refresh();

    // Takes ownership; first for PRIORITY_HIGH, else last. Used at the next build.
    void AddConfigurationProperty(CVUAbstractAssetConfiguration* configuration, PRIORITY priority);
    void RemoveConfigurationProperties(const CVUString& qualifier);
    void ClearConfigurationProperties();

    void AddFallbackDirectory(const CVUString& path);
    void ClearFallbackDirectories();

    // The path of the name for assets of the kind, or the name itself (with an
    // error) when it is found nowhere. A name that could leave the assets
    // folder (absolute, or with a ".." part) gives an empty path, with an error
    // line naming it.
    CVUString GetPath(const CVUString& name, const CVURuntimeTypeInfo& kind) const;
    // The name appended to the base, for files that lie directly in the assets
    // folder (fonts); refused names as for GetPath.
    CVUString GetPathInBase(const CVUString& name) const;

    // Whether a name joined onto a folder stays inside it: it is not absolute
    // and no "/"-separated part of it is ".." (so "a..b.html" stays inside).
    // Logs nothing; the check of every caller that joins a given name onto a folder.
    static bool StaysInsideFolder(const CVUString& name);

private:
    CVUAssetLocatorPriv* m_pPriv;
};

#endif
