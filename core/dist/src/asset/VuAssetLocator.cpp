/*
 * Turns an asset name and kind into a path below a base folder, answering from directory listings
 * taken earlier instead of probing the disk at lookup time. The public locator forwards to a state
 * object it owns. Setting the base or refreshing lists the disk, drops directories whose
 * qualifiers a configuration scores zero, and ranks the rest by the configurations. A lookup tries
 * the type directory of the kind, then the fallback directories in the order they were added.
 * Changes to the configurations, or to the files on disk, reach the ranking at the next scan.
 */
#include "asset/VuAssetLocator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "asset/VuAssetLocatorPriv.h"
#include "asset/VuAbstractAssetConfiguration.h"
#include "asset/VuAssetDirectory.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetTranslation.h"
#include "asset/VuDeviceType.h"
#include "asset/VuScreenDensity.h"
#include "asset/VuScreenOrientation.h"
#include "asset/VuScreenSize.h"
#include "asset/VuSurfaceHeight.h"
#include "asset/VuSurfaceWidth.h"
#include "asset/VuTypeDirectory.h"
#include "framework/VuLocale.h"
#include "logging/VuLog.h"

namespace
{
const char* const PATH_SEP = "/";
// Has to equal the fourth name in GetDirectoryNames: BuildTypeDirectory uses it to pick the type
// directory that has a locale level below it.
const char* const TEXT_DIRECTORY = "text";
const char* const OPEN_ERROR = "Could not process assets directory [%s]";

typedef std::pair<std::string, bool> Entry;  // name, is a directory

// The shared check, with one error line under the tag naming a refused name.
bool StaysInsideFolderLogged(const CVUString& name, const char* tag)
{
    const bool inside = CVUAssetLocator::StaysInsideFolder(name);
    if (!inside)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Refusing the asset name [%s]: it leaves the assets folder",
               name.GetData());
    }
    return inside;
}

// The entries of a directory (without "." and ".."), sorted by byte order so that
// ties rank alike on every machine. Entries whose type the listing does not give
// are asked with stat.
bool ListDirectory(const std::string& path, std::vector<Entry>* entries)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
    {
        // The list is left as it was; the callers log the failure with the path they tried.
        return false;
    }
    while (struct dirent* entry = readdir(dir))
    {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
        {
            continue;
        }
        bool isDirectory = false;
        if (entry->d_type == DT_DIR)
        {
            isDirectory = true;
        }
        else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            // stat follows links, so a link to a directory counts as a directory. A broken link
            // makes stat fail and is listed as a file.
            std::string full = path;
            // The base comes with its trailing slash and the deeper paths without one, so a slash
            // goes in just where it is missing.
            if (!full.empty() && full[full.size() - 1] != '/')
            {
                full += '/';
            }
            full += name;
            struct stat info;
            isDirectory = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries->push_back(Entry(name, isDirectory));
    }
    closedir(dir);
    std::sort(entries->begin(), entries->end());
    return true;
}

// A registered kind of another part of the engine, looked up once it exists.
class NamedKind
{
public:
    explicit NamedKind(const char* name) : m_name(name), m_pInfo(nullptr) {}
    const CVURuntimeTypeInfo* Get()
    {
        const CVURuntimeTypeInfo* info = m_pInfo.load();
        // A null result is not final: the next call finds null again and repeats the lookup, until
        // the kind has been registered. From then on the stored pointer answers.
        if (info == nullptr)
        {
            info = VuGetTypeInfo(m_name);
            m_pInfo.store(info);
        }
        return info;
    }

private:
    const char* m_name;
    std::atomic<const CVURuntimeTypeInfo*> m_pInfo;
};

}  // namespace

// ---------------------------------------------------------------------------
// CVUAssetLocatorPriv
// ---------------------------------------------------------------------------

const CVUString* CVUAssetLocatorPriv::GetDirectoryNames()
{
    // AssetTypeToString picks from this table by position, so a reordering has to be made in both
    // places. Callers get references into it, which stay valid because the array is static.
    static const CVUString s_directoryNames[5] = {"layout", "drawable", "shader", "text", ""};
    return s_directoryNames;
}

