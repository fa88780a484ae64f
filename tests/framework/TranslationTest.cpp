/*
 * Looks up texts in gettext MO catalogues, some read from files and some built in memory by
 * MOImage, and checks that a text without a usable translation comes back unchanged. The built
 * images allow single header or table words to be overwritten, which is how malformed input is
 * made. Further tests count comparisons and built results to pin the cost of a lookup, and the
 * last ones cover CVUTranslation, which passes texts on to a translator shared between its copies.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkTestSupport.h"
#include "support/MOImage.h"
#include "framework/VuMOTranslator.h"
#include "framework/VuTranslation.h"

namespace
{
// Values for the byte order argument of MOImage::Build and MOImage::SetWord.
const bool LITTLE = false;
const bool BIG = true;

std::string Catalogue(const char* order)
{
    return std::string(VU_TEST_MO_DIR) + "/fr_FR." + order + ".mo";
}

bool Load(CVUMOTranslator& translator, const std::vector<unsigned char>& image)
{
    return translator.ReadBuffer(MOImage::Adoptable(image), static_cast<unsigned int>(image.size()));
}

// The originals stand in ascending byte order, which a binary search needs. Tests below address
// entries by index: "Cancel" is 1 and "Hello" is 3.
const MOImage::Entries SMALL = {{"", "Header"}, {"Cancel", "Annuler"}, {"Empty", ""}, {"Hello", "Bonjour"}};
} // namespace

// The parameter is the byte order as it appears in the catalogue's file name, "little" or "big".
class MOCatalogue : public ::testing::TestWithParam<const char*>
{
};

// msgfmt's catalogues, little- and big-endian, translate identically.
TEST_P(MOCatalogue, TranslatesTheTexts)
{
    CVUMOTranslator translator;
    ASSERT_TRUE(translator.LoadTranslation(Catalogue(GetParam()).c_str()));
    EXPECT_TRUE(translator.IsLoaded());
    struct Row
    {
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"Hello", "Bonjour"},
        {"Cancel", "Annuler"},
        {"OK", "D'accord"},
        {"Zebra", "Zèbre"},
        {"Große Straße", "Grande rue"},
        // The singular of a plural entry gives the first form.
        {"apple", "pomme"},
        {"apples", "apples"},
        // An entry with a context is compared whole.
        {"menu\004Open", "Ouvrir"},
        {"Open", "Open"},
        // Case differences and unknown texts come back unchanged.
        {"hello", "hello"},
        {"HELLO", "HELLO"},
        {"Hello ", "Hello "},
        {"Unknown", "Unknown"},
        // The header entry (empty original) is never returned.
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CVUString(row.expected), translator.Translate(row.text)) << row.text;
}

INSTANTIATE_TEST_SUITE_P(ByteOrder, MOCatalogue, ::testing::Values("little", "big"));

TEST(MOTranslator, BothByteOrdersOfOneImageAgree)
{
    for (bool order : {LITTLE, BIG})
    {
        CVUMOTranslator translator;
        // Three hash slots and revision 0x00010003: the upper 16 bits hold the major number 1, the
        // lower ones the minor number 3.
        ASSERT_TRUE(Load(translator, MOImage::Build(SMALL, order, 3, 0x00010003)));
        EXPECT_EQ(CVUString("Bonjour"), translator.Translate("Hello"));
        EXPECT_EQ(CVUString("Annuler"), translator.Translate("Cancel"));
        // An entry whose translation is empty gives an empty text.
        EXPECT_EQ(CVUString(), translator.Translate("Empty"));
        EXPECT_EQ(CVUString("Nope"), translator.Translate("Nope"));
    }
}

TEST(MOTranslator, WithoutCatalogueEveryTextComesBack)
{
    CVUMOTranslator translator;
    EXPECT_FALSE(translator.IsLoaded());
    EXPECT_EQ(CVUString("Hello"), translator.Translate("Hello"));
    EXPECT_FALSE(translator.LoadTranslation("/nonexistent/fr.mo"));
    CVUMOTranslator empty;
    // An image without entries is still a valid catalogue: it loads, and each lookup misses.
    ASSERT_TRUE(Load(empty, MOImage::Build({}, LITTLE)));
    EXPECT_EQ(CVUString("Hello"), empty.Translate("Hello"));
}

TEST(MOTranslator, SecondLookupIsServedFromTheCache)
{
    CVUMOTranslator translator;
    ASSERT_TRUE(Load(translator, MOImage::Build(SMALL, LITTLE)));
    EXPECT_EQ(CVUString("Bonjour"), translator.Translate("Hello"));
    EXPECT_EQ(1u, translator.GetBuildCount());
    EXPECT_EQ(CVUString("Bonjour"), translator.Translate("Hello"));
    // The count stays at 1, so the second call reused the text made by the first.
    EXPECT_EQ(1u, translator.GetBuildCount());
}

TEST(MOTranslator, LookupNeedsAtMostLog2NPlusOneComparisons)
{
    MOImage::Entries entries;
    char key[16];
    for (int i = 0; i < 1000; ++i)
    {
        // Padding with zeros makes byte order agree with numeric order, k00009 before k00010, so
        // the entries are added already sorted.
        snprintf(key, sizeof(key), "k%05d", i);
        entries.push_back(std::make_pair(key, std::string("v") + key));
    }
    CVUMOTranslator translator;
    ASSERT_TRUE(Load(translator, MOImage::Build(entries, BIG)));
    // Goes one step past either end to test misses too: -1 gives "k-0001", which sorts before
    // "k00000", and 1000 gives "k01000", which sorts after "k00999".
    for (int i = -1; i <= 1000; ++i)
    {
        snprintf(key, sizeof(key), "k%05d", i);
        // The counter runs on over all lookups, so each one is measured by the difference. As 512
        // <= 1000 < 1024, the logarithm rounds down to 9 and the bound is 10.
        const unsigned long long before = translator.GetComparisonCount();
        const CVUString result = translator.Translate(key);
        EXPECT_LE(translator.GetComparisonCount() - before, 10u) << key;  // floor(log2 1000) + 1
        EXPECT_EQ(CVUString(i >= 0 && i < 1000 ? (std::string("v") + key).c_str() : key), result);
    }
}

TEST(MOTranslator, MalformedImagesAreRefusedAndTheEarlierCatalogueStays)
{
    const std::vector<unsigned char> good = MOImage::Build(SMALL, LITTLE, 2);
    struct Corruption
    {
        const char* what;
        unsigned int offset;  // header word to change; 0xFFFFFFFF: cut the image
        unsigned int value;
    };
    const unsigned int n = static_cast<unsigned int>(SMALL.size());
    // The header takes 28 bytes and each table 8 bytes per entry. With 4 entries the translations
    // start at t = 60 and the hash table at h = 92, so t - 1 and h - 1 overlap the table before by
    // a single byte.
    const unsigned int t = 28 + 8 * n;
    const unsigned int h = t + 8 * n;
    // The large values are chosen to wrap in 32 bits: 0x20000001 entries of 8 bytes come to 8,
    // 0x40000000 hash slots of 4 bytes come to 0, and 0xFFFFFFF0 plus a table of 32 bytes comes to
    // 16. Each would look harmless to a check that adds up in 32 bits.
    const Corruption corruptions[] = {
        {"27 bytes", 0xFFFFFFFF, 27},
        {"wrong magic", 0, 0x950412df},
        {"major revision 2", 4, 0x00020000},
        {"originals inside the header", 12, 27},
        {"translations overlap the originals", 16, t - 1},
        {"hash table overlaps the translations", 24, h - 1},
        {"hash table past the end", 20, 0x40000000},
        {"entry count wraps the sums", 8, 0x20000001},
        {"table offsets near 4 GiB", 12, 0xFFFFFFF0},
    };
    CVUMOTranslator translator;
    ASSERT_TRUE(Load(translator, good));
    for (const Corruption& c : corruptions)
    {
        std::vector<unsigned char> bad = good;
        if (c.offset == 0xFFFFFFFF)
            bad.resize(c.value);
        else
            MOImage::SetWord(bad, c.offset, c.value, LITTLE);
        EXPECT_FALSE(Load(translator, bad)) << c.what;
        EXPECT_EQ(CVUString("Bonjour"), translator.Translate("Hello")) << c.what;
    }
    // A minor revision is accepted; without hash slots the word at 24 is not read.
    std::vector<unsigned char> minor = MOImage::Build(SMALL, BIG, 0, 0x0001FFFF);
    MOImage::SetWord(minor, 24, 0xFFFFFFFF, BIG);
    EXPECT_TRUE(Load(translator, minor));
    EXPECT_EQ(CVUString("Annuler"), translator.Translate("Cancel"));
}

TEST(MOTranslator, EntriesOutsideTheStringsAreNotFound)
{
    std::vector<unsigned char> image = MOImage::Build(SMALL, LITTLE);
    const unsigned int n = static_cast<unsigned int>(SMALL.size());
    // Translation of entry 3 ("Hello") points into the tables; original of
    // entry 1 ("Cancel") runs to the end of the image.
    MOImage::SetWord(image, 28 + 8 * n + 8 * 3 + 4, 8, LITTLE);
    // A table entry is a length word followed by an offset word. This line changes the length,
    // while the line above adds 4 to reach the offset, at 28 + 32 + 24 + 4 = 88.
    MOImage::SetWord(image, 28 + 8 * 1, static_cast<unsigned int>(image.size()), LITTLE);
    CVUMOTranslator translator;
    // The image still loads: a bad entry does not spoil the catalogue, it only makes its own
    // lookup miss.
    ASSERT_TRUE(Load(translator, image));
    EXPECT_EQ(CVUString("Hello"), translator.Translate("Hello"));
    EXPECT_EQ(CVUString("Cancel"), translator.Translate("Cancel"));
}

TEST(Translation, DefaultFrontEndReturnsTextsUnchanged)
{
    CVUTranslation translation;
    ASSERT_FALSE(translation.GetTranslator().IsNull());
    EXPECT_EQ(CVUString("Hello"), translation.Translate("Hello"));
    // A null translator is allowed, and Translate then returns the text itself.
    translation.SetTranslator(CVUSharedPtr<CVUTranslator>());
    EXPECT_TRUE(translation.GetTranslator().IsNull());
    EXPECT_EQ(CVUString("Hello"), translation.Translate("Hello"));
}

TEST(Translation, CopiesShareTheTranslator)
{
    CVUTranslation first;
    CVUTranslation copy(first);
    CVUTranslation assigned;
    assigned = first;
    assigned = assigned;
    // Loaded only after the copy and the assignments were made, so French texts from them prove
    // that all three use one translator. The self-assignment above must not lose it.
    ASSERT_TRUE(first.GetTranslator()->LoadTranslation(Catalogue("little").c_str()));
    EXPECT_EQ(CVUString("Bonjour"), copy.Translate("Hello"));
    EXPECT_EQ(CVUString("Bonjour"), assigned.Translate("Hello"));
    EXPECT_TRUE(copy.GetTranslator() == first.GetTranslator());
}
