/*
 * Checks where the host finds its library, resources and assets folders, and how it creates a
 * private one. The library rule is tested by passing the environment values as arguments, so the
 * process environment stays untouched; the other tests use the running executable's path and a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "VuHostPaths_Linux.h"

TEST(HostPaths, LibraryDirectoryRule)
{
    std::string directory;
    ASSERT_TRUE(CVUHostPathsLinux::GetLibraryDirectory("App", "/data", "/home/u", directory));
    EXPECT_EQ("/data/App", directory);
    // A relative XDG_DATA_HOME is ignored.
    ASSERT_TRUE(CVUHostPathsLinux::GetLibraryDirectory("App", "rel/data", "/home/u", directory));
    EXPECT_EQ("/home/u/.local/share/App", directory);
    // The trailing slash on the home folder must not produce a double slash in the result.
    ASSERT_TRUE(CVUHostPathsLinux::GetLibraryDirectory("App", nullptr, "/home/u/", directory));
    EXPECT_EQ("/home/u/.local/share/App", directory);
    // Without HOME the password entry gives the home folder.
    ASSERT_TRUE(CVUHostPathsLinux::GetLibraryDirectory("App", nullptr, nullptr, directory));
    // Position 0 for the first slash means the path is absolute.
    EXPECT_EQ(0u, directory.find('/'));
    EXPECT_NE(std::string::npos, directory.find("/.local/share/App"));
    EXPECT_FALSE(CVUHostPathsLinux::GetLibraryDirectory("", "/data", "/home/u", directory));
}

TEST(HostPaths, AssetsPathBesideTheExecutableOrGiven)
{
    std::string resources;
    ASSERT_TRUE(CVUHostPathsLinux::GetResourcesDirectory(resources));
    char buffer[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", buffer, sizeof(buffer) - 1), 0);
    EXPECT_EQ(std::string(buffer).substr(0, std::string(buffer).rfind('/')), resources);

    std::string path;
    ASSERT_TRUE(CVUHostPathsLinux::GetAssetsPath(false, "", path));
    EXPECT_EQ(resources + "/assets/", path);
    ASSERT_TRUE(CVUHostPathsLinux::GetAssetsPath(true, "/opt/assets", path));
    EXPECT_EQ("/opt/assets/", path);
    ASSERT_TRUE(CVUHostPathsLinux::GetAssetsPath(true, "/opt/assets/", path));
    EXPECT_EQ("/opt/assets/", path);
}

TEST(HostPaths, PrivateDirectoryIsCreatedWithMode0700)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char base[] = "/tmp/vuhostpathsXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(base));
    // Neither "a" nor "b" exists yet, so the call has to create the parent too.
    const std::string directory = std::string(base) + "/a/b";
    ASSERT_TRUE(CVUHostPathsLinux::CreatePrivateDirectory(directory));
    struct stat info;
    ASSERT_EQ(0, stat(directory.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    EXPECT_TRUE(CVUHostPathsLinux::CreatePrivateDirectory(directory));  // exists already
    EXPECT_FALSE(CVUHostPathsLinux::CreatePrivateDirectory("relative/dir"));
    // rmdir removes only empty folders, hence innermost first.
    rmdir(directory.c_str());
    rmdir((std::string(base) + "/a").c_str());
    rmdir(base);
}
