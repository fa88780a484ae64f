/*
 * Checks how the engine shares layouts between equal requests and when a cached entry goes away.
 * The requests are built anew for each call, so a match rests on their values and not on their
 * identity. An entry outlives the layout it refers to: releasing the last holder leaves it
 * counted, and it goes when its request is removed while nobody holds the layout.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TextFontFixture.h"
#include "smartptr/VuSharedPtr.h"

class TextLayoutCacheTest : public TextFontFixture
{
protected:
    VU_TEXT_RENDER_INFO Request(const char* text)
    {
        VU_TEXT_RENDER_INFO info;
        info.rect.left = 0.0f;
        info.rect.top = 0.0f;
        info.rect.right = 200.0f;
        info.rect.bottom = 100.0f;
        info.text = text;
        info.styles.push_back(TextStyle(m_font, 20.0f, 24.0f));
        return info;
    }
};

TEST_F(TextLayoutCacheTest, EqualRequestsShareOneLayoutUntilTheLastHolderLetsGo)
{
    CVUSharedPtr<const CVUTextLayout> first = m_engine.GetTextLayout(Request("Hello"));
    ASSERT_NE(nullptr, first.Get());
    EXPECT_EQ(1u, first->GetLineCount());
    CVUSharedPtr<const CVUTextLayout> second = m_engine.GetTextLayout(Request("Hello"));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(1u, m_engine.GetCachedTextLayoutCount());

    // One holder left: the entry stays and still serves the request.
    first = CVUSharedPtr<const CVUTextLayout>();
    m_engine.TryRemoveCachedTextLayout(Request("Hello"));
    EXPECT_EQ(1u, m_engine.GetCachedTextLayoutCount());
    EXPECT_EQ(second.Get(), m_engine.GetTextLayout(Request("Hello")).Get());

    // Now nobody holds the layout, yet the entry stays until its own request is removed; removing
    // "Other", which was never cached, changes nothing.
    second = CVUSharedPtr<const CVUTextLayout>();
    m_engine.TryRemoveCachedTextLayout(Request("Other"));
    EXPECT_EQ(1u, m_engine.GetCachedTextLayoutCount());
    m_engine.TryRemoveCachedTextLayout(Request("Hello"));
    EXPECT_EQ(0u, m_engine.GetCachedTextLayoutCount());
}

TEST_F(TextLayoutCacheTest, ADeadEntryIsLaidOutAgainAndRefreshed)
{
    m_engine.GetTextLayout(Request("Hello"));  // released at once
    ASSERT_EQ(1u, m_engine.GetCachedTextLayoutCount());
    CVUSharedPtr<const CVUTextLayout> again = m_engine.GetTextLayout(Request("Hello"));
    ASSERT_NE(nullptr, again.Get());
    EXPECT_EQ(1u, m_engine.GetCachedTextLayoutCount());
    EXPECT_EQ(again.Get(), m_engine.GetTextLayout(Request("Hello")).Get());
    // The entry was refreshed with the layout that again still holds, so the removal is refused.
    m_engine.TryRemoveCachedTextLayout(Request("Hello"));
    EXPECT_EQ(1u, m_engine.GetCachedTextLayoutCount());
}

TEST_F(TextLayoutCacheTest, NearlyEqualRequestsAreTwoEntries)
{
    VU_TEXT_RENDER_INFO nudged = Request("Hello");
    // The offset is far below FLT_EPSILON, about 1.2e-7, so a comparison with that tolerance would
    // wrongly merge the two requests.
    nudged.xOffset = 1e-9f;
    CVUSharedPtr<const CVUTextLayout> a = m_engine.GetTextLayout(Request("Hello"));
    CVUSharedPtr<const CVUTextLayout> b = m_engine.GetTextLayout(nudged);
    ASSERT_NE(nullptr, b.Get());
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(2u, m_engine.GetCachedTextLayoutCount());
}

TEST_F(TextLayoutCacheTest, ARequestThatFailsCachesNothing)
{
    EXPECT_EQ(nullptr, m_engine.GetTextLayout(Request("")).Get());
    VU_TEXT_RENDER_INFO flat = Request("Hello");
    flat.rect.bottom = flat.rect.top;
    EXPECT_EQ(nullptr, m_engine.GetTextLayout(flat).Get());
    EXPECT_EQ(0u, m_engine.GetCachedTextLayoutCount());
}

// The caller owns the returned layout, hence the unique_ptr, and laying it out directly bypasses
// the cache.
TEST_F(TextLayoutCacheTest, CreateTextLayoutGivesANewEmptyLayout)
{
    std::unique_ptr<CVUTextLayout> a(m_engine.CreateTextLayout());
    std::unique_ptr<CVUTextLayout> b(m_engine.CreateTextLayout());
    ASSERT_NE(nullptr, a.get());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(0u, a->GetLineCount());
    EXPECT_TRUE(a->LayoutText(Request("Hi"), m_engine.GetTextRenderer()));
    EXPECT_EQ(0u, m_engine.GetCachedTextLayoutCount());
}