CVUAssetLocatorPriv::CVUAssetLocatorPriv()
    : m_configurations(), m_typeDirectories(), m_base(), m_fallbackDirectories()
{
    // The order is the default ranking: a better orientation outweighs any difference in the five
    // that follow, and density decides just among directories that tie on the others.
    m_configurations.push_back(new CVUScreenOrientation());
    m_configurations.push_back(new CVUDeviceType());
    m_configurations.push_back(new CVUScreenSize());
    m_configurations.push_back(new CVUSurfaceWidth());
    m_configurations.push_back(new CVUSurfaceHeight());
    m_configurations.push_back(new CVUScreenDensity());
}

CVUAssetLocatorPriv::CVUAssetLocatorPriv(const CVUAssetLocatorPriv& other)
    : m_configurations(), m_typeDirectories(), m_base(), m_fallbackDirectories()
{
    CopyFrom(other);
}

CVUAssetLocatorPriv& CVUAssetLocatorPriv::operator=(const CVUAssetLocatorPriv& other)
{
    // Without this test a self-assignment would delete the very lists that CopyFrom is about to
    // read.
    if (this != &other)
    {
        DestroyAll();
        CopyFrom(other);
    }
    return *this;
}

CVUAssetLocatorPriv::~CVUAssetLocatorPriv()
{
    DestroyAll();
}

// Copies deeply, since both objects delete what their lists point to. It appends, so the lists
// must be empty on entry; the disk is not read again.
void CVUAssetLocatorPriv::CopyFrom(const CVUAssetLocatorPriv& other)
{
    m_base = other.m_base;
    for (size_t i = 0; i < other.m_configurations.size(); ++i)
    {
        m_configurations.push_back(other.m_configurations[i]->Clone());
    }
    for (size_t i = 0; i < other.m_typeDirectories.size(); ++i)
    {
        m_typeDirectories.push_back(new CVUTypeDirectory(*other.m_typeDirectories[i]));
    }
    for (size_t i = 0; i < other.m_fallbackDirectories.size(); ++i)
    {
        m_fallbackDirectories.push_back(new CVUAssetDirectory(*other.m_fallbackDirectories[i]));
    }
}

void CVUAssetLocatorPriv::DestroyTypeDirectories()
{
    for (size_t i = 0; i < m_typeDirectories.size(); ++i)
    {
        delete m_typeDirectories[i];
    }
    m_typeDirectories.clear();
}

void CVUAssetLocatorPriv::DestroyAll()
{
    DestroyTypeDirectories();
    ClearConfigurationProperties();
    ClearFallbackDirectories();
}

// The base must end with a slash, because type directory names are appended to it directly:
// "assets/" and "text" give "assets/text".
void CVUAssetLocatorPriv::SetBase(const CVUString& path)
{
    // The same path does not cause a new scan; picking up changed files or configurations under an
    // unchanged base takes Refresh.
    if (path == m_base)
    {
        return;
    }
    m_base = path;
    DestroyTypeDirectories();
    BuildFileStructure(m_base);
    SortDirectoryStructure();
}

void CVUAssetLocatorPriv::Refresh()
{
    DestroyTypeDirectories();
    BuildFileStructure(m_base);
    SortDirectoryStructure();
    const size_t count = m_fallbackDirectories.size();
    // Each round takes the first fallback off and adds a fresh listing at the end, so after count
    // rounds the order is the old one: A, B becomes B, A and then A, B. A directory that can no
    // longer be listed drops out.
    for (size_t i = 0; i < count; ++i)
    {
        CVUAssetDirectory* first = m_fallbackDirectories.front();
        m_fallbackDirectories.erase(m_fallbackDirectories.begin());
        // Has to be a copy, as the directory that holds the name is deleted on the next line.
        const CVUString path = first->GetName();
        delete first;
        AddFallbackDirectory(path);
    }
}

