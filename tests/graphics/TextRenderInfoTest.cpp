/*
 * Pins down how text render requests compare, since they serve as keys of a std::map. Equality
 * forgives float differences within a small tolerance, while the less-than order reacts to the
 * slightest difference, so two requests can be equal and still hold separate cache entries. The
 * tests start from one common request and change single fields, which shows both the precedence of
 * the fields and that the order stays consistent for values packed closely together. Text heights
 * get the same treatment, with one field left out of their comparison.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <vector>

#include "graphics/VuTextRenderInfo.h"

namespace
{
// Only shows up when added to a value near zero: 1.0f + TINY rounds back to 1.0f and would leave
// the field unchanged.
const float TINY = FLT_EPSILON / 2.0f;  // inside the tolerance

VU_TEXT_RENDER_INFO Request(const char* text)
{
    VU_TEXT_RENDER_INFO info;
    info.flags = 0x11;
    info.xOffset = 0.0f;
    info.rect = VU_FLOAT_RECT{0.0f, 0.0f, 200.0f, 40.0f};
    info.text = text;
    // One style is present from the start because the tests edit styles[0] directly.
    info.styles.push_back(VU_TEXT_STYLE());
    return info;
}
}  // namespace

TEST(TextStyle, DefaultsCoverTheWholeTextInvisibly)
{
    const VU_TEXT_STYLE style;
    EXPECT_EQ(0, style.fontId);
    EXPECT_FLOAT_EQ(1.0f, style.fontSize);
    EXPECT_FALSE(style.color.IsVisible());
    // This is the largest 32-bit value, so a style left at its default ends after every possible
    // code point.
    EXPECT_EQ(4294967295u, style.lastCodepointIndex);

    const VU_TEXT_HEIGHT height;
    EXPECT_EQ(VU_TEXT_HEIGHT(-1.0f, -1.0f, -1.0f, -1.0f), height);
    EXPECT_FLOAT_EQ(-1.0f, height.lHeight);
}

// Each float field within the tolerance: equal by ==, still two cache keys.
TEST(TextRenderInfo, NearlyEqualFloatsAreEqualYetTwoKeys)
{
    struct Case
    {
        const char* name;
        void (*nudge)(VU_TEXT_RENDER_INFO&);
    };
    // Each entry raises one field by less than the tolerance, which is why the loop can expect the
    // changed copy to be the greater one.
    const Case cases[] = {
        {"x offset", [](VU_TEXT_RENDER_INFO& i) { i.xOffset += TINY; }},
        {"rectangle", [](VU_TEXT_RENDER_INFO& i) { i.rect.left += TINY; }},
        {"baseline shift", [](VU_TEXT_RENDER_INFO& i) { i.styles[0].baselineShift += TINY; }},
        {"tracking", [](VU_TEXT_RENDER_INFO& i) { i.styles[0].tracking += TINY; }},
        {"kerning", [](VU_TEXT_RENDER_INFO& i) { i.styles[0].kerning += TINY; }},
        {"colour", [](VU_TEXT_RENDER_INFO& i) { i.styles[0].color = CVUColor(0.0f, 0.0f, 0.0f, TINY); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VU_TEXT_RENDER_INFO a = Request("text");
        VU_TEXT_RENDER_INFO b = a;
        c.nudge(b);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a != b);
        EXPECT_TRUE(a < b);
        EXPECT_FALSE(b < a);
        std::map<VU_TEXT_RENDER_INFO, int> cache;
        // With a tolerant order the second insertion would find the first entry and overwrite it,
        // leaving one entry with the value 2.
        cache[a] = 1;
        cache[b] = 2;
        EXPECT_EQ(2u, cache.size());
        EXPECT_EQ(1, cache[a]);
        EXPECT_EQ(2, cache[b]);
    }
}

TEST(TextRenderInfo, LastIndexOrdersBeforeTheLaterStyleFields)
{
    VU_TEXT_RENDER_INFO a = Request("text");
    VU_TEXT_RENDER_INFO b = a;
    a.styles[0].lastCodepointIndex = 3;
    b.styles[0].lastCodepointIndex = 4;
    // Every later field says the other way round.
    a.styles[0].leading = 9.0f;
    a.styles[0].scriptMode = VU_SCRIPT_MODE_SUPERSCRIPT;
    a.styles[0].baselineShift = 9.0f;
    a.styles[0].tracking = 9.0f;
    a.styles[0].kerning = 9.0f;
    a.styles[0].color = CVUColor(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
}

TEST(TextRenderInfo, StylePrefixOrdersFirstThenTextBytes)
{
    // The texts are chosen to order the other way, so the result can only come from the style
    // lists.
    VU_TEXT_RENDER_INFO shortList = Request("zzz");
    VU_TEXT_RENDER_INFO longList = Request("aaa");
    // Equal last indexes make the first styles identical. The shorter list is then a prefix of the
    // longer one and comes first.
    shortList.styles[0].lastCodepointIndex = 2;
    longList.styles[0].lastCodepointIndex = 2;
    longList.styles.push_back(VU_TEXT_STYLE());
    EXPECT_TRUE(shortList < longList);
    EXPECT_FALSE(longList < shortList);
    EXPECT_FALSE(shortList == longList);

    const VU_TEXT_RENDER_INFO abc = Request("abc");
    const VU_TEXT_RENDER_INFO abd = Request("abd");
    EXPECT_TRUE(abc < abd);
    EXPECT_FALSE(abd < abc);
    EXPECT_TRUE(abc != abd);
}

TEST(TextRenderInfo, OrderIsAStrictWeakOrder)
{
    // Floats packed within the tolerance of each other, where a tolerant order
    // breaks transitivity, crossed with texts that order the other way.
    const float values[] = {0.0f, 0.00000005f, 0.0000001f, 0.00000015f};
    const char* texts[] = {"b", "a"};
    // Collects 4 * 4 * 2 * 2 = 64 distinct requests, few enough to check every triple of them.
    std::vector<VU_TEXT_RENDER_INFO> requests;
    for (float x : values)
        for (float shift : values)
            for (float tracking : {0.0f, 0.00000008f})
                for (const char* text : texts)
                {
                    VU_TEXT_RENDER_INFO info = Request(text);
                    info.xOffset = x;
                    info.styles[0].baselineShift = shift;
                    info.styles[0].tracking = tracking;
                    requests.push_back(info);
                }
    for (const auto& x : requests)
    {
        EXPECT_FALSE(x < x);
        for (const auto& y : requests)
        {
            EXPECT_FALSE(x < y && y < x);
            for (const auto& z : requests)
            {
                if (x < y && y < z)
                {
                    // An ASSERT stops at the first broken triple instead of reporting thousands.
                    ASSERT_TRUE(x < z);
                }
            }
        }
    }
    std::map<VU_TEXT_RENDER_INFO, int> cache;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        cache[requests[i]] = static_cast<int>(i);
    }
    EXPECT_EQ(requests.size(), cache.size());
    for (size_t i = 0; i < requests.size(); ++i)
    {
        // Looking up again after all insertions shows that each key still leads to its own entry
        // and was not overwritten by a neighbour.
        EXPECT_EQ(static_cast<int>(i), cache[requests[i]]);
    }
}

TEST(TextHeight, OrderSkipsTheLHeight)
{
    const VU_TEXT_HEIGHT a(10.0f, 0.0f, 14.0f, 7.0f);
    const VU_TEXT_HEIGHT b(10.0f, 0.0f, 14.0f, 8.0f);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    // The second field is larger by TINY while the third is smaller. Expecting a < c shows that
    // the second field decides first, and that it does so without a tolerance.
    const VU_TEXT_HEIGHT c(10.0f, TINY, 1.0f, 0.0f);
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(c < a);
}
