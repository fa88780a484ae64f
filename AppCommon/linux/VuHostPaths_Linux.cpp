/*
 * Works out the folders for the assets and the application's data, and creates the latter. The
 * functions keep no state: each returns false on failure, and the string it fills counts only
 * after true. GetLibraryDirectory() merely composes a path, which CreatePrivateDirectory() then
 * has to make.
 */
#include "VuHostPaths_Linux.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

bool CVUHostPathsLinux::GetResourcesDirectory(std::string& directory)
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink cuts a long path silently, so a result that fills all 4095 bytes is taken as
    // truncated and refused.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size() - 1)
        return false;
    std::string path(buffer.data(), static_cast<size_t>(length));
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    // "/opt/app/host" gives "/opt/app"; an executable directly under the root gives "/", not the
    // empty string.
    directory = slash == 0 ? std::string("/") : path.substr(0, slash);
    return true;
}

bool CVUHostPathsLinux::GetAssetsPath(bool assetsGiven, const std::string& assetsDirectory, std::string& path)
{
    if (assetsGiven)
    {
        // An empty folder that was explicitly given fails instead of falling back to the default.
        if (assetsDirectory.empty())
            return false;
        path = assetsDirectory;
        if (path.back() != '/')
            path += '/';
        return true;
    }
    std::string resources;
    if (!GetResourcesDirectory(resources))
        return false;
    path = resources + "/assets/";
    return true;
}

bool CVUHostPathsLinux::GetLibraryDirectory(const char* appName, const char* xdgDataHome, const char* home,
                                            std::string& directory)
{
    if (appName == nullptr || *appName == '\0')
        return false;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
    {
        directory = std::string(xdgDataHome) + "/" + appName;
        return true;
    }
    std::string homeDirectory = home != nullptr && home[0] == '/' ? home : "";
    if (homeDirectory.empty())
    {
        struct passwd entry;
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        // A user without an entry gives a return of 0 with found null, so both are tested. The
        // entry's strings lie in buffer and must be copied before it goes.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            homeDirectory = found->pw_dir;
    }
    if (homeDirectory.empty())
        return false;
    if (homeDirectory.size() > 1 && homeDirectory.back() == '/')
        homeDirectory.pop_back();
    directory = homeDirectory + "/.local/share/" + appName;
    return true;
}

bool CVUHostPathsLinux::CreatePrivateDirectory(const std::string& directory)
{
    if (directory.empty() || directory[0] != '/')
        return false;
    // Starts behind the root's slash: "/a/b" makes "/a", then "/a/b". Folders that exist already
    // keep their mode.
    std::string::size_type position = 1;
    for (;;)
    {
        const std::string::size_type slash = directory.find('/', position);
        const std::string part = directory.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        position = slash + 1;
    }
    struct stat info;
    // EEXIST is also reported for a plain file of that name, so only this check proves that the
    // path is a folder.
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
