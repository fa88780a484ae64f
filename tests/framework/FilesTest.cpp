/*
 * Checks how paths are split into parent and filename and how a directory is listed. The path
 * functions work on text alone, while the listing tests build real directories in a TempDir and
 * compare complete results, including the error line for a path that cannot be listed.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "framework/VuDir.h"
#include "framework/VuFile.h"
#include "framework/VuFileWatcher.h"

TEST(File, SplitsAtTheLastSeparator)
{
    struct Row
    {
        const char* path;
        const char* filename;
        const char* parent;
    };
    // The parent keeps its final separator, so parent and filename joined give the path again:
    // "a/b/" and "c.txt" make "a/b/c.txt". A path that ends in "/" has an empty filename.
    const Row rows[] = {
        {"a/b/c.txt", "c.txt", "a/b/"}, {"c.txt", "c.txt", ""}, {"/c.txt", "c.txt", "/"},
        {"a/b/", "", "a/b/"},           {"/", "", "/"},         {"", "", ""},
        // Only "/" separates; nothing is normalised.
        {"a\\b.txt", "a\\b.txt", ""},   {"a//./..", "..", "a//./"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(CVUString(row.filename), CVUFile::ExtractFilenameFromPath(row.path)) << row.path;
        EXPECT_EQ(CVUString(row.parent), CVUFile::ExtractParentFromPath(row.path)) << row.path;
    }
}

TEST(File, MultiByteCharactersBeforeTheSeparator)
{
    // In UTF-8 the parent here is 10 characters but 14 bytes long, so mixing character and byte
    // positions would cut the path in the wrong place.
    EXPECT_EQ(CVUString("fichier.txt"), CVUFile::ExtractFilenameFromPath("été/ñandú/fichier.txt"));
    EXPECT_EQ(CVUString("été/ñandú/"), CVUFile::ExtractParentFromPath("été/ñandú/fichier.txt"));
    EXPECT_EQ(CVUString("日本.txt"), CVUFile::ExtractFilenameFromPath("路/日本.txt"));
}

TEST(Dir, SeparatorIsOneSharedString)
{
    EXPECT_EQ(CVUString("/"), CVUDir::GetSeparator());
    // Compares addresses: both calls must return a reference to the same object.
    EXPECT_EQ(&CVUDir::GetSeparator(), &CVUDir::GetSeparator());
}

TEST(Dir, EmptyDirectoryListsDotAndDotDot)
{
    TempDir dir;
    const std::vector<CVUString> names = CVUDir::GetListing(dir.Path().c_str());
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(CVUString("."), names[0]);
    EXPECT_EQ(CVUString(".."), names[1]);
}

TEST(Dir, ListingHoldsEveryEntrySortedByName)
{
    TempDir dir;
    WriteFile(dir.File("b.txt"), "b");
    WriteFile(dir.File("B.txt"), "B");
    WriteFile(dir.File("a"), "");
    ASSERT_EQ(0, mkdir(dir.File("sub").c_str(), 0700));
    ASSERT_EQ(0, symlink("a", dir.File("link").c_str()));
    const std::vector<CVUString> names = CVUDir::GetListing(dir.Path().c_str());
    // The order goes by character code: "." comes before "B", and "B" before "a". The directory
    // and the link are listed under their own names, like files.
    const std::vector<CVUString> expected = {".", "..", "B.txt", "a", "b.txt", "link", "sub"};
    EXPECT_EQ(expected, names);
}

TEST(Dir, RegularFileOrMissingPathGivesNothingAndTheErrorLine)
{
    TempDir dir;
    WriteFile(dir.File("file"), "x");
    for (const std::string& path : {dir.File("file"), dir.File("missing")})
    {
        // A new capture for each path, so each must produce the line exactly once.
        StderrCapture capture;
        const std::vector<CVUString> names = CVUDir::GetListing(path.c_str());
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(" E/CVUDir: [" + path + "] could not be found or is not a directory.\n", capture.Finish());
    }
}