// Takes ownership of the configuration and ignores null. The directories keep their present order
// until SortDirectoryStructure runs again, through Refresh or a SetBase with a different path.
void CVUAssetLocatorPriv::AddConfigurationProperty(CVUAbstractAssetConfiguration* configuration, int priority)
{
    if (configuration == nullptr)
    {
        return;
    }
    // Adding a pointer that is already in the list moves it instead of doubling it; two entries
    // would be deleted twice.
    m_configurations.erase(std::remove(m_configurations.begin(), m_configurations.end(), configuration),
                           m_configurations.end());
    if (priority == CVUAssetLocator::PRIORITY_HIGH)
    {
        m_configurations.insert(m_configurations.begin(), configuration);
    }
    else
    {
        m_configurations.push_back(configuration);
    }
}

// Deletes each configuration that recognises the qualifier, so a pointer the caller kept to one of
// them dangles afterwards.
void CVUAssetLocatorPriv::RemoveConfigurationProperties(const CVUString& qualifier)
{
    std::vector<CVUAbstractAssetConfiguration*>::iterator it = m_configurations.begin();
    while (it != m_configurations.end())
    {
        if ((*it)->IsQualifier(qualifier))
        {
            delete *it;
            it = m_configurations.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void CVUAssetLocatorPriv::ClearConfigurationProperties()
{
    for (size_t i = 0; i < m_configurations.size(); ++i)
    {
        delete m_configurations[i];
    }
    m_configurations.clear();
}

// Lists the files directly inside the path, with no type or qualifier level. A path that cannot be
// listed is logged and not added.
void CVUAssetLocatorPriv::AddFallbackDirectory(const CVUString& path)
{
    CVUAssetDirectory* directory = BuildAssetDirectory(path, CVUString());
    if (directory != nullptr)
    {
        // The directory was built with an empty name; GetPath and Refresh both need its full path
        // there.
        directory->SetName(path);
        m_fallbackDirectories.push_back(directory);
    }
}

void CVUAssetLocatorPriv::ClearFallbackDirectories()
{
    for (size_t i = 0; i < m_fallbackDirectories.size(); ++i)
    {
        delete m_fallbackDirectories[i];
    }
    m_fallbackDirectories.clear();
}

// Adds one type directory for each visible subdirectory of the base. Files directly in the base
// are not recorded, and a base that cannot be listed leaves no type directories, so lookups go to
// the fallbacks.
void CVUAssetLocatorPriv::BuildFileStructure(CVUString base)
{
    std::vector<Entry> entries;
    if (!ListDirectory(base.ToStdString(), &entries))
    {
        VU_LOG("CVUAssetLocatorPriv::BuildFileStructure", VU_LOG_SEVERITY_ERROR, OPEN_ERROR, base.GetData());
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].second || entries[i].first[0] == '.')
        {
            continue;
        }
        CVUTypeDirectory* type = BuildTypeDirectory(base, CVUString(entries[i].first));
        if (type != nullptr)
        {
            m_typeDirectories.push_back(type);
        }
    }
}

CVUTypeDirectory* CVUAssetLocatorPriv::BuildTypeDirectory(CVUString base, CVUString name)
{
    CVUString path = base;
    path.Append(name);
    // Texts have one more level, the current locale: the qualified directories are read from
    // "text/<locale>". The locale is taken at scan time, so a change of locale needs a Refresh
    // before the listing matches it.
    if (name == TEXT_DIRECTORY)
    {
        const CVUString locale = CVULocale::GetLocale().ToString();
        if (locale.IsNotEmpty())
        {
            path.Append(PATH_SEP);
            path.Append(locale);
        }
    }
    std::vector<Entry> entries;
    if (!ListDirectory(path.ToStdString(), &entries))
    {
        VU_LOG("CVUAssetLocatorPriv::BuildTypeDirectory", VU_LOG_SEVERITY_ERROR, OPEN_ERROR, path.GetData());
        // With null the caller adds no type directory, and assets of this kind are then sought in
        // the fallbacks alone.
        return nullptr;
    }
    CVUTypeDirectory* type = new CVUTypeDirectory(name);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].second || entries[i].first[0] == '.')
        {
            continue;
        }
        CVUAssetDirectory* directory = BuildAssetDirectory(path, CVUString(entries[i].first));
        if (directory != nullptr)
        {
            type->GetAssetDirectories().push_back(directory);
        }
    }
    return type;
}

