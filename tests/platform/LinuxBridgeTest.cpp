/*
 * Exercises the Linux device identifier and locale parsing. The identifier tests use temporary
 * directories: the first call on a path creates and stores an identifier, later calls read it
 * back, so each test compares repeated calls on one directory. The locale test feeds ParseLocale
 * from a map instead of the process environment, so the machine's own settings cannot change the
 * result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <regex>
#include <string>

#include "../framework/FrameworkTestSupport.h"
#include "platform/VuDeviceInformationBridgeLinux.h"
#include "platform/VuLocaleBridgeLinux.h"

TEST(DeviceUID, RandomPerDataPathStableAndPrivate)
{
    TempDir first;
    TempDir second;
    const CVUString uid = CVUDeviceInformationBridgeLinux::ReadOrCreateUID(first.Path().c_str());
    // The fixed 4 and the [89AB] position are the version and variant digits of a random (version
    // 4) UUID; lower-case digits would fail.
    const std::regex pattern("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    EXPECT_TRUE(std::regex_match(std::string(uid.GetData()), pattern)) << uid.GetData();
    EXPECT_EQ(uid, CVUDeviceInformationBridgeLinux::ReadOrCreateUID(first.Path().c_str()));
    CVUDeviceInformationBridgeLinux other;
    // A trailing slash must lead to the same stored file, otherwise one data path would yield two
    // identifiers.
    EXPECT_EQ(uid, other.ReadOrCreateUID((first.Path() + "/").c_str()));

    struct stat info;
    ASSERT_EQ(0, stat(first.File(CVUDeviceInformationBridgeLinux::UID_FILE_NAME).c_str(), &info));
    // The mask drops the file type bits, leaving owner read and write only.
    EXPECT_EQ(0600u, info.st_mode & 0777u);

    const CVUString fresh = CVUDeviceInformationBridgeLinux::ReadOrCreateUID(second.Path().c_str());
    EXPECT_TRUE(std::regex_match(std::string(fresh.GetData()), pattern));
    EXPECT_NE(uid, fresh);

    EXPECT_TRUE(CVUDeviceInformationBridgeLinux::ReadOrCreateUID("").IsEmpty());
}

TEST(DeviceUID, DamagedFileIsReplaced)
{
    TempDir dir;
    WriteFile(dir.File(CVUDeviceInformationBridgeLinux::UID_FILE_NAME), "not an identifier");
    const CVUString uid = CVUDeviceInformationBridgeLinux::ReadOrCreateUID(dir.Path().c_str());
    // 36 is 32 hex digits plus 4 hyphens; the 17 characters written above cannot pass for an
    // identifier.
    EXPECT_EQ(36, static_cast<int>(std::string(uid.GetData()).size()));
    EXPECT_EQ(uid, CVUDeviceInformationBridgeLinux::ReadOrCreateUID(dir.Path().c_str()));
}

namespace
{
struct LocaleCase
{
    std::map<std::string, std::string> environment;
    const char* language;
    const char* country;
};
}  // namespace

TEST(LocaleParse, Table)
{
    // Language and country are resolved separately: in the first row LANGUAGE supplies "fr" while
    // LANG supplies "CA". A LANGUAGE value gives no country itself, and an empty one counts as
    // absent.
    const LocaleCase cases[] = {
        {{{"LANGUAGE", "fr:en"}, {"LANG", "en_CA.UTF-8"}}, "fr", "CA"},
        {{{"LANGUAGE", "en-CA"}}, "en", ""},
        {{{"LANGUAGE", "zh-Hans-CN"}}, "zh", ""},
        {{{"LANG", "pt_BR"}}, "pt", "BR"},
        {{{"LANG", "es_419"}}, "es", "419"},
        {{{"LANGUAGE", "fr"}}, "fr", ""},
        {{{"LANG", "de_DE.UTF-8@euro"}}, "de", "DE"},
        {{{"LANG", "C"}}, "en", ""},
        {{{"LC_ALL", "POSIX"}, {"LANG", "fr_FR"}}, "en", ""},
        {{}, "en", ""},
        {{{"LANG", "eo.UTF-8"}}, "eo", ""},
        {{{"LC_MESSAGES", "it_IT"}, {"LC_CTYPE", "nl_BE"}, {"LANG", "en_US"}}, "it", "BE"},
        {{{"LANGUAGE", ""}, {"LANG", "sv_SE.UTF-8"}}, "sv", "SE"},
    };
    for (const LocaleCase& c : cases)
    {
        const auto environment = [&c](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        // Preset so that a country left untouched shows up as "unset" where the row expects an
        // empty string.
        CVUString language("unset");
        CVUString country("unset");
        EXPECT_TRUE(CVULocaleBridgeLinux::ParseLocale(environment, language, country));
        EXPECT_STREQ(c.language, language.GetData());
        EXPECT_STREQ(c.country, country.GetData());
    }
}
