/*
 * Checks directory creation and the local directory lookup against the real file system, with stat
 * as the judge of what exists. Each test makes its own folder, and those that use relative paths
 * also enter it through a scoped guard. The guard is declared after the folder, so it is destroyed
 * first and the process has left the folder before the folder object goes away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "ValuesTestFolder.h"
#include "utility/VuStdLib.h"
#include "utility/VuString.h"

namespace
{
bool IsDirectory(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Runs the body with the working directory set to the folder, then restores it.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string &path)
    {
        // With a null buffer getcwd allocates the result, so it is copied into the member before
        // it is freed.
        char *saved = getcwd(nullptr, 0);
        m_saved = saved;
        free(saved);
        EXPECT_EQ(0, chdir(path.c_str()));
    }
    ~WorkingDirectory() { EXPECT_EQ(0, chdir(m_saved.c_str())); }

private:
    std::string m_saved;
};
} // namespace

TEST(FileSystem, LocalDirectoryIsTheWorkingDirectory)
{
    ValuesTestFolder folder;
    WorkingDirectory inside(folder.Path());
    // realpath resolves symbolic links, since the working directory reported by the system is
    // already resolved.
    char *expected = realpath(folder.Path().c_str(), nullptr);
    EXPECT_EQ(std::string(expected), VuGetLocalDirectory().ToStdString());
    free(expected);
}

TEST(FileSystem, MakeDirectoryFollowsDotDotWithoutCreatingIt)
{
    ValuesTestFolder folder;
    WorkingDirectory inside(folder.Path());
    const CVUString before = VuGetLocalDirectory();
    // b is created although ".." leaves it again, and c lands beside it inside a.
    EXPECT_TRUE(VuMakeDirectory("a/b/../c"));
    EXPECT_TRUE(IsDirectory("a"));
    EXPECT_TRUE(IsDirectory("a/b"));
    EXPECT_TRUE(IsDirectory("a/c"));
    EXPECT_FALSE(IsDirectory("c"));
    EXPECT_TRUE(before == VuGetLocalDirectory());
    // Existing directories along the path are accepted.
    EXPECT_TRUE(VuMakeDirectory("a/b/d/"));
    EXPECT_TRUE(IsDirectory("a/b/d"));
}

TEST(FileSystem, MakeDirectoryWithAnAbsolutePathAndAFailure)
{
    ValuesTestFolder folder;
    const std::string deep = folder.Path() + "/x//y/z";
    EXPECT_TRUE(VuMakeDirectory(CVUString(deep)));
    EXPECT_TRUE(IsDirectory(folder.Path() + "/x/y/z"));

    // A plain file stands where a parent directory is needed, so creation has to fail.
    const std::string file = folder.Path() + "/plain";
    FILE *f = fopen(file.c_str(), "w");
    fclose(f);
    EXPECT_FALSE(VuMakeDirectory(CVUString(file + "/sub")));
}
