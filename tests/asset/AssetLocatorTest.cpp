/*
 * Checks how CVUAssetLocator turns an asset name and a kind of asset into a path on disk. The
 * tests lay out type directories that hold variant directories such as xhdpi or port-hdpi, hand
 * the root to SetBase, then compare the logged ranking and the results of GetPath. The files, the
 * screen and the locale must be in place before SetBase or Refresh, because a lookup answers from
 * the listing read at that point and not from the disk. A name that is not found comes back
 * unchanged with an error in the log, while a refused name gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetTranslation.h"
#include "asset/VuScreenOrientation.h"
#include "framework/VuLocale.h"
#include "support/VuTestLogCapture.h"

namespace
{
const char* const NOT_FOUND =
    "Could not resolve path for [%s]. The file was not found in any of the current asset search directories or "
    "fallback directories. Verify that the asset is bundled with the application and that it exists in the "
    "correct directory.";

// Puts the name in place of the two characters of the %s mark, so a test compares the full message
// and not just a part of it.
std::string NotFound(const std::string& name)
{
    std::string text(NOT_FOUND);
    text.replace(text.find("%s"), 2, name);
    return text;
}

// The search order logged for one type directory.
std::vector<std::string> SearchOrder(const CVUTestLogCapture& log, const std::string& type)
{
    std::vector<std::string> order;
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    // True while the lines read belong to the wanted type; the heading of another type switches it
    // off again. When the type has no heading at all the result stays empty, which is how a test
    // shows that a directory was skipped.
    bool inside = false;
    for (const CVUTestLogCapture::Line& line : lines)
    {
        if (line.tag != "CVUAssetLocator")
            continue;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // The lines under a heading carry eight characters ahead of the directory name, which
        // substr(8) cuts off.
        if (line.text.rfind("Asset search paths for: ", 0) == 0)
            inside = line.text == "Asset search paths for: " + type;
        else if (inside)
            order.push_back(line.text.substr(8));
    }
    return order;
}

const CVURuntimeTypeInfo& SHADER = CVUAssetShaderObject::GetClassTypeInfo();

class AssetLocatorTest : public testing::Test
{
protected:
    // A portrait phone of 326 dpi, no television.
    TestDataSource::Scope device{750, 1334, 326, 326, 750, 1334};
    // Members are built in the order declared, so the device data is in place before the folder
    // and before any locator that a test body creates.
    AssetsFolder folder;
};
}  // namespace

// The land variant drops out on a portrait screen, the directory that matches both orientation and
// density leads, and default closes the list.
TEST_F(AssetLocatorTest, TheWorkedExampleRanksAndResolves)
{
    for (const char* type : {"drawable", "shader"})
        for (const char* dir : {"default", "hdpi", "land-xhdpi", "port-xhdpi", "xhdpi"})
            folder.Dir(std::string(type) + "/" + dir);
    folder.File("shader/xhdpi/logo.vert");
    folder.File("shader/default/logo.vert");
    folder.File("shader/land-xhdpi/only-land.vert");

    CVUTestLogCapture log;
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    const std::vector<std::string> expected = {"port-xhdpi", "xhdpi", "hdpi", "default"};
    EXPECT_EQ(expected, SearchOrder(log, "drawable"));
    EXPECT_EQ(expected, SearchOrder(log, "shader"));
    // port-xhdpi ranks first but holds no logo.vert, so the search moves on to xhdpi. default has
    // the file too but ranks lower.
    EXPECT_EQ(folder.Base() + "shader/xhdpi/logo.vert", locator.GetPath("logo.vert", SHADER).ToStdString());
    EXPECT_EQ(CVUString(locator.GetBase()), CVUString(folder.Base().c_str()));

    log.Clear();
    // The sole copy lies in land-xhdpi, which is not in the search order, so the name comes back
    // as given. The log was cleared just before, so the one line counted below comes from this
    // call.
    EXPECT_EQ("only-land.vert", locator.GetPath("only-land.vert", SHADER).ToStdString());
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("CVUAssetLocator::GetPath", lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
    EXPECT_EQ(NotFound("only-land.vert"), lines[0].text);
}

// land-port, nodpi and .hidden are absent from the expected order. foo is created before common
// but comes after it, so listing order is not the order of creation.
TEST_F(AssetLocatorTest, DirectoriesThatNeverFitAndWordsThatRankNothing)
{
    for (const char* dir : {"foo", "land-port", "nodpi", "common", "s5", "xhdpi-common", ".hidden"})
        folder.Dir(std::string("shader/") + dir);
    CVUTestLogCapture log;
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    // The size (more significant than the density) ranks first; unrecognised words
    // are kept, after every scored directory, in listing order.
    EXPECT_EQ(std::vector<std::string>({"s5", "xhdpi-common", "common", "foo"}), SearchOrder(log, "shader"));
}

TEST_F(AssetLocatorTest, FallbacksDotEntriesAndNamesThatAreNeverFound)
{
    folder.File("shader/default/.dotted.vert");
    folder.File("shader/loose.vert");  // directly in the type directory
    folder.File("shader/.hidden/in-hidden.vert");
    folder.File("shader/default/sub/deep.vert");
    folder.File(".types/default/x.vert");
    const std::string fallback = folder.Dir("extra");
    folder.File("extra/fallback.vert");
    folder.File("extra/fallback.bin");

    CVUTestLogCapture log;
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    locator.AddFallbackDirectory(fallback.c_str());
    EXPECT_EQ(std::vector<std::string>({"default"}), SearchOrder(log, "shader"));
    // A type directory whose name begins with a dot gets no heading in the log, so no search order
    // is found for it.
    EXPECT_TRUE(SearchOrder(log, ".types").empty());

    // The dot rule concerns directories: a file with a leading dot inside a ranked directory is
    // still found.
    EXPECT_EQ(folder.Base() + "shader/default/.dotted.vert",
              locator.GetPath(".dotted.vert", SHADER).ToStdString());
    EXPECT_EQ(fallback + "/fallback.vert", locator.GetPath("fallback.vert", SHADER).ToStdString());
    // A kind without a type directory searches only the fallbacks.
    EXPECT_EQ(fallback + "/fallback.bin",
              locator.GetPath("fallback.bin", CVUAssetBif::GetClassTypeInfo()).ToStdString());
    // A file has to lie directly in a ranked variant directory or in a fallback. One level too
    // high or too deep is missed, and so is a name with a directory part, even
    // default/.dotted.vert, whose file exists.
    for (const char* name : {"loose.vert", "in-hidden.vert", "sub/deep.vert", "deep.vert", "default/.dotted.vert"})
        EXPECT_EQ(name, locator.GetPath(name, SHADER).ToStdString());

    log.Clear();
    // The path is passed without a closing slash, yet the message shows one, so the locator has
    // added it by then.
    locator.AddFallbackDirectory((folder.Base() + "missing").c_str());
    EXPECT_TRUE(log.Contains("Could not process assets directory [" + folder.Base() + "missing/]"));
}

// A part that is exactly two dots, wherever it stands in the name, or a leading slash makes the
// locator refuse. The result is then empty rather than the name itself, so a caller cannot open
// the file through the returned string.
TEST_F(AssetLocatorTest, NamesThatWouldLeaveTheAssetsFolderAreRefusedWithAnErrorNamingThem)
{
    folder.File("shader/default/a..b.vert");
    folder.File("secret.vert");
    const std::string fallback = folder.Dir("extra");
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    locator.AddFallbackDirectory(fallback.c_str());
    // An absolute path is refused even though this one points inside the base folder.
    const std::string outside = folder.Base() + "secret.vert";
    const std::vector<std::string> refused = {"../secret.vert", "default/../../secret.vert", "..", "a/..",
                                              outside, "/etc/hostname"};
    for (const std::string& name : refused)
    {
        // The shader kind has a type directory here, while the other kind has none and searches
        // only the fallbacks. Both must refuse alike.
        for (const CVURuntimeTypeInfo* kind : {&SHADER, &CVUAssetBif::GetClassTypeInfo()})
        {
            // A new capture for each lookup keeps the expected count at exactly one line.
            CVUTestLogCapture log;
            EXPECT_EQ("", locator.GetPath(name.c_str(), *kind).ToStdString()) << name;
            const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
            ASSERT_EQ(1u, lines.size()) << name;
            EXPECT_EQ("CVUAssetLocator::GetPath", lines[0].tag);
            EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
            EXPECT_EQ("Refusing the asset name [" + name + "]: it leaves the assets folder", lines[0].text);
        }
        CVUTestLogCapture log;
        EXPECT_EQ("", locator.GetPathInBase(name.c_str()).ToStdString()) << name;
        EXPECT_TRUE(log.Contains("Refusing the asset name [" + name + "]: it leaves the assets folder")) << name;
    }
    // Two dots inside a part are an ordinary name.
    EXPECT_EQ(folder.Base() + "shader/default/a..b.vert", locator.GetPath("a..b.vert", SHADER).ToStdString());
    // Neither font file is created: GetPathInBase joins the base and the name without checking
    // that the file exists, unlike GetPath.
    EXPECT_EQ(folder.Base() + "font.ttf", locator.GetPathInBase("font.ttf").ToStdString());
    EXPECT_EQ(folder.Base() + "fonts/a..b.ttf", locator.GetPathInBase("fonts/a..b.ttf").ToStdString());
}

TEST_F(AssetLocatorTest, ListingsChangeOnlyWhenRebuiltAndCopiesAreIndependent)
{
    folder.File("shader/default/old.vert");
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    folder.File("shader/default/new.vert");
    locator.SetBase(folder.Base().c_str());  // the same base: nothing is read
    // new.vert was made after the listing was read, so it is not found and the bare name returns.
    EXPECT_EQ("new.vert", locator.GetPath("new.vert", SHADER).ToStdString());

    CVUAssetLocator copy(locator);
    // Rebuilds the listing of the copy alone. The original must still not know the file, which
    // shows that the two share no listing.
    copy.Refresh();
    EXPECT_EQ(folder.Base() + "shader/default/new.vert", copy.GetPath("new.vert", SHADER).ToStdString());
    EXPECT_EQ("new.vert", locator.GetPath("new.vert", SHADER).ToStdString());

    CVUAssetLocator assigned;
    assigned = copy;
    // Self-assignment must leave the listing whole; an assignment that emptied its target first
    // would lose it here.
    assigned = assigned;
    EXPECT_EQ(folder.Base() + "shader/default/new.vert", assigned.GetPath("new.vert", SHADER).ToStdString());
    locator.Refresh();
    EXPECT_EQ(folder.Base() + "shader/default/new.vert", locator.GetPath("new.vert", SHADER).ToStdString());
}

// Each of the two directories wins on one property: port-hdpi on orientation, xhdpi on density for
// a 326 dpi screen. The path returned therefore tells which property ranks higher at that moment.
TEST_F(AssetLocatorTest, ConfigurationsDecideTheRankingAtTheNextBuild)
{
    folder.File("shader/port-hdpi/a.vert");
    folder.File("shader/xhdpi/a.vert");
    const std::string portrait = folder.Base() + "shader/port-hdpi/a.vert";
    const std::string dense = folder.Base() + "shader/xhdpi/a.vert";
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    EXPECT_EQ(portrait, locator.GetPath("a.vert", SHADER).ToStdString());  // orientation first

    locator.RemoveConfigurationProperties("port");
    EXPECT_EQ(portrait, locator.GetPath("a.vert", SHADER).ToStdString());  // not before the next build
    locator.Refresh();
    EXPECT_EQ(dense, locator.GetPath("a.vert", SHADER).ToStdString());

    // The same object is passed to AddConfigurationProperty twice, so moving it between priorities
    // must not destroy it.
    CVUAbstractAssetConfiguration* orientation = new CVUScreenOrientation();
    // At low priority the orientation ranks below the density, so xhdpi still wins.
    locator.AddConfigurationProperty(orientation, CVUAssetLocator::PRIORITY_LOW);
    locator.Refresh();
    EXPECT_EQ(dense, locator.GetPath("a.vert", SHADER).ToStdString());
    locator.AddConfigurationProperty(orientation, CVUAssetLocator::PRIORITY_HIGH);  // moved, not added twice
    locator.Refresh();
    EXPECT_EQ(portrait, locator.GetPath("a.vert", SHADER).ToStdString());

    locator.ClearConfigurationProperties();
    // aaa comes ahead of port-hdpi and xhdpi in the listing, so it wins once no property scores a
    // directory.
    folder.File("shader/aaa/a.vert");
    locator.Refresh();  // nothing ranks: listing order
    EXPECT_EQ(folder.Base() + "shader/aaa/a.vert", locator.GetPath("a.vert", SHADER).ToStdString());
}

// The locale directory is chosen when the folders are read, so each block sets the locale before
// it calls SetBase on a new locator.
TEST_F(AssetLocatorTest, TranslationsLieUnderTheLocaleDirectory)
{
    folder.File("text/default/strings.mo");
    folder.File("text/fr_FR/default/strings.mo");
    const std::string fallback = folder.Dir("fallback");
    folder.File("fallback/strings.mo");
    const CVURuntimeTypeInfo& TRANSLATION = CVUAssetTranslation::GetClassTypeInfo();
    const CVULocale previous = CVULocale::GetLocale();
    {
        CVULocale::SetLocale(CVULocale("", ""));
        CVUAssetLocator locator;
        locator.SetBase(folder.Base().c_str());
        // With neither language nor country the locale part is empty, which leaves two slashes in
        // a row in the path.
        EXPECT_EQ(folder.Base() + "text//default/strings.mo", locator.GetPath("strings.mo", TRANSLATION).ToStdString());
    }
    {
        CVULocale::SetLocale(CVULocale("fr", "FR"));
        CVUAssetLocator locator;
        locator.SetBase(folder.Base().c_str());
        EXPECT_EQ(folder.Base() + "text/fr_FR/default/strings.mo",
                  locator.GetPath("strings.mo", TRANSLATION).ToStdString());
    }
    {
        CVULocale::SetLocale(CVULocale("de", "DE"));
        CVUTestLogCapture log;
        CVUAssetLocator locator;
        locator.SetBase(folder.Base().c_str());
        locator.AddFallbackDirectory(fallback.c_str());
        // Without text/de_DE this kind has no variant directories to search. text/default is not
        // tried although it holds the file, and the lookup goes on to the fallback directory.
        EXPECT_TRUE(log.Contains("Could not process assets directory [" + folder.Base() + "text/de_DE]"));
        EXPECT_EQ(fallback + "/strings.mo", locator.GetPath("strings.mo", TRANSLATION).ToStdString());
    }
    // The locale is shared by the whole process. The checks above are all EXPECT, which does not
    // leave the test on failure, so this line is still reached and later tests see the old locale.
    CVULocale::SetLocale(previous);
}

// The single line is the whole log: without a listing there are no type directories to announce.
TEST(AssetLocator, AnUnlistableBaseIsReported)
{
    CVUTestLogCapture log;
    CVUAssetLocator locator;
    locator.SetBase("/nonexistent/assets/");
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("CVUAssetLocatorPriv::BuildFileStructure", lines[0].tag);
    EXPECT_EQ("Could not process assets directory [/nonexistent/assets/]", lines[0].text);
}