// Records the plain files of one directory and does not descend further. An empty name, as
// AddFallbackDirectory passes, makes it list the path itself. The caller owns the result.
CVUAssetDirectory* CVUAssetLocatorPriv::BuildAssetDirectory(CVUString path, CVUString name)
{
    CVUString full = path;
    full.Append(PATH_SEP);
    full.Append(name);
    std::vector<Entry> entries;
    if (!ListDirectory(full.ToStdString(), &entries))
    {
        VU_LOG("CVUAssetLocatorPriv::BuildAssetDirectory", VU_LOG_SEVERITY_ERROR, OPEN_ERROR, full.GetData());
        return nullptr;
    }
    CVUAssetDirectory* directory = new CVUAssetDirectory(name);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].second)
        {
            directory->AddFile(CVUString(entries[i].first));
        }
    }
    // The hyphen-separated pieces of the name become the qualifiers, so "a-b" is tested as "a" and
    // as "b".
    directory->SetQualifiers(name.Split("-", true));
    return directory;
}

// A score of 0 stands for no match and sorts last; among the others the lower score is better.
// Scores 5, 0 and 2 therefore end up as 2, 5, 0. Equal scores compare false both ways, which
// std::stable_sort requires.
bool CVUAssetLocatorPriv::Sort::operator()(const CVUAssetDirectory* a, const CVUAssetDirectory* b) const
{
    const CVUString qa = a->ContainsQualifier(m_pConfiguration);
    const CVUString qb = b->ContainsQualifier(m_pConfiguration);
    const VU_UINT32 sa = qa.IsNotEmpty() ? m_pConfiguration->Test(qa) : 0;
    const VU_UINT32 sb = qb.IsNotEmpty() ? m_pConfiguration->Test(qb) : 0;
    if (sa != 0 && sb != 0)
    {
        return sa < sb;
    }
    return sa > sb;
}

bool CVUAssetLocatorPriv::MatchTypeName::operator()(const CVUTypeDirectory* directory) const
{
    return directory->GetName() == m_name;
}

void CVUAssetLocatorPriv::SortDirectoryStructure()
{
    for (size_t t = 0; t < m_typeDirectories.size(); ++t)
    {
        CVUTypeDirectory* type = m_typeDirectories[t];
        std::vector<CVUAssetDirectory*>& directories = type->GetAssetDirectories();
        std::vector<CVUAssetDirectory*>::iterator it = directories.begin();
        while (it != directories.end())
        {
            // Rejected directories go before the sort, so that no lookup can find a file in them.
            if (ContradictConfig(*it))
            {
                delete *it;
                it = directories.erase(it);
            }
            else
            {
                ++it;
            }
        }
        // Sorting runs from the least significant configuration to the most significant one. As
        // each sort is stable, ties in a later sort keep the order of the earlier ones, and the
        // first configuration decides in the end.
        for (size_t c = m_configurations.size(); c > 0; --c)
        {
            std::stable_sort(directories.begin(), directories.end(), Sort(m_configurations[c - 1]));
        }
        // The list was filled, pruned and reordered directly through GetAssetDirectories, so the
        // index is rebuilt once the order is final.
        type->RebuildIndex();
        VU_LOG("CVUAssetLocator", VU_LOG_SEVERITY_INFO, "Asset search paths for: %s", type->GetName().GetData());
        for (size_t i = 0; i < directories.size(); ++i)
        {
            VU_LOG("CVUAssetLocator", VU_LOG_SEVERITY_INFO, "        %s", directories[i]->GetName().GetData());
        }
    }
}

