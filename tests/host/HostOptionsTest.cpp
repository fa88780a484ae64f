/*
 * Checks how command-line options become a CVUHostOptionsLinux: the defaults, a full set of
 * values, and malformed input. Each test goes through the local Parse helper, which supplies the
 * program name, then inspects the filled options or the error text. WantsWindow is tested against
 * the display name as well as the mode options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VuHostOptions_Linux.h"

namespace
{
bool Parse(std::vector<const char*> arguments, CVUHostOptionsLinux& options, std::string& error)
{
    // The vector is a by-value copy, so this slot for argv[0] never shows up in the caller's row,
    // and row[0] still names the option under test.
    arguments.insert(arguments.begin(), "host");
    return CVUHostOptionsLinux::Parse(static_cast<int>(arguments.size()), arguments.data(), options, error);
}
}  // namespace

TEST(HostOptions, DefaultsWithoutOptions)
{
    CVUHostOptionsLinux options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(750, options.nWidth);
    EXPECT_EQ(1334, options.nHeight);
    EXPECT_EQ(326, options.nDensity);
    EXPECT_EQ(12345, options.nAutomationPort);
    EXPECT_FALSE(options.bAutomationBindAll);
    EXPECT_FALSE(options.bAssetsGiven);
    // Without --headless or --window a window opens only when a display is named.
    EXPECT_TRUE(options.WantsWindow(":0"));
    // A null and an empty display name both count as no display.
    EXPECT_FALSE(options.WantsWindow(nullptr));
    EXPECT_FALSE(options.WantsWindow(""));
}

TEST(HostOptions, ValuesAreRead)
{
    CVUHostOptionsLinux options;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--size", "800x600", "--density", "160", "--assets", "/tmp/a",
                       "--automation-port", "0", "--automation-bind-all"},
                      options, error))
        << error;
    EXPECT_EQ(800, options.nWidth);
    EXPECT_EQ(600, options.nHeight);
    EXPECT_EQ(160, options.nDensity);
    EXPECT_TRUE(options.bAssetsGiven);
    EXPECT_EQ("/tmp/a", options.assetsDirectory);
    // Port 0 is accepted as the lowest value, while -1 and 70000 are refused below.
    EXPECT_EQ(0, options.nAutomationPort);
    EXPECT_TRUE(options.bAutomationBindAll);
    EXPECT_FALSE(options.WantsWindow(":0"));  // --headless wins over a display

    CVUHostOptionsLinux window;
    ASSERT_TRUE(Parse({"--window"}, window, error));
    EXPECT_TRUE(window.WantsWindow(nullptr));
}

TEST(HostOptions, MalformedValuesAreRefused)
{
    // Each row breaks one rule: 70000 exceeds the 16-bit port range, "12a" and "10x10"-like sizes
    // with a missing part fail, and a lone "--automation-port" has no value.
    const std::vector<std::vector<const char*> > rows = {
        {"--automation-port", "70000"}, {"--automation-port", "-1"}, {"--automation-port", "12a"},
        {"--automation-port"},          {"--size", "10"},           {"--size", "0x10"},
        {"--size", "10x"},              {"--size", "x10"},          {"--size", "-5x10"},
        {"--density", "-1"},            {"--density", "0"},         {"--density", "abc"},
        {"--density", ""},              {"--assets", ""},           {"--bogus"},
    };
    for (const std::vector<const char*>& row : rows)
    {
        // Fresh objects for each row keep an earlier row's error text from satisfying the check.
        CVUHostOptionsLinux options;
        std::string error;
        EXPECT_FALSE(Parse(row, options, error)) << row[0];
        EXPECT_FALSE(error.empty()) << row[0];
    }
}
