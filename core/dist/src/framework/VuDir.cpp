/*
 * Lists a directory's entries through opendir() and readdir(), and supplies the "/" separator that
 * the file path helpers split at.
 */
#include "framework/VuDir.h"

#include <dirent.h>

#include <algorithm>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUDir";
}

const CVUString& CVUDir::GetSeparator()
{
    static const CVUString s_separator("/");
    return s_separator;
}

std::vector<CVUString> CVUDir::GetListing(const CVUString& path)
{
    std::vector<CVUString> names;
    DIR* dir = opendir(path.GetData());
    if (dir == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "[%s] could not be found or is not a directory.", path.GetData());
        return names;
    }
    // Names come without the directory part, and readdir() reports "." and ".." too, so callers
    // must expect both.
    while (const dirent* entry = readdir(dir))
        names.push_back(CVUString(entry->d_name));
    closedir(dir);
    // Sorted, so that listings are the same on every file system.
    std::sort(names.begin(), names.end());
    return names;
}
