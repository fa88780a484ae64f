/*
 * Checks a bundle as a store of typed values under string keys: presence and clearing, copies that
 * stand alone, and the hook that reports changed keys. CountingBundle overrides that hook and
 * lists the keys, so both their number and their order can be compared.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/VuBundle.h"

namespace
{
class CountingBundle : public CVUBundle
{
public:
    void OnDataModified(const CVUString& key) override { modified.push_back(key); }
    std::vector<CVUString> modified;
};
} // namespace

TEST(Bundle, KeysAndClear)
{
    CVUBundle bundle;
    EXPECT_FALSE(bundle.IsKeyPresent(""));
    EXPECT_FALSE(bundle.IsKeyPresent("a"));
    bundle.SetValue("a", 1);
    bundle.SetValue(CVUString(""), CVUString("x"));
    EXPECT_TRUE(bundle.IsKeyPresent("a"));
    EXPECT_TRUE(bundle.IsKeyPresent(""));
    // Keys are case-sensitive: "a" is set, "A" is not.
    EXPECT_FALSE(bundle.IsKeyPresent("A"));
    // Assigning a bundle to itself must not clear the values before they are copied.
    bundle = bundle;
    EXPECT_TRUE(bundle.IsKeyPresent("a"));
    bundle.Clear();
    EXPECT_FALSE(bundle.IsKeyPresent("a"));
    EXPECT_FALSE(bundle.IsKeyPresent(""));
}

TEST(Bundle, CopiesOwnTheirValues)
{
    std::unique_ptr<CVUBundle> source(new CVUBundle());
    source->SetValue("name", CVUString("value"));
    source->SetValue("count", 3);
    CVUBundle copy(*source);
    CVUBundle assigned;
    // A value set beforehand shows that assignment replaces the contents and does not merge them.
    assigned.SetValue("old", 1);
    assigned = *source;
    // The source goes before the copies are read, so values shared with it would be read after
    // their deletion.
    source.reset();
    for (CVUBundle* bundle : {&copy, &assigned})
    {
        CVUString text;
        int count = 0;
        EXPECT_TRUE(bundle->GetValue("name", text));
        EXPECT_EQ(CVUString("value"), text);
        EXPECT_TRUE(bundle->GetValue("count", count));
        EXPECT_EQ(3, count);
        // The wrong type leaves the output alone.
        float wrong = 1.5f;
        EXPECT_FALSE(bundle->GetValue("count", wrong));
        EXPECT_EQ(1.5f, wrong);
    }
    EXPECT_FALSE(assigned.IsKeyPresent("old"));
}

TEST(Bundle, TypedChangesReportTheirKey)
{
    CountingBundle bundle;
    bundle.SetValue("a", 1);
    bundle.SetValue("a", 2);
    EXPECT_TRUE(bundle.RemoveValue("a"));
    EXPECT_FALSE(bundle.RemoveValue("a"));
    bundle.Clear();
    // The two sets and the first removal each report "a". The removal that finds nothing, and
    // clearing a bundle that is already empty, report nothing.
    EXPECT_EQ((std::vector<CVUString>{"a", "a", "a"}), bundle.modified);
}
