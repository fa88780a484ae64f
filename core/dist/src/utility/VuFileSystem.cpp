// Working directory and directory creation.

#include "utility/VuStdLib.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "utility/VuString.h"

CVUString VuGetLocalDirectory()
{
    // getcwd allocates a buffer of the length it needs: no path is too long.
    char *directory = getcwd(nullptr, 0);
    if (directory == nullptr)
    {
        return CVUString();
    }
    CVUString result(directory);
    free(directory);
    return result;
}

bool VuMakeDirectory(const CVUString &path)
{
    // Each cumulative prefix of the path is created in turn ("a", "a/b",
    // "a/b/../c"); ".." only steps back and creates nothing. The working
    // directory is never changed, so other threads' relative paths keep
    // resolving where they should.
    const std::vector<CVUString> parts = path.Split("/", true);
    std::string prefix = path.ToStdString().compare(0, 1, "/") == 0 ? "/" : "";
    for (const CVUString &part : parts)
    {
        if (!prefix.empty() && prefix.back() != '/')
        {
            prefix += '/';
        }
        prefix += part.ToStdString();
        if (part == "..")
        {
            continue;
        }
        if (mkdir(prefix.c_str(), 0770) != 0 && errno != EEXIST)
        {
            return false;
        }
    }
    return true;
}