// One qualifier that a configuration recognises but scores 0 is enough to reject the directory,
// however well the others match. Qualifiers no configuration recognises are ignored.
bool CVUAssetLocatorPriv::ContradictConfig(CVUAssetDirectory* directory) const
{
    const std::vector<CVUString>& qualifiers = directory->GetQualifiers();
    for (size_t q = 0; q < qualifiers.size(); ++q)
    {
        for (size_t c = 0; c < m_configurations.size(); ++c)
        {
            if (m_configurations[c]->IsQualifier(qualifiers[q]) && m_configurations[c]->Test(qualifiers[q]) == 0)
            {
                return true;
            }
        }
    }
    return false;
}

// The tests run in order and the first match decides. CanCastTo also accepts derived classes, so a
// subclass shares the directory of its base.
const CVUString& CVUAssetLocatorPriv::AssetTypeToString(const CVURuntimeTypeInfo& kind) const
{
    const CVUString* names = GetDirectoryNames();
    // Kinds that other parts of the engine register are looked up by class name.
    static NamedKind s_timeline("CVUAssetTimelineSource");
    static NamedKind s_viewTemplate("CVUAssetViewTemplate");
    static NamedKind s_texture("CVUAssetTextureBase");
    const CVURuntimeTypeInfo* timeline = s_timeline.Get();
    if (timeline != nullptr && kind.CanCastTo(*timeline))
    {
        return names[0];
    }
    const CVURuntimeTypeInfo* viewTemplate = s_viewTemplate.Get();
    if (viewTemplate != nullptr && kind.CanCastTo(*viewTemplate))
    {
        return names[0];
    }
    const CVURuntimeTypeInfo* texture = s_texture.Get();
    if (texture != nullptr && kind.CanCastTo(*texture))
    {
        return names[1];
    }
    if (kind.CanCastTo(CVUAssetShaderObject::GetClassTypeInfo()))
    {
        return names[2];
    }
    if (kind.CanCastTo(CVUAssetTranslation::GetClassTypeInfo()))
    {
        return names[3];
    }
    // No scanned directory has an empty name, so for these kinds GetAssetTypeDir returns null and
    // the fallbacks decide.
    return names[4];
}

CVUTypeDirectory* CVUAssetLocatorPriv::GetAssetTypeDir(const CVURuntimeTypeInfo& kind) const
{
    const CVUString& name = AssetTypeToString(kind);
    // The matcher keeps a reference to the name, which is fine here because AssetTypeToString
    // returns an entry of a static table.
    std::vector<CVUTypeDirectory*>::const_iterator found =
        std::find_if(m_typeDirectories.begin(), m_typeDirectories.end(), MatchTypeName(name));
    return found != m_typeDirectories.end() ? *found : nullptr;
}

CVUString CVUAssetLocatorPriv::GetPath(const CVUString& name, const CVURuntimeTypeInfo& kind) const
{
    // A name found nowhere is handed back as it is, so one that could reach
    // outside the assets folder is refused before any search.
    if (!StaysInsideFolderLogged(name, "CVUAssetLocator::GetPath"))
    {
        return CVUString();
    }
    // The path grows piece by piece: base "assets/", then "drawable/", the directory that holds
    // the file, a slash and the name. A fallback hit replaces the whole of it.
    CVUString result = m_base;
    bool found = false;
    const CVUTypeDirectory* type = GetAssetTypeDir(kind);
    if (type != nullptr)
    {
        result.Append(type->GetName());
        result.Append(PATH_SEP);
        if (kind == CVUAssetTranslation::GetClassTypeInfo())
        {
            result.Append(CVULocale::GetLocale().ToString());
            result.Append(PATH_SEP);
        }
        const CVUAssetDirectory* holder = type->FindFile(name);
        if (holder != nullptr)
        {
            result.Append(holder->GetName());
            found = true;
        }
    }
    for (size_t i = 0; i < m_fallbackDirectories.size() && !found; ++i)
    {
        if (m_fallbackDirectories[i]->ContainsFile(name))
        {
            result = m_fallbackDirectories[i]->GetName();
            found = true;
        }
    }
    if (!found)
    {
        VU_LOG("CVUAssetLocator::GetPath", VU_LOG_SEVERITY_ERROR,
               "Could not resolve path for [%s]. The file was not found in any of the current asset search "
              "directories or fallback directories. Verify that the asset is bundled with the application and "
              "that it exists in the correct directory.", name.GetData());
        // Removes the part already put together, so that the bare name comes back without a folder
        // in front.
        result.Clear();
    }
    if (result.IsNotEmpty())
    {
        result.Append(PATH_SEP);
    }
    result.Append(name);
    return result;
}

