/*
 * Exercises the standard library wrappers: allocation, a read cursor over a memory block, file
 * access, line reading, clocks and small helpers. The memory cursor and the file functions share
 * one numbering of seek origins, and each has adapters that work on untyped handles. File cases
 * run on a fixture with a folder of its own, where they write small files with known bytes and
 * read them back. Many cases pin down refusals: negative sizes, null streams, missing paths and
 * reads past the end must give a plain failure value.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "utility/VuStdLib.h"
#include "ValuesTestFolder.h"

namespace
{
// Binary mode and an explicit size keep embedded null bytes, as in the five-byte "ab\0cd" used
// below. Handing back the path lets a caller create a file and name it in one expression.
std::string WriteFile(const std::string &path, const std::string &content)
{
    FILE *file = fopen(path.c_str(), "wb");
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
    return path;
}
} // namespace

TEST(StdLibMemory, CallocZeroesAndReallocKeepsContent)
{
    unsigned char *block = static_cast<unsigned char *>(VU_CALLOC(64));
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(0, block[i]);
    }
    block[0] = 7;
    // Growing may move the block, so the result replaces the old pointer.
    block = static_cast<unsigned char *>(VU_REALLOC(block, 4096));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(7, block[0]);
    // Negative sizes are refused, not read as huge unsigned requests.
    EXPECT_EQ(nullptr, VU_MALLOC(-1));
    EXPECT_EQ(nullptr, VU_CALLOC(-8));
    // The result is not assigned to block: a refused request leaves the old block alive and still
    // owned by the caller, who reads and frees it below.
    EXPECT_EQ(nullptr, VU_REALLOC(block, -1));
    EXPECT_EQ(7, block[0]);
    VU_FREE(block);
}

TEST(StdLibMemoryCursor, SeeksAndReadsWithinBounds)
{
    const unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    memsource_struct *source = VU_MOPEN(data, sizeof(data));
    ASSERT_NE(nullptr, source);
    unsigned char out[10] = {};

    // Origin 0 is the start, 1 the end and 2 the current position. This is not the order of the
    // usual SEEK_CUR (1) and SEEK_END (2), so those constants must not be passed here.
    VU_MSEEK(source, 2, 1); // two before the end
    EXPECT_EQ(8, VU_MTELL(source));
    // Only two bytes are left, and a read that cannot be met in full delivers nothing and leaves
    // the cursor at 8.
    EXPECT_EQ(0, VU_MREAD(out, 1, 4, source));
    EXPECT_EQ(8, VU_MTELL(source));
    EXPECT_EQ(2, VU_MREAD(out, 1, 2, source));
    EXPECT_EQ(10, VU_MTELL(source));
    EXPECT_EQ(8, out[0]);
    EXPECT_EQ(9, out[1]);

    VU_MSEEK(source, 3, 0);
    // Relative to the current position: 3 + 2 = 5.
    VU_MSEEK(source, 2, 2);
    EXPECT_EQ(5, VU_MTELL(source));
    VU_MSEEK(source, 1, 3); // unknown origin: nothing happens
    EXPECT_EQ(5, VU_MTELL(source));
    // The result counts elements, not bytes: two elements of two bytes each, taken from offsets 5
    // to 8.
    EXPECT_EQ(2, VU_MREAD(out, 2, 2, source));
    EXPECT_EQ(0, memcmp(out, data + 5, 4));

    // The seek may leave the cursor outside the data; the read is what checks the position.
    VU_MSEEK(source, -1, 0);
    EXPECT_EQ(0, VU_MREAD(out, 1, 1, source)); // before the start
    VU_MCLOSE(source);
}

TEST(StdLibMemoryCursor, SizesThatWouldOverflowAreRefused)
{
    const unsigned char data[16] = {};
    memsource_struct *source = VU_MOPEN(data, sizeof(data));
    unsigned char out[16];
    VU_MSEEK(source, 4, 0);
    // Negative sizes or counts, and products that wrap in 32 bits.
    EXPECT_EQ(0, VU_MREAD(out, -1, 4, source));
    EXPECT_EQ(0, VU_MREAD(out, 4, -1, source));
    EXPECT_EQ(0, VU_MREAD(out, -4, -4, source));
    EXPECT_EQ(0, VU_MREAD(out, 65536, 65536, source)); // 2^32 wraps to 0 in 32 bits
    // 0x40000000 * 4 is also 2^32, so a product kept in 32 bits would look like an empty request.
    EXPECT_EQ(0, VU_MREAD(out, 0x40000000, 4, source));
    // The cursor is still where the seek put it, as a refused read does not advance it.
    EXPECT_EQ(4, VU_MTELL(source));
    // 4 + 2147483647 is 2147483651, which reads as -2147483645 in a signed 32-bit integer.
    VU_MSEEK(source, 0x7FFFFFFF, 2); // position wraps negative
    EXPECT_EQ(0, VU_MREAD(out, 1, 1, source));
    VU_MCLOSE(source);

    memsource_struct *empty = VU_MOPEN(nullptr, 0);
    EXPECT_EQ(0, VU_MREAD(out, 1, 1, empty));
    VU_MCLOSE(empty);
}

TEST(StdLibMemoryCursor, AdaptersReachTheSameCursor)
{
    unsigned char data[4] = {10, 20, 30, 40};
    void *handle = VU_VOID_MOPEN(data, nullptr, 4);
    VU_VOID_MSEEK(handle, 1, 0);
    unsigned char out[2];
    // One element of two bytes: the result is 1, the cursor goes from 1 to 3, and out receives 20
    // and 30.
    EXPECT_EQ(1, VU_VOID_MREAD(out, 2, 1, handle));
    EXPECT_EQ(3, VU_VOID_MTELL(handle));
    EXPECT_EQ(30, out[1]);
    VU_VOID_MCLOSE(handle);
}

// GoogleTest builds a new fixture object for each test, so the short file names used by the cases
// belong to that test's own folder.
class StdLibFileTest : public ::testing::Test
{
protected:
    ValuesTestFolder m_folder;
    std::string Path(const char *name) const { return m_folder.Path() + "/" + name; }
};

TEST_F(StdLibFileTest, SeekOriginsTellAndAdapters)
{
    const std::string path = WriteFile(Path("f.bin"), "0123456789");
    FILE *file = VU_FOPEN(nullptr, path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    // Same origin numbers as the memory cursor: two before the end of ten bytes is 8. Below, 3 + 1
    // gives 4, and the unknown origin 3 leaves the position alone.
    VU_FSEEK(file, -2, 1);
    EXPECT_EQ(8, VU_FTELL(file));
    VU_FSEEK(file, 3, 0);
    VU_FSEEK(file, 1, 2);
    EXPECT_EQ(4, VU_FTELL(file));
    VU_FSEEK(file, 0, 3);
    EXPECT_EQ(4, VU_FTELL(file));
    char out[3] = {};
    EXPECT_EQ(2, VU_VOID_FREAD(out, 1, 2, file));
    EXPECT_STREQ("45", out);
    EXPECT_EQ(6, VU_VOID_FTELL(file));
    // Seeking and closing accept a null stream and do nothing; the check is that the test survives
    // the calls.
    VU_FSEEK(nullptr, 0, 0);
    VU_FCLOSE(file);
    VU_FCLOSE(nullptr);

    void *handle = VU_VOID_FOPEN(const_cast<char *>(path.c_str()), const_cast<char *>("rb"), 0);
    ASSERT_NE(nullptr, handle);
    VU_VOID_FSEEK(handle, 9, 0);
    EXPECT_EQ(9, VU_VOID_FTELL(handle));
    VU_VOID_FCLOSE(handle);
}

TEST_F(StdLibFileTest, WideOpenTakesPathsOfAnyLength)
{
    // A path far beyond 255 bytes, with a non-ASCII name.
    std::wstring dir(m_folder.Path().begin(), m_folder.Path().end());
    std::string narrow = m_folder.Path();
    // Each folder name has 100 characters, within the usual limit for one name, but three of them
    // with their slashes add 303 to the path.
    for (int i = 0; i < 3; ++i)
    {
        const std::string part(100, static_cast<char>('a' + i));
        narrow += "/" + part;
        dir += L"/" + std::wstring(part.begin(), part.end());
        ASSERT_EQ(0, mkdir(narrow.c_str(), 0700));
    }
    dir += L"/\u00e9t\u00e9.txt";
    FILE *file = VU_WFOPEN(nullptr, dir.c_str(), L"wb");
    ASSERT_NE(nullptr, file);
    fputs("x", file);
    VU_FCLOSE(file);
    // Opening by raw bytes shows that the wide name was written as UTF-8, with U+00E9 becoming C3
    // A9.
    FILE *check = fopen((narrow + "/\xc3\xa9t\xc3\xa9.txt").c_str(), "rb");
    ASSERT_NE(nullptr, check);
    fclose(check);
    EXPECT_EQ(nullptr, VU_WFOPEN(nullptr, nullptr, L"rb"));
}

TEST_F(StdLibFileTest, TruncateCutsTheFile)
{
    const std::string path = WriteFile(Path("t.bin"), "0123456789");
    FILE *file = fopen(path.c_str(), "r+b");
    EXPECT_EQ(0, VU_TRUNCATE(file, 4));
    fclose(file);
    file = fopen(path.c_str(), "rb");
    unsigned int size = 0;
    char *data = VuReadFile(file, &size, 0);
    fclose(file);
    EXPECT_EQ(4u, size);
    VU_FREE(data);
    file = fopen(path.c_str(), "rb");
    EXPECT_EQ(-1, VU_TRUNCATE(file, 1)); // read-only stream
    fclose(file);
}

TEST_F(StdLibFileTest, ReadFileGivesTheBytesAndATerminator)
{
    unsigned int size = 99;
    // A failed read also sets the size to 0, so the 99 left in it cannot be taken for a length.
    EXPECT_EQ(nullptr, VuReadFile(nullptr, &size, 0));
    EXPECT_EQ(0u, size);

    const std::string empty = WriteFile(Path("empty"), "");
    FILE *file = fopen(empty.c_str(), "rb");
    // An empty file is not a failure: the result is a real block that holds only the terminator,
    // and the caller must free it.
    size = 99;
    char *data = VuReadFile(file, &size, 0);
    fclose(file);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, data[0]);
    VU_FREE(data);

    const std::string full = WriteFile(Path("full"), std::string("ab\0cd", 5));
    file = fopen(full.c_str(), "rb");
    // The last argument asks for extra room after the content. With 5 bytes read and 3 extra, the
    // terminator checked below is at index 8, while the reported size stays 5.
    data = VuReadFile(file, &size, 3);
    fclose(file);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(5u, size);
    EXPECT_EQ(0, memcmp(data, "ab\0cd", 5));
    EXPECT_EQ(0, data[8]);
    VU_FREE(data);
}

TEST_F(StdLibFileTest, CopyCompareAndDelete)
{
    // The 17 extra bytes leave a partial last block for any copy that works in blocks of a power
    // of two.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    // Marks 4093 bytes apart do not line up with 4096-byte blocks, so a block that is repeated or
    // out of order changes the content.
    for (size_t i = 0; i < big.size(); i += 4093)
    {
        big[i] = static_cast<char>(i);
    }
    const std::string a = WriteFile(Path("a"), big);
    const std::string b = Path("b");
    EXPECT_TRUE(VuCopyFile(a.c_str(), b.c_str()));
    EXPECT_TRUE(VuFilesAreIdentical(a.c_str(), b.c_str()));
    EXPECT_TRUE(VuFilesAreIdentical(a.c_str(), a.c_str()));

    // The sizes are equal and only the last byte differs, so the comparison has to read to the
    // end.
    big.back() = 'y';
    const std::string c = WriteFile(Path("c"), big);
    EXPECT_FALSE(VuFilesAreIdentical(a.c_str(), c.c_str()));
    const std::string d = WriteFile(Path("d"), "short");
    EXPECT_FALSE(VuFilesAreIdentical(a.c_str(), d.c_str()));
    EXPECT_FALSE(VuFilesAreIdentical(a.c_str(), Path("missing").c_str()));
    EXPECT_FALSE(VuFilesAreIdentical(Path("missing").c_str(), a.c_str()));

    EXPECT_FALSE(VuCopyFile(Path("missing").c_str(), b.c_str()));
    EXPECT_FALSE(VuCopyFile(a.c_str(), Path("no/such/dir").c_str()));

    EXPECT_TRUE(VuDeleteFile(c.c_str()));
    // The file is already gone, so a second deletion reports failure.
    EXPECT_FALSE(VuDeleteFile(c.c_str()));
}

TEST_F(StdLibFileTest, CopyReportsAFailedWrite)
{
    // /dev/full accepts the open and fails every write with ENOSPC.
    if (access("/dev/full", W_OK) != 0)
    {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::string a = WriteFile(Path("a"), std::string(100000, 'z'));
    EXPECT_FALSE(VuCopyFile(a.c_str(), "/dev/full"));
}

TEST(StdLibFiles, GetFileNameDoesNothing)
{
    char name = 'q';
    char path[] = "x";
    EXPECT_FALSE(VuGetFileName(name, path));
    EXPECT_EQ('q', name);
}

TEST_F(StdLibFileTest, GetLineSkipsBlankAndCommentLines)
{
    // The first three lines hold nothing but white space or a comment and are skipped. In the
    // fourth, text is cut at the semicolon and the spaces around the rest are kept. The last line
    // has no newline but is still returned before -1 marks the end.
    const std::string path = WriteFile(Path("lines.txt"), "\n   \n; only a comment\n  value = 3 ; note\nlast");
    FILE *file = fopen(path.c_str(), "r");
    char buffer[64];
    ASSERT_EQ(0, GetLine(buffer, sizeof(buffer), file));
    EXPECT_STREQ("  value = 3 ", buffer);
    ASSERT_EQ(0, GetLine(buffer, sizeof(buffer), file));
    EXPECT_STREQ("last", buffer);
    EXPECT_EQ(-1, GetLine(buffer, sizeof(buffer), file));
    fclose(file);
}

TEST(StdLibClock, MonotonicMicroseconds)
{
    const VU_UINT64 first = VuGetTimeuS();
    usleep(2000);
    const VU_UINT64 second = VuGetTimeuS();
    // The sleep lasts at least the time asked, so the lower bound is firm; the upper one is loose
    // enough for a busy machine and still catches a wrong unit.
    EXPECT_GE(second - first, 2000u);
    EXPECT_LT(second - first, 2000000u);
}

TEST(StdLibClock, LockFrameRateHoldsTheRequestedPeriod)
{
    VULockFrameRate(100); // sets the reference
    const VU_UINT64 start = VuGetTimeuS();
    for (int i = 0; i < 5; ++i)
    {
        VULockFrameRate(100); // 10 ms each
    }
    const VU_UINT64 elapsed = VuGetTimeuS() - start;
    // Five periods of 10 ms make 50 ms; the bound leaves some slack because the first wait counts
    // from a reference taken just before start.
    EXPECT_GE(elapsed, 45000u);
    // Far from five periods read as seconds (a late frame only shortens the next wait).
    EXPECT_LT(elapsed, 30000000u);
    VULockFrameRate(0); // no period: returns at once
}

TEST(StdLibOthers, EndiannessRandomAndMinMax)
{
    // Holds on little-endian hosts only.
    EXPECT_TRUE(VuIsLittleEndian());
    EXPECT_FALSE(VuIsBigEndian());
    EXPECT_EQ(-3, VU_MIN4(4, -3, 7, 0));
    EXPECT_EQ(7, VU_MAX4(4, -3, 7, 0));
    EXPECT_EQ(1, VU_MIN4(1, 1, 1, 1));
}
