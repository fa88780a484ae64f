/*
 * Checks a bounded cache of log lines, first alone and then through a policy. The first four tests
 * build a cache limited to 500 lines and 131072 bytes, push lines and read back counts, sizes and
 * contents. The last one posts records through CLogTestPolicy and reads them with
 * GetLastLoggedLines, which shows that the cache holds the built lines and not the raw messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogTestPolicy.h"
#include "logging/VuLogLinesCache.h"

namespace
{
// Converts to standard strings so that a whole result can be compared, and printed on failure, as
// one vector.
std::vector<std::string> Texts(const std::vector<CVUString>& lines)
{
    std::vector<std::string> result;
    for (const CVUString& line : lines)
        result.push_back(line.GetData());
    return result;
}
} // namespace

TEST(LogLinesCache, FullCacheEvictsTheOldestLine)
{
    CVULogLinesCache cache(500, 131072);
    for (int i = 0; i < 500; ++i)
        cache.PushLine(CVUString(std::to_string(i)));
    EXPECT_EQ(500u, cache.GetLinesCount());
    cache.PushLine("new");
    EXPECT_EQ(500u, cache.GetLinesCount());
    EXPECT_EQ(std::vector<std::string>({"498", "499", "new"}), Texts(cache.GetLines(3)));
    // "0" was evicted: the oldest line left is "1".
    EXPECT_EQ("1", Texts(cache.GetLines(500)).front());
}

TEST(LogLinesCache, ByteLimitEvictsAsManyOldLinesAsNeeded)
{
    CVULogLinesCache cache(500, 131072);
    // Four such lines make exactly 131072 bytes, so the byte limit is reached while the line count
    // is far below 500.
    const std::string k32(32768, 'a');
    for (int i = 0; i < 4; ++i)
        cache.PushLine(CVUString(k32));
    EXPECT_EQ(131072u, cache.GetSizeBytes());
    cache.PushLine(CVUString(std::string(40000, 'b')));
    // Two old lines had to go to make room for 40000 bytes.
    EXPECT_EQ(3u, cache.GetLinesCount());
    // With the new line the total would be 171072; dropping one old line leaves 138304, still too
    // much, and dropping a second leaves 105536, which fits.
    EXPECT_EQ(2u * 32768u + 40000u, cache.GetSizeBytes());
}

TEST(LogLinesCache, LineOfExactlyTheMaximumIsStoredAndOneMoreEmptiesTheCache)
{
    CVULogLinesCache cache(500, 131072);
    cache.PushLine("old");
    cache.PushLine(CVUString(std::string(131072, 'x')));
    EXPECT_EQ(1u, cache.GetLinesCount());
    EXPECT_EQ(131072u, cache.GetSizeBytes());

    // A line one byte over the limit does not fit even in an empty cache, so nothing is kept, not
    // even the line stored before.
    cache.PushLine(CVUString(std::string(131073, 'y')));
    EXPECT_EQ(0u, cache.GetLinesCount());
    EXPECT_EQ(0u, cache.GetSizeBytes());
    EXPECT_STREQ("", cache.GetLastLine().GetData());
}

TEST(LogLinesCache, GetLinesReturnsTheNewestOldestFirst)
{
    CVULogLinesCache cache(500, 131072);
    EXPECT_TRUE(cache.GetLines(3).empty());
    for (int i = 1; i <= 10; ++i)
        cache.PushLine(CVUString(std::to_string(i)));
    EXPECT_EQ(std::vector<std::string>({"8", "9", "10"}), Texts(cache.GetLines(3)));
    EXPECT_TRUE(cache.GetLines(0).empty());
    EXPECT_EQ(10u, cache.GetLines(10).size());
    EXPECT_EQ(10u, cache.GetLines(1000).size());
    EXPECT_EQ("1", Texts(cache.GetLines(1000)).front());
    EXPECT_STREQ("10", cache.GetLastLine().GetData());
    EXPECT_EQ(500u, cache.GetMaxSizeLines());
    EXPECT_EQ(131072u, cache.GetMaxSizeBytes());
}

TEST(LogLinesCache, PolicyCacheHoldsTheBuiltLinesAndSwitchingOffEmptiesIt)
{
    CLogTestPolicy policy;
    policy.EnableSeverity();
    policy.EnableTagName();
    EXPECT_TRUE(policy.GetLastLoggedLines(5).empty());
    policy.Post(VU_LOG_SEVERITY_ERROR, "Foo", "before the cache");

    policy.SetUseLinesCache(true);
    policy.Post(VU_LOG_SEVERITY_ERROR, "Foo", "one");
    policy.SetUseLinesCache(true);  // already on: lines stay
    policy.Post(VU_LOG_SEVERITY_WARNING, "Foo", "two");
    // The threshold drops the next warning before it reaches the cache, but the warning already
    // cached stays.
    policy.SetGeneralThreshold(VU_LOG_SEVERITY_ERROR);
    policy.Post(VU_LOG_SEVERITY_WARNING, "Foo", "filtered");
    EXPECT_EQ(std::vector<std::string>({" E/Foo: one", " W/Foo: two"}), Texts(policy.GetLastLoggedLines(5)));

    policy.SetUseLinesCache(false);
    EXPECT_TRUE(policy.GetLastLoggedLines(5).empty());
    policy.SetUseLinesCache(true);
    EXPECT_TRUE(policy.GetLastLoggedLines(5).empty());
}