// ---------------------------------------------------------------------------
// CVUAssetLocator
// ---------------------------------------------------------------------------

CVUAssetLocator::CVUAssetLocator() : m_pPriv(new CVUAssetLocatorPriv())
{
}

CVUAssetLocator::CVUAssetLocator(const CVUAssetLocator& other) : m_pPriv(new CVUAssetLocatorPriv(*other.m_pPriv))
{
}

CVUAssetLocator& CVUAssetLocator::operator=(const CVUAssetLocator& other)
{
    if (this != &other)
    {
        // The copy is complete before the old state is deleted, so an exception while copying
        // leaves this locator as it was.
        CVUAssetLocatorPriv* copy = new CVUAssetLocatorPriv(*other.m_pPriv);
        delete m_pPriv;
        m_pPriv = copy;
    }
    return *this;
}

CVUAssetLocator::~CVUAssetLocator()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

void CVUAssetLocator::SetBase(const CVUString& path)
{
    m_pPriv->SetBase(path);
}

// The reference points into the private state: SetBase changes the text behind it, and assigning
// to the locator or destroying it ends its life.
const CVUString& CVUAssetLocator::GetBase() const
{
    return m_pPriv->m_base;
}

void CVUAssetLocator::Refresh()
{
    m_pPriv->Refresh();
}

void CVUAssetLocator::AddConfigurationProperty(CVUAbstractAssetConfiguration* configuration, PRIORITY priority)
{
    m_pPriv->AddConfigurationProperty(configuration, priority);
}

void CVUAssetLocator::RemoveConfigurationProperties(const CVUString& qualifier)
{
    m_pPriv->RemoveConfigurationProperties(qualifier);
}

void CVUAssetLocator::ClearConfigurationProperties()
{
    m_pPriv->ClearConfigurationProperties();
}

void CVUAssetLocator::AddFallbackDirectory(const CVUString& path)
{
    m_pPriv->AddFallbackDirectory(path);
}

void CVUAssetLocator::ClearFallbackDirectories()
{
    m_pPriv->ClearFallbackDirectories();
}

CVUString CVUAssetLocator::GetPath(const CVUString& name, const CVURuntimeTypeInfo& kind) const
{
    return m_pPriv->GetPath(name, kind);
}

// Refuses a leading slash and any segment that is exactly "..". In "a/../b" the segments are "a",
// ".." and "b", and the second one refuses it; "a..b" is a single segment and passes. The empty
// name passes too.
bool CVUAssetLocator::StaysInsideFolder(const CVUString& name)
{
    const std::string text(name.GetData());
    bool inside = text.empty() || text[0] != '/';
    size_t start = 0;
    while (inside && start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        if (text.compare(start, end - start, "..") == 0)
        {
            inside = false;
        }
        // Reaches size + 1 after the last segment, which ends the loop; the <= in its condition
        // lets the empty piece after a trailing slash be looked at as well.
        start = end + 1;
    }
    return inside;
}

// Puts base and name together without looking whether the file exists. A refused name gives an
// empty string.
CVUString CVUAssetLocator::GetPathInBase(const CVUString& name) const
{
    if (!StaysInsideFolderLogged(name, "CVUAssetLocator::GetPathInBase"))
    {
        return CVUString();
    }
    return m_pPriv->m_base + name;
}
