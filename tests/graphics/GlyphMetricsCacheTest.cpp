/*
 * Checks that glyph measures are filed by font, size and glyph id, and that adding and updating
 * treat a stored record differently. One helper builds the records, and the cache tests store them
 * and read them back by key. Some pointers obtained from the cache are used again after later
 * calls, so an update has to write in place and a size container has to stay valid while glyphs
 * are added to it.
 */
#include <gtest/gtest.h>

#include "graphics/VuGlyphMetricsCache.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Height and top follow from the width, so one number tells records with the same key apart: width
// 9 gives height 10 and top 11.
CVUGlyphMetrics Metrics(VU_UINT32 glyph, VU_UID font, int size, int width, float advance = 5.0f)
{
    CVUGlyphMetrics metrics;
    metrics.SetGlyphID(glyph);
    metrics.SetFontID(font);
    metrics.SetFontSize(size);
    metrics.SetWidth(width);
    metrics.SetHeight(width + 1);
    metrics.SetLeft(1);
    metrics.SetTop(width + 2);
    metrics.SetXAdvance(advance);
    metrics.SetYAdvance(0.0f);
    return metrics;
}
}  // namespace

TEST(GlyphMetricsCache, AddKeepsTheFirstMeasuresAndUpdateReplacesThem)
{
    CVUGlyphMetricsCache cache;
    cache.AddGlyphMetrics(Metrics(36, 0, 12, 7, 8.5f));
    // Same glyph, font and size as the line before, so this add must change nothing: width 7 and
    // advance 8.5 remain.
    cache.AddGlyphMetrics(Metrics(36, 0, 12, 9, 11.0f));
    const CVUGlyphMetrics* stored = cache.GetGlyphMetrics(36, 0, 12);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(7, stored->GetWidth());
    EXPECT_FLOAT_EQ(8.5f, stored->GetXAdvance());

    cache.UpdateGlyphMetrics(Metrics(36, 0, 12, 9, 11.0f));
    EXPECT_EQ(stored, cache.GetGlyphMetrics(36, 0, 12));  // the same record, overwritten
    EXPECT_EQ(9, stored->GetWidth());
    EXPECT_EQ(11, stored->GetTop());
    EXPECT_FLOAT_EQ(11.0f, stored->GetXAdvance());
}

TEST(GlyphMetricsCache, FontsAndSizesStayApart)
{
    CVUGlyphMetricsCache cache;
    // Fonts first used in a mixed order; one glyph at two sizes.
    cache.AddGlyphMetrics(Metrics(5, 2, 12, 2));
    // Each size 12 record has its font id as width, so an answer taken from the wrong font shows
    // in the loop below.
    cache.AddGlyphMetrics(Metrics(5, 0, 12, 0));
    cache.AddGlyphMetrics(Metrics(5, 1, 12, 1));
    cache.AddGlyphMetrics(Metrics(5, 1, 13, 4));
    for (VU_UID font = 0; font < 3; ++font)
    {
        const CVUGlyphMetrics* stored = cache.GetGlyphMetrics(5, font, 12);
        ASSERT_NE(nullptr, stored);
        EXPECT_EQ(font, stored->GetFontID());
        EXPECT_EQ(static_cast<int>(font), stored->GetWidth());
    }
    const CVUGlyphMetrics* size12 = cache.GetGlyphMetrics(5, 1, 12);
    const CVUGlyphMetrics* size13 = cache.GetGlyphMetrics(5, 1, 13);
    ASSERT_NE(nullptr, size13);
    EXPECT_NE(size12, size13);
    EXPECT_EQ(4, size13->GetWidth());
    // Each of these keys differs from the stored ones in a single part: the font, the size, then
    // the glyph.
    EXPECT_EQ(nullptr, cache.GetGlyphMetrics(5, 3, 12));
    EXPECT_EQ(nullptr, cache.GetGlyphMetrics(5, 0, 14));
    EXPECT_EQ(nullptr, cache.GetGlyphMetrics(6, 0, 12));
}

TEST(GlyphMetricsCache, UpdateOfAMissingRecordLogsOnceAndStoresIt)
{
    CVUTestLogCapture log;
    CVUGlyphMetricsCache cache;
    // The cache is empty here; the update reports the missing record but must not lose the
    // measures.
    cache.UpdateGlyphMetrics(Metrics(40, 3, 20, 6));
    EXPECT_EQ(1, log.Count("Attempted to update glyph metrics for non-existent glyph metrics object"));
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, log.Lines()[0].severity);
    EXPECT_EQ("CVUGlyphMetricsCache", log.Lines()[0].tag);
    const CVUGlyphMetrics* stored = cache.GetGlyphMetrics(40, 3, 20);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(6, stored->GetWidth());
}

TEST(GlyphMetrics, EqualityIsTheKeyOnly)
{
    EXPECT_TRUE(Metrics(1, 2, 3, 10) == Metrics(1, 2, 3, 20));
    EXPECT_FALSE(Metrics(1, 2, 3, 10) == Metrics(1, 2, 4, 10));
    EXPECT_FALSE(Metrics(1, 2, 3, 10) == Metrics(2, 2, 3, 10));
    EXPECT_FALSE(Metrics(1, 2, 3, 10) == Metrics(1, 1, 3, 10));
}

// Many glyphs of one size, added in no particular order, each found by its id; ids
// beyond any font's glyph count too; a resolved size sees records added after it.
TEST(GlyphMetricsCache, ManyGlyphsOfASizeAreFoundByIdInAnyOrder)
{
    CVUGlyphMetricsCache cache;
    cache.AddGlyphMetrics(Metrics(3, 0, 20, 1));
    // Resolved while glyph 3 is the only record, then asked again after ten more adds.
    const CVUGlyphMetricsCache::SizeContainer* size = cache.GetSizeContainer(0, 20);
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(nullptr, cache.GetSizeContainer(0, 21));
    EXPECT_EQ(nullptr, cache.GetSizeContainer(1, 20));
    // The ids straddle the 16-bit limit. Cut to 16 bits, 65536 would become 0, which is also in
    // the list, and the two would share a record.
    const VU_UINT32 ids[] = {4000, 7, 65535, 65536, 70000, 0x7FFFFFFFu, 1, 2048, 600, 0};
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
    {
        cache.AddGlyphMetrics(Metrics(ids[i], 0, 20, static_cast<int>(i) + 10));
    }
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
    {
        SCOPED_TRACE(ids[i]);
        const CVUGlyphMetrics* stored = cache.GetGlyphMetrics(ids[i], 0, 20);
        ASSERT_NE(nullptr, stored);
        EXPECT_EQ(ids[i], stored->GetGlyphID());
        EXPECT_EQ(static_cast<int>(i) + 10, stored->GetWidth());
        EXPECT_EQ(stored, size->GetGlyphMetrics(ids[i]));
    }
    // Several of these are direct neighbours of stored ids, such as 3999 and 4001 around 4000, so
    // a search that settles for the nearest id fails.
    const VU_UINT32 absent[] = {2, 8, 3999, 4001, 65534, 65537, 0xFFFFFFFFu};
    for (VU_UINT32 id : absent)
    {
        EXPECT_EQ(nullptr, cache.GetGlyphMetrics(id, 0, 20)) << id;
        EXPECT_EQ(nullptr, size->GetGlyphMetrics(id)) << id;
    }
    // The first measures stay, whichever container is asked.
    cache.AddGlyphMetrics(Metrics(4000, 0, 20, 99));
    // Id 4000 came first in the list, so its width is 0 + 10, not the 99 just offered.
    EXPECT_EQ(10, size->GetGlyphMetrics(4000)->GetWidth());
}
