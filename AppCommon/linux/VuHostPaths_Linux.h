#ifndef VUHOSTPATHS_LINUX_H
#define VUHOSTPATHS_LINUX_H

#include <string>

// Where the host finds the application's resources and keeps its data.
class CVUHostPathsLinux
{
public:
    // The folder holding the running executable (from /proc/self/exe), without a
    // final "/". False when it cannot be read.
    static bool GetResourcesDirectory(std::string& directory);

    // The assets path: the given folder with a final "/" when one is given,
    // else the resources directory followed by "/assets/". False when neither is
    // available.
    static bool GetAssetsPath(bool assetsGiven, const std::string& assetsDirectory, std::string& path);

    // The application's library (data) folder: $XDG_DATA_HOME/<appName> when that
    // variable holds an absolute path, else $HOME/.local/share/<appName>, HOME
    // falling back to the password entry. The variables are passed in (null when
    // unset) so that the rule can be checked without touching the environment.
    static bool GetLibraryDirectory(const char* appName, const char* xdgDataHome, const char* home,
                                    std::string& directory);

    // Creates the folder and its missing parents, each with mode 0700. False when
    // it neither exists nor can be made.
    static bool CreatePrivateDirectory(const std::string& directory);
};

#endif
